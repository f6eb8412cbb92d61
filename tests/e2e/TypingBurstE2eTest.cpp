// Keys that come faster than the program's Updates, or while it cannot run at all, are all kept, in the
// order they were typed: notes typed while the program was stopped, and a name typed with no gap at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The song text starts with "VLX1", the song's length, its speed and its count of patterns; channel 1's note
// cells follow, one character per row ('.' is empty).
constexpr size_t kFirstNoteCell = 7;

}  // namespace

// The program is stopped (as a busy machine or a slow disk would hold it) while a musician types four notes and
// a cursor move at normal speed; when it runs again, every note is in the pattern, in order, and the move
// between them lands where it was typed. The song name, typed with no gap between the keys, is whole too.
TEST(TypingBurstEndToEnd, KeysTypedWhileTheProgramCannotRunAreAllKeptInOrder) {
    TrackerProcess tracker;
    tracker.start({{"ALSOFT_DRIVERS", "null"}});
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput() << tracker.standardError();
    screen_check::WaitForScreen(tracker, screen_check::BackgroundShown);
    ASSERT_TRUE(tracker.click(100, 450));
    ASSERT_TRUE(tracker.type("hello-world", 0));
    ASSERT_TRUE(tracker.key("Return space"));
    ASSERT_TRUE(screen_check::WaitForEditingOnLine(tracker, 0));

    ASSERT_TRUE(tracker.signal(SIGSTOP));
    ASSERT_TRUE(tracker.type("qw", 40));
    ASSERT_TRUE(tracker.key("Down"));
    ASSERT_TRUE(tracker.type("er", 40));
    ASSERT_TRUE(tracker.signal(SIGCONT));
    // q, w, the move and e, r: the cursor ends below the fifth line.
    const Screenshot shot = screen_check::WaitForScreen(
        tracker, [](const Screenshot& s) { return screen_check::CursorOnLine(s, 5); }, 10);
    EXPECT_TRUE(screen_check::CursorOnLine(shot, 5));

    // Ended by SIGTERM, the program writes the unsaved song to its recovery copy.
    ASSERT_TRUE(tracker.signal(SIGTERM));
    ASSERT_TRUE(tracker.waitForExit().has_value());
    const std::string recovery = tracker.runFolder() + "/xdg-data/vonq-tracker/recovery";
    const std::string song = ReadFile(recovery + ".dat");
    ASSERT_GT(song.size(), kFirstNoteCell + 32) << "no recovery copy";
    EXPECT_EQ(song.substr(kFirstNoteCell, 5), "qw.er") << "rows 0 to 4 of channel 1";
    EXPECT_EQ(ReadFile(recovery + ".name"), "hello-world");
}
