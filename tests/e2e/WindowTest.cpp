// The real program under the test's X server: its window, and how it ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/TrackerProcess.h"

namespace {
// ALSOFT_DRIVERS=null makes OpenAL Soft use its null backend, so no sound device is needed.
const std::map<std::string, std::string> kSilentAudio = {{"ALSOFT_DRIVERS", "null"}};
}

TEST(TrackerWindow, OpensWithItsTitleAndFixedSizeAndClosesWithStatusZero) {
    TrackerProcess tracker;
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    EXPECT_EQ(tracker.windowTitle(), "VONQ Tracker v1.230d");
    int width = 0, height = 0;
    ASSERT_TRUE(tracker.WindowSize(width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 475);
    EXPECT_TRUE(tracker.isFixedSize());
    // Centred on the 1280 × 1024 screen of the test server by integer division.
    int x = 0, y = 0;
    ASSERT_TRUE(tracker.windowPosition(x, y));
    // (1280 − 640) / 2 = 320 and (1024 − 475) / 2 = 274, the half pixel of 549 dropped.
    EXPECT_EQ(x, (1280 - 640) / 2);
    EXPECT_EQ(y, (1024 - 475) / 2);

    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
}

TEST(TrackerWindow, KeepsRunningThroughTransportKeysUntilClosed) {
    TrackerProcess tracker;
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    // Transport and pattern keys sent in one xdotool call; the process must still be there after
    // all of them.
    ASSERT_TRUE(tracker.key("space F2 F5 F6 F7 F8 F2 F1 space"));
    EXPECT_TRUE(tracker.running());
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
    // Exit status 0 alone does not rule out this runtime error message on standard output, so the
    // text is looked for too.
    EXPECT_EQ(tracker.standardOutput().find("Kelvaron Runtime Error"), std::string::npos);
}

TEST(TrackerWindow, StartsWithoutItsDataFolderAndStillClosesCleanly) {
    TrackerProcess tracker;
    // With the copied data folder gone, songs folder included, the program must still open, take
    // play keys and exit with 0.
    std::filesystem::remove_all(tracker.runFolder() + "/data");
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    ASSERT_TRUE(tracker.key("space F2 F2"));
    EXPECT_TRUE(tracker.running());
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
}
