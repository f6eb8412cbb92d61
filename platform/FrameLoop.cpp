// The frame loop's schedule of Updates.
#include "platform/FrameLoop.h"

void FrameScheduler::SetUpdateFrequency(int hz) {
    updateFrequency_ = hz;
    // With a frequency of 0 the old period stays in place, unread: RunPass then runs one Update a
    // pass.
    if (hz != 0) updatePeriod_ = 1.0 / hz;
    nextUpdateTime_ = 0;
}

int FrameScheduler::RunPass(LoopHost& host) {
    host.RenderFrame();
    if (nextUpdateTime_ != 0) {
        const double delay = nextUpdateTime_ - host.Now();
        // Input ends the wait early; the schedule moves to now, so the Updates below start at
        // once.
        if (delay > 0 && host.WaitForInput(delay)) nextUpdateTime_ = host.Now();
    }
    host.PollEvents();
    if (updateFrequency_ == 0) {
        host.RunUpdate();
        return 1;
    }
    if (nextUpdateTime_ == 0) nextUpdateTime_ = host.Now();
    for (int updates = 1;; ++updates) {
        host.RunUpdate();
        if (nextUpdateTime_ == 0) return updates;  // the frequency changed during the Update
        nextUpdateTime_ += updatePeriod_;
        // Example at 50 Hz, with the schedule 50 ms behind and the clock standing still: the time
        // moves to -30, -10 and +10 ms, so three Updates run.
        if (nextUpdateTime_ > host.Now()) return updates;
        if (updates == kMaxUpdatesPerPass) {
            nextUpdateTime_ = 0;
            return updates;
        }
    }
}
