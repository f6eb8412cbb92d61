#include <gtest/gtest.h>

#include <functional>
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

    double now() override { return clock; }
    void sleepMilliseconds(int ms) override {
        sleeps.push_back(ms);
        clock += ms / 1000.0;
    }
    void renderAndSwap() override {
        calls.push_back("render");
        clock += renderSeconds;
    }
    void pollEvents() override { calls.push_back("poll"); }
    void runUpdate() override {
        calls.push_back("update");
        clock += updateSeconds;
        if (onUpdate) onUpdate();
    }
};

}  // namespace

TEST(FrameScheduler, FirstPassRendersBeforeItsFirstUpdate) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.setUpdateFrequency(51);
    EXPECT_EQ(scheduler.runPass(host), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"render", "poll", "update"}));
    EXPECT_DOUBLE_EQ(scheduler.nextUpdateTime(), 100.0 + 1.0 / 51);
}

TEST(FrameScheduler, PassesOfHundredMillisecondsAlternateFourAndOneUpdates) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    host.renderSeconds = 0.1;
    scheduler.setUpdateFrequency(51);
    std::vector<int> updates;
    for (int pass = 0; pass < 6; ++pass) updates.push_back(scheduler.runPass(host));
    // The first pass starts the schedule at its own time: one Update, ahead of the clock.
    EXPECT_EQ(updates, (std::vector<int>{1, 4, 1, 4, 1, 4}));
}

TEST(FrameScheduler, AfterFourUpdatesTheScheduleIsDroppedAndRestartsFromNow) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.setUpdateFrequency(51);
    scheduler.runPass(host);
    host.clock += 5.0;  // a stall of five seconds, as after a modal dialog
    EXPECT_EQ(scheduler.runPass(host), 4);
    EXPECT_EQ(scheduler.nextUpdateTime(), 0);
    double restart = host.clock;
    EXPECT_EQ(scheduler.runPass(host), 1);
    EXPECT_DOUBLE_EQ(scheduler.nextUpdateTime(), restart + 1.0 / 51);
}

TEST(FrameScheduler, StallInsideAnUpdateAllowsAtMostThreeMoreInThatPass) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.setUpdateFrequency(51);
    int updateCount = 0;
    host.onUpdate = [&] {
        if (++updateCount == 2) host.clock += 3.0;  // a dialog open for three seconds
    };
    scheduler.runPass(host);
    host.clock = scheduler.nextUpdateTime();
    EXPECT_EQ(scheduler.runPass(host), 4);
    EXPECT_EQ(updateCount, 5);
}

TEST(FrameScheduler, FrequencyZeroRunsOneUpdatePerPassWithoutSleeping) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    host.renderSeconds = 0.001;
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(scheduler.runPass(host), 1);
    EXPECT_TRUE(host.sleeps.empty());
}

TEST(FrameScheduler, FrequencyChangeInsideAnUpdateEndsTheCatchUp) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.setUpdateFrequency(51);
    scheduler.runPass(host);
    host.clock += 1.0;
    host.onUpdate = [&] { scheduler.setUpdateFrequency(51); };
    EXPECT_EQ(scheduler.runPass(host), 1);
    EXPECT_EQ(scheduler.nextUpdateTime(), 0);
    host.onUpdate = nullptr;
    double passStart = host.clock;
    EXPECT_EQ(scheduler.runPass(host), 1);
    EXPECT_DOUBLE_EQ(scheduler.nextUpdateTime(), passStart + 1.0 / 51);
}

TEST(FrameScheduler, SleepsUntilTheNextUpdateInWholeMilliseconds) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.setUpdateFrequency(51);
    scheduler.runPass(host);
    host.clock += 0.005;
    scheduler.runPass(host);
    // 1/51 s is 19.6 ms; 5 ms have passed, so 14.6 ms remain, truncated to 14.
    ASSERT_EQ(host.sleeps.size(), 1u);
    EXPECT_EQ(host.sleeps[0], 14);
}

TEST(FrameScheduler, UnderAMillisecondSleepsZero) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    scheduler.setUpdateFrequency(51);
    scheduler.runPass(host);
    host.clock = scheduler.nextUpdateTime() - 0.0005;
    scheduler.runPass(host);
    ASSERT_EQ(host.sleeps.size(), 1u);
    EXPECT_EQ(host.sleeps[0], 0);
}

TEST(FrameScheduler, SteadyPassesAverageFiftyOneUpdatesPerSecond) {
    FrameScheduler scheduler;
    FakeLoopHost host;
    host.renderSeconds = 1.0 / 60;  // a 60 Hz display
    scheduler.setUpdateFrequency(51);
    double start = host.clock;
    int updates = 0;
    while (host.clock - start < 10.0) updates += scheduler.runPass(host);
    EXPECT_NEAR(updates, 510, 2);
}
