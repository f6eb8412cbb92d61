// A mixer's output in blocks of any size with the engine's ticks on exact frames: tick t runs just before
// output frame TickStartFrame(t, rate) is mixed, so its changes to the channels are heard from that frame on,
// however the frames are asked for. The WAV export asks for one tick's frames at a time; a sound callback
// asks for the device's block, which may end in the middle of a tick. Both get the same frames.
//
// The mixer is always asked for one whole tick at a time, and the frames are handed out from that tick's
// buffer: OpenAL Soft smooths a change of gain or pitch over the first frames of the mix call after it, so a
// call boundary in the middle of a tick would change what is heard there.
//
// Owned and used by one thread: the one that renders the mixer.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/core/Timing.h"
#include "platform/Mixdown.h"

class TickedStream {
public:
    explicit TickedStream(MixdownDevice& device) : device_(device) {}

    // Hands out the next `frames` frames into `out` (2 × frames floats, left and right interleaved), calling
    // `runTick` and mixing the tick's frames whenever the frames of the ticks run so far are used up.
    void Render(int frames, float* out, const std::function<void()>& runTick);

    // Frames of tick `tick` (counted from the stream's start) at the mixer's rate: 864 or 865 at 44100 Hz.
    int64_t FramesOfTick(int64_t tick) const;

    // Starts the ticks again from tick 0 at the next frame handed out; the frames waiting are dropped.
    void Restart();

    int64_t TicksRun() const { return ticksRun_; }
    // Frames mixed but not handed out yet: the rest of the current tick.
    int64_t FramesWaiting() const { return static_cast<int64_t>(tick_.size() / 2) - handedOut_; }

private:
    MixdownDevice& device_;
    int64_t ticksRun_ = 0;     // ticks 0 .. ticksRun_ − 1 have run and been mixed
    std::vector<float> tick_;  // the frames of the latest tick, interleaved
    int64_t handedOut_ = 0;    // of them, the frames already handed out
};
