// The recovery copy in the real program: an edit survives SIGKILL once the recovery interval has passed and
// comes back at the next start, and a damaged copy is reported lost and kept. Both starts share one
// XDG_DATA_HOME of the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"
#include "tests/platform/DialogDriver.h"

namespace fs = std::filesystem;

namespace {

const std::string kRecoveryTitle = "Recovery";
const std::string kUnsavedTitle = "Unsaved Changes";

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WaitForFile(const fs::path& path, double seconds) {
    for (double end = MonotonicSeconds() + seconds; MonotonicSeconds() < end; Pause(0.2)) {
        if (fs::exists(path)) return true;
    }
    return false;
}

// The name box takes one typed character per Update, so the name is typed a character at a time.
::testing::AssertionResult TypeSlowly(TrackerProcess& tracker, const std::string& text) {
    for (char c : text) {
        if (!tracker.type(std::string(1, c))) return ::testing::AssertionFailure() << "xdotool failed at " << c;
        Pause(0.1);
    }
    return ::testing::AssertionSuccess();
}

// A temporary XDG_DATA_HOME, removed at the end.
class DataHome {
public:
    DataHome() {
        char pattern[] = "/tmp/vonq-xdg-XXXXXX";
        if (::mkdtemp(pattern)) path_ = pattern;
    }
    ~DataHome() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;
    const std::string& path() const { return path_; }
    fs::path recoveryFolder() const { return fs::path(path_) / "vonq-tracker"; }
    std::map<std::string, std::string> environment() const {
        return {{"ALSOFT_DRIVERS", "null"}, {"XDG_DATA_HOME", path_}};
    }

private:
    std::string path_;
};

::testing::AssertionResult ScreenShows(TrackerProcess& tracker, const std::string& text, int x, int y, uint32_t ink) {
    auto check = [&](const Screenshot& shot) {
        return screen_check::TextDrawn(shot, screen_check::ProgramFont(), text, x, y, ink, screen_check::kBlack);
    };
    const Screenshot shot = screen_check::WaitForScreen(
        tracker, [&](const Screenshot& s) { return static_cast<bool>(check(s)); }, 5);
    return check(shot);
}

}  // namespace

TEST(RecoveryE2e, AnEditSurvivesSigkillAndComesBackAtTheNextStart) {
    DataHome home;
    ASSERT_FALSE(home.path().empty());
    const fs::path copy = home.recoveryFolder() / "recovery.dat";
    {
        TrackerProcess tracker;
        tracker.start(home.environment());
        ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
        ASSERT_TRUE(tracker.click(100, 450));
        ASSERT_TRUE(TypeSlowly(tracker, "tune.dat"));
        ASSERT_TRUE(tracker.key("Return"));
        ASSERT_TRUE(tracker.key("space Down Down Down Down"));
        ASSERT_TRUE(tracker.type("q"));  // row 4 of channel 1
        ASSERT_TRUE(tracker.key("space"));
        // The copy is written 10 seconds after the edit.
        ASSERT_TRUE(WaitForFile(copy, 20));
        EXPECT_EQ(ReadFile(home.recoveryFolder() / "recovery.name"), "tune.dat");
        ASSERT_TRUE(tracker.running());
    }  // the harness ends the program with SIGKILL: no chance to clean up

    ASSERT_TRUE(fs::exists(copy));
    TrackerProcess tracker;
    tracker.start(home.environment());
    ASSERT_TRUE(AnswerDialog(kRecoveryTitle, {"key alt+y"}));
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    // The "q" is the C of the upper row, written with octave digit 2, volume 8 and instrument 1: "C-381" in
    // channel 1 of the grid's fifth line (row 4, a beat row).
    EXPECT_TRUE(ScreenShows(tracker, "C-381", 44, 60, screen_check::kBeatRow));
    EXPECT_TRUE(ScreenShows(tracker, "tune.dat* ", 11, 441, screen_check::kText)) << "named, and unsaved";
    EXPECT_TRUE(fs::exists(copy)) << "kept until saved or closed cleanly";

    tracker.requestClose();
    ASSERT_TRUE(AnswerDialog(kUnsavedTitle, {"key alt+n"}));
    EXPECT_EQ(tracker.waitForExit(), 0);
    EXPECT_FALSE(fs::exists(copy)) << "a clean exit removes the copy";
}

