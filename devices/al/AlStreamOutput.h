// A sound output over an OpenAL playback device: a feeder thread keeps one streaming source's queue of
// small buffers filled with the blocks the render function makes. It is the output when OpenAL Soft's own
// configuration picks the device (its wave writer or null output, for capturing the sound), and the
// fallback when no callback device opens.
//
// Threads: the constructor and destructor run on the main thread; the feeder thread owns the device's
// context (current on that thread only, while it queues), the source and the buffers, and calls the render
// function with no context of its own current, so the render may play into the process's current context.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/SoundOutput.h"

class AlStreamOutput : public SoundOutput {
public:
    // Opens the default OpenAL output (then "Generic Hardware", then "Generic Software") with a context of
    // its own. Prints the OpenAL error line and stays closed when that fails; `quiet` prints nothing (the
    // tries while the sound is lost). The blocks are played at `rate` when one is given (OpenAL converts to
    // the device's), else at the device's own rate.
    explicit AlStreamOutput(int rate = 0, bool quiet = false);
    ~AlStreamOutput() override;
    AlStreamOutput(const AlStreamOutput&) = delete;
    AlStreamOutput& operator=(const AlStreamOutput&) = delete;

    bool Opened() const { return context_ != nullptr; }
    int SampleRate() const override { return rate_; }
    void Start(RenderFunction render) override;
    bool Lost() const override { return lost_.load(); }
    int Underruns() const override { return underruns_.load(); }

    static constexpr int kBlockFrames = 256;  // frames per queued buffer

private:
    void Feed(const std::stop_token& stop);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    int rate_ = 44100;     // OpenAL Soft's own mixing rate, kept when the device does not report its rate
    int bufferCount_ = 0;  // enough to cover four of the device's mixing periods
    RenderFunction render_;
    std::atomic<bool> lost_{false};
    std::atomic<int> underruns_{0};
    std::jthread feeder_;
};
