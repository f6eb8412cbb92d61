// The real program without any sound output: it reports the failed OpenAL start-up and runs on silently.
#include <gtest/gtest.h>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Waits until the status line says the song plays.
::testing::AssertionResult WaitForPlaying(TrackerProcess& tracker) {
    const Screenshot shot = screen_check::WaitForScreen(
        tracker, [](const Screenshot& s) { return screen_check::StatusShows(s, "Playing..."); });
    return screen_check::StatusShows(shot, "Playing...");
}

}  // namespace

TEST(TrackerSound, WithoutASoundDevicePrintsTheOpenAlErrorAndPlaysOnSilently) {
    TrackerProcess tracker;
    // A driver list naming no backend: every device attempt fails, as on a machine without a sound card.
    tracker.start({{"ALSOFT_DRIVERS", "none"}});
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    ASSERT_TRUE(tracker.key("F1"));  // plays the empty song through the silent device
    EXPECT_TRUE(WaitForPlaying(tracker));
    ASSERT_TRUE(tracker.key("space"));
    EXPECT_TRUE(tracker.running());

    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
    const std::string out = tracker.standardOutput();
    EXPECT_EQ(Count(out, "OpenAl error: alcOpenDevice failed\n"), 1u) << out;
    EXPECT_EQ(out.find("alcCreateContext"), std::string::npos) << out;
    EXPECT_EQ(out.find("Kelvaron Runtime Error"), std::string::npos) << out;
}

TEST(TrackerSound, WithASoundDevicePrintsNoOpenAlError) {
    TrackerProcess tracker;
    tracker.start({{"ALSOFT_DRIVERS", "null"}});
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    ASSERT_TRUE(tracker.key("F1"));
    EXPECT_TRUE(WaitForPlaying(tracker));
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
    EXPECT_EQ(tracker.standardOutput().find("OpenAl error"), std::string::npos) << tracker.standardOutput();
}