// SIGTERM (a shutdown), SIGHUP (the session ends) and SIGINT (Ctrl+C) write the copy at once, long before its
// 10-second interval, and the program then ends as the signal ends a process.
TEST(RecoveryE2e, AnEndingSignalWritesTheCopyAtOnce) {
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        DataHome home;
        ASSERT_FALSE(home.path().empty());
        const fs::path copy = home.recoveryFolder() / "recovery.dat";
        TrackerProcess tracker;
        tracker.start(home.environment());
        ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
        screen_check::WaitForScreen(tracker, screen_check::BackgroundShown);
        ASSERT_TRUE(tracker.key("space Down"));
        Pause(0.3);
        ASSERT_TRUE(tracker.type("q"));  // row 1 of channel 1
        ASSERT_TRUE(ScreenShows(tracker, "-381", 55, 24, screen_check::kText)) << "the edit is made";
        Pause(2);
        EXPECT_FALSE(fs::exists(copy)) << "the interval has not passed";
        ASSERT_TRUE(tracker.signal(signalNumber));
        EXPECT_EQ(tracker.waitForExit(), 128 + signalNumber);
        const std::string bytes = ReadFile(copy);
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(bytes[8], 'q');
        EXPECT_EQ(ReadFile(home.recoveryFolder() / "recovery.name"), "");
    }
}

// Two programs over one data folder: the second is not offered the first one's live copy and keeps a copy of
// its own; killed together, both songs come back, one start after the other.
TEST(RecoveryE2e, TwoProgramsKeepACopyEachAndBothSongsComeBack) {
    DataHome home;
    ASSERT_FALSE(home.path().empty());
    const fs::path copyA = home.recoveryFolder() / "recovery.dat";
    const fs::path copyB = home.recoveryFolder() / "recovery-2.dat";
    {
        TrackerProcess a;
        a.start(home.environment());
        ASSERT_NE(a.waitForWindow(), 0u) << a.standardOutput();
        screen_check::WaitForScreen(a, screen_check::BackgroundShown);
        ASSERT_TRUE(a.key("space Down"));
        Pause(0.3);
        ASSERT_TRUE(a.type("q"));  // row 1
        ASSERT_TRUE(a.key("space"));
        ASSERT_TRUE(WaitForFile(copyA, 20));

        TrackerProcess b;
        b.start(home.environment());
        ASSERT_NE(b.waitForWindow(), 0u) << b.standardOutput();
        screen_check::WaitForScreen(b, screen_check::BackgroundShown);
        EXPECT_NE(std::system("xdotool search --onlyvisible --name '^Recovery$' >/dev/null 2>&1"), 0)
            << "the live program's copy is offered";
        ASSERT_TRUE(b.key("space Down Down"));
        Pause(0.3);
        ASSERT_TRUE(b.type("w"));  // row 2
        ASSERT_TRUE(b.key("space"));
        ASSERT_TRUE(WaitForFile(copyB, 20));
        EXPECT_EQ(ReadFile(copyA)[8], 'q') << "A's copy is A's";
        ASSERT_TRUE(a.running());
        ASSERT_TRUE(b.running());
    }  // both end with SIGKILL

    {
        TrackerProcess c;
        c.start(home.environment());
        ASSERT_TRUE(AnswerDialog(kRecoveryTitle, {"key alt+y"}));
        ASSERT_NE(c.waitForWindow(), 0u) << c.standardOutput();
        EXPECT_TRUE(ScreenShows(c, "-381", 55, 24, screen_check::kText)) << "A's song";
        c.requestClose();
        ASSERT_TRUE(AnswerDialog(kUnsavedTitle, {"key alt+n"}));
        EXPECT_EQ(c.waitForExit(), 0);
    }
    EXPECT_FALSE(fs::exists(copyA));
    ASSERT_TRUE(fs::exists(copyB));
    TrackerProcess d;
    d.start(home.environment());
    ASSERT_TRUE(AnswerDialog(kRecoveryTitle, {"key alt+y"}));
    ASSERT_NE(d.waitForWindow(), 0u) << d.standardOutput();
    EXPECT_TRUE(ScreenShows(d, "-381", 55, 36, screen_check::kText)) << "B's song";
}

TEST(RecoveryE2e, ADamagedCopyIsReportedLostAndKept) {
    DataHome home;
    ASSERT_FALSE(home.path().empty());
    fs::create_directories(home.recoveryFolder());
    { std::ofstream(home.recoveryFolder() / "recovery.dat", std::ios::binary) << "VLX1 cut short"; }
    TrackerProcess tracker;
    tracker.start(home.environment());
    ASSERT_TRUE(AnswerDialog(kRecoveryTitle, {"key Return"}));
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    EXPECT_EQ(ReadFile(home.recoveryFolder() / "recovery.dat.damaged"), "VLX1 cut short");
    EXPECT_FALSE(fs::exists(home.recoveryFolder() / "recovery.dat"));
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0) << "nothing unsaved: the window closes at once";
}
