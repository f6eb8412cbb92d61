// A sound output that watches the device it plays through and opens another when that one is gone: a device
// that reports itself lost, or whose thread stopped asking for sound (a sound server that hangs), is dropped,
// and a new one is tried every so often until one opens; the render function then plays through it.
//
// Threads: the owner (the main thread) makes it, starts it, asks Lost() and stops it. A watcher thread of its
// own, started by Start, looks at the device, drops it, closes it and opens the next; closing and opening may
// block for as long as the sound server does, so the owner never waits for them except in Stop, and only up
// to its deadline. The devices' sound threads call the render function through a gate: once a device is
// dropped its thread is never let through again, even when it wakes up later.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/SoundOutput.h"

// How the device is watched; the program uses the defaults, tests shorter times.
struct OutputWatch {
    // A device whose thread asked for no sound for this long is taken as lost (a block is about 20 ms).
    std::chrono::milliseconds stallLimit{600};
    // The same while a device starts, until it asked for `settledBlocks` blocks: a sound server takes a while
    // to start a stream (PulseAudio asks for the second block up to two seconds after the first when its
    // sink was idle).
    std::chrono::milliseconds startLimit{3000};
    int settledBlocks = 8;
    // While no device plays, one is tried this often.
    std::chrono::milliseconds reopenInterval{750};
    // How often the watcher looks.
    std::chrono::milliseconds lookInterval{50};
};

class ReopeningOutput : public SoundOutput {
public:
    // Opens a device at `rate` frames per second; none when none opens at the moment. It may block.
    using Opener = std::function<std::unique_ptr<SoundOutput>(int rate)>;

    // Plays through `first` (opened, not started), at its rate; every later device is opened at that rate.
    ReopeningOutput(std::unique_ptr<SoundOutput> first, Opener open, OutputWatch watch = {});
    // Stops as Stop does with a deadline of one second.
    ~ReopeningOutput() override;
    ReopeningOutput(const ReopeningOutput&) = delete;
    ReopeningOutput& operator=(const ReopeningOutput&) = delete;

    int SampleRate() const override { return rate_; }
    void Start(RenderFunction render) override;
    // True from the moment the device is dropped until another one plays.
    bool Lost() const override;
    int Underruns() const override;

    // The render function is not called any more once this returns. Closes the device and ends the watcher
    // within `deadline`; false when they did not end in time (a device that hangs): they are then left behind
    // and the process must end without waiting for them (_exit), as no one will join them.
    bool Stop(std::chrono::milliseconds deadline);

private:
    struct Shared;

    int rate_;
    std::shared_ptr<Shared> shared_;  // also held by the watcher, which may outlive this object
    std::thread watcher_;
    bool stopped_ = false;
    bool endedInTime_ = true;
};
