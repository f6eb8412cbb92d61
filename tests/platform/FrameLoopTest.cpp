#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/FrameLoop.h"

namespace {

// A host on a virtual clock: rendering, polling and each Update take a set time, sleeping advances the
// clock, and every call is recorded.
class FakeLoopHost : public LoopHost {
public:
    double clock = 100.0;
    double renderSeconds = 0;
    double updateSeconds = 0;
    std::vector<std::string> calls;
    std::vector<int> sleeps;
    std::function<void()> onUpdate;

    double Now() override { return clock; }
    void SleepMilliseconds(int ms) override {
        sleeps.push_back(ms);
        clock += ms / 1000.0;
    }
    void RenderFrame() override {
        calls.push_back("render");
        clock += renderSeconds;
    }
    void PollEvents() override { calls.push_back("poll"); }
    // Input arrives `inputAfter` seconds into the next wait, when set.
    std::optional<double> inputAfter;
    bool WaitForInput(double seconds) override {
        if (!inputAfter || *inputAfter >= seconds) return LoopHost::WaitForInput(seconds);
        calls.push_back("input");
        clock += *inputAfter;
        inputAfter.reset();
        return true;
    }
    void RunUpdate() override {
        calls.push_back("update");
        clock += updateSeconds;
        if (onUpdate) onUpdate();
    }
};

}  // namespace

TEST(FrameScheduler, FirstPassRendersBeforeItsFirstUpdate) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.SetUpdateFrequency(51);
    EXPECT_EQ(scheduler.RunPass(host), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"render", "poll", "update"}));
    EXPECT_DOUBLE_EQ(scheduler.NextUpdateTime(), 100.0 + 1.0 / 51);
}

TEST(FrameScheduler, PassesOfHundredMillisecondsAlternateFourAndOneUpdates) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    host.renderSeconds = 0.1;
    scheduler.SetUpdateFrequency(51);
    std::vector<int> updates;
    for (int pass = 0; pass < 6; ++pass) updates.push_back(scheduler.RunPass(host));
    // The first pass starts the schedule at its own time: one Update, ahead of the clock.
    EXPECT_EQ(updates, (std::vector<int>{1, 4, 1, 4, 1, 4}));
}

TEST(FrameScheduler, AfterFourUpdatesTheScheduleIsDroppedAndRestartsFromNow) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.SetUpdateFrequency(51);
    scheduler.RunPass(host);
    host.clock += 5.0;  // a stall of five seconds, as after a modal dialog
    EXPECT_EQ(scheduler.RunPass(host), 4);
    EXPECT_EQ(scheduler.NextUpdateTime(), 0);
    double restart = host.clock;
    EXPECT_EQ(scheduler.RunPass(host), 1);
    EXPECT_DOUBLE_EQ(scheduler.NextUpdateTime(), restart + 1.0 / 51);
}

TEST(FrameScheduler, StallInsideAnUpdateAllowsAtMostThreeMoreInThatPass) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.SetUpdateFrequency(51);
    int updateCount = 0;
    host.onUpdate = [&] {
        if (++updateCount == 2) host.clock += 3.0;  // a dialog open for three seconds
    };
    scheduler.RunPass(host);
    host.clock = scheduler.NextUpdateTime();
    EXPECT_EQ(scheduler.RunPass(host), 4);
    EXPECT_EQ(updateCount, 5);
}

TEST(FrameScheduler, FrequencyZeroRunsOneUpdatePerPassWithoutSleeping) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    host.renderSeconds = 0.001;
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(scheduler.RunPass(host), 1);
    EXPECT_TRUE(host.sleeps.empty());
}

TEST(FrameScheduler, FrequencyChangeInsideAnUpdateEndsTheCatchUp) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.SetUpdateFrequency(51);
    scheduler.RunPass(host);
    host.clock += 1.0;
    host.onUpdate = [&] { scheduler.SetUpdateFrequency(51); };
    EXPECT_EQ(scheduler.RunPass(host), 1);
    EXPECT_EQ(scheduler.NextUpdateTime(), 0);
    host.onUpdate = nullptr;
    double passStart = host.clock;
    EXPECT_EQ(scheduler.RunPass(host), 1);
    EXPECT_DOUBLE_EQ(scheduler.NextUpdateTime(), passStart + 1.0 / 51);
}

TEST(FrameScheduler, SleepsUntilTheNextUpdateInWholeMilliseconds) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.SetUpdateFrequency(51);
    scheduler.RunPass(host);
    host.clock += 0.005;
    scheduler.RunPass(host);
    // 1/51 s is 19.6 ms; 5 ms have passed, so 14.6 ms remain, truncated to 14.
    ASSERT_EQ(host.sleeps.size(), 1u);
    EXPECT_EQ(host.sleeps[0], 14);
}

TEST(FrameScheduler, UnderAMillisecondSleepsZero) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.SetUpdateFrequency(51);
    scheduler.RunPass(host);
    host.clock = scheduler.NextUpdateTime() - 0.0005;
    scheduler.RunPass(host);
    ASSERT_EQ(host.sleeps.size(), 1u);
    EXPECT_EQ(host.sleeps[0], 0);
}

TEST(FrameScheduler, SteadyPassesAverageFiftyOneUpdatesPerSecond) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    host.renderSeconds = 1.0 / 60;  // a 60 Hz display
    scheduler.SetUpdateFrequency(51);
    double start = host.clock;
    int updates = 0;
    while (host.clock - start < 10.0) updates += scheduler.RunPass(host);
    EXPECT_NEAR(updates, 510, 2);
}

// A key during the wait is answered at once, not at the Update it would have waited for; the schedule then
// runs a whole period on from that Update.
TEST(FrameScheduler, InputDuringTheWaitRunsTheUpdateAtOnceAndRestartsTheSchedule) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.SetUpdateFrequency(51);
    scheduler.RunPass(host);  // starts the schedule at 100.0
    host.calls.clear();
    host.inputAfter = 0.005;
    EXPECT_EQ(scheduler.RunPass(host), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"render", "input", "poll", "update"}));
    EXPECT_DOUBLE_EQ(scheduler.NextUpdateTime(), 100.005 + 1.0 / 51);
    // Without input the next pass waits out its period as before.
    host.calls.clear();
    EXPECT_EQ(scheduler.RunPass(host), 1);
    EXPECT_EQ(host.sleeps.back(), static_cast<int>((1.0 / 51) * 1000));
}
