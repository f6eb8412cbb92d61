// The frame loop's schedule of Updates.
#include "platform/FrameLoop.h"

void FrameScheduler::setUpdateFrequency(int hz) {
    updateFrequency_ = hz;
    if (hz != 0) updatePeriod_ = 1.0 / hz;
    nextUpdateTime_ = 0;
}

int FrameScheduler::runPass(LoopHost& host) {
    host.renderAndSwap();
    if (nextUpdateTime_ != 0) {
        double delay = nextUpdateTime_ - host.now();
        if (delay > 0) host.sleepMilliseconds(static_cast<int>(delay * 1000));
    }
    host.pollEvents();
    if (updateFrequency_ == 0) {
        host.runUpdate();
        return 1;
    }
    if (nextUpdateTime_ == 0) nextUpdateTime_ = host.now();
    for (int updates = 1;; ++updates) {
        host.runUpdate();
        if (nextUpdateTime_ == 0) return updates;  // the frequency changed during the Update
        nextUpdateTime_ += updatePeriod_;
        if (nextUpdateTime_ > host.now()) return updates;
        if (updates == kMaxUpdatesPerPass) {
            nextUpdateTime_ = 0;
            return updates;
        }
    }
}
