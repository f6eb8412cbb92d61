// One pass of the host's frame loop, apart from GLFW so its timing can be driven by a test clock.
#pragma once

// What a pass needs from the host. Time is in seconds on the host's clock.
class LoopHost {
public:
    virtual ~LoopHost() = default;
    virtual double Now() = 0;
    virtual void SleepMilliseconds(int ms) = 0;
    // Waits up to `seconds` for the user's input (a key, a typed character, a click, the close button) and
    // returns true as soon as some arrived. Without a window to wait on, this sleeps and returns false.
    virtual bool WaitForInput(double seconds) {
        SleepMilliseconds(static_cast<int>(seconds * 1000));
        return false;
    }
    virtual void RenderFrame() = 0;
    virtual void PollEvents() = 0;
    virtual void RunUpdate() = 0;
};

constexpr int kMaxUpdatesPerPass = 4;

// The Update schedule: `updateFrequency` Updates per second, caught up by at most four Updates a pass.
class FrameScheduler {
public:
    // Stores the frequency and drops the schedule; the next pass schedules from the current time.
    void SetUpdateFrequency(int hz);

    // Render, wait for input until the next scheduled Update, poll events, then the Updates that are due.
    // Input that arrives during the wait is taken at once: the schedule restarts from that moment, so a key
    // is answered without waiting for the Update it would have fallen in.
    //
    //   frequency 0     one Update, no waiting
    //   not scheduled   schedule from now, then as below
    //   scheduled       Update, advance the schedule by one period, stop once it is ahead of the clock;
    //                   after the fourth Update the schedule is dropped, so a stall is never replayed
    //
    // An Update that changes the frequency ends the pass's catch-up.
    // Returns the number of Updates run.
    int RunPass(LoopHost& host);

    int UpdateFrequency() const { return updateFrequency_; }
    double NextUpdateTime() const { return nextUpdateTime_; }

private:
    int updateFrequency_ = 0;
    double updatePeriod_ = 0;
    double nextUpdateTime_ = 0;  // 0 = not scheduled
};
