// Mixes tick by tick and hands the frames out in the sizes asked for.
#include "app/engine/TickedStream.h"

#include <algorithm>

void TickedStream::Render(int frames, float* out, const std::function<void()>& runTick) {
    while (frames > 0) {
        if (FramesWaiting() == 0) {
            runTick();
            const int64_t tickFrames = FramesOfTick(ticksRun_);
            tick_.resize(2 * static_cast<size_t>(tickFrames));
            device_.Render(static_cast<int>(tickFrames), tick_.data());
            handedOut_ = 0;
            ticksRun_ += 1;
        }
        // Every tick has frames (the rate is far above 51 a second), so each pass hands out at least one.
        const int64_t run = std::min<int64_t>(frames, FramesWaiting());
        const auto from = tick_.begin() + 2 * handedOut_;
        std::copy(from, from + 2 * run, out);
        out += 2 * run;
        frames -= static_cast<int>(run);
        handedOut_ += run;
    }
}

int64_t TickedStream::FramesOfTick(int64_t tick) const { return ::FramesOfTick(tick, device_.SampleRate()); }

void TickedStream::Restart() {
    ticksRun_ = 0;
    tick_.clear();
    handedOut_ = 0;
}
