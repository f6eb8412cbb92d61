// The recovery copy in the real program: an edit survives SIGKILL once the recovery interval has passed and
// comes back at the next start, and a damaged copy is reported lost and kept. Both starts share one
// XDG_DATA_HOME of the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"
#include "tests/platform/DialogDriver.h"

namespace fs = std::filesystem;

namespace {

const std::string kRecoveryTitle = "Recovery";
const std::string kUnsavedTitle = "Unsaved Changes";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

// A song file with nothing in it: one position, speed 4, every cell empty.
std::string EmptySongText() {
    std::string text = "VLX1";
    text += static_cast<char>(1);
    text += static_cast<char>(4);
    text += static_cast<char>(1);
    for (int column = 0; column < 16; ++column) text += std::string(32, column < 4 ? '.' : '0');
    return text + std::string(256 + 249, '\0');
}

// Starts the program, waits for its window and makes one edit: "q" on row 1 of channel 1.
::testing::AssertionResult StartAndEdit(TrackerProcess& tracker, const std::map<std::string, std::string>& environment,
                                        const std::vector<std::string>& arguments = {}) {
    tracker.start(environment, arguments);
    if (tracker.waitForWindow() == 0) return ::testing::AssertionFailure() << "no window " << tracker.standardOutput();
    screen_check::WaitForScreen(tracker, screen_check::BackgroundShown);
    if (!tracker.key("space Down")) return ::testing::AssertionFailure() << "xdotool";
    if (auto editing = screen_check::WaitForEditingOnLine(tracker, 1); !editing) return editing;
    if (!tracker.type("q")) return ::testing::AssertionFailure() << "xdotool";
    return ScreenShows(tracker, "-381", 55, 24, screen_check::kText);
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
        ASSERT_TRUE(screen_check::TypeIntoBox(tracker, "tune.dat"));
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

// SIGTERM (a shutdown), SIGHUP (the session ends), SIGINT (Ctrl+C), and SIGUSR1, SIGUSR2 and SIGALRM, which
// would end the program just as well, write the copy at once, long before its 10-second interval, and the
// program then ends as the signal ends a process.
TEST(RecoveryE2e, AnEndingSignalWritesTheCopyAtOnce) {
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGUSR2, SIGALRM}) {
        SCOPED_TRACE(signalNumber);
        DataHome home;
        ASSERT_FALSE(home.path().empty());
        const fs::path copy = home.recoveryFolder() / "recovery.dat";
        TrackerProcess tracker;
        tracker.start(home.environment());
        ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
        screen_check::WaitForScreen(tracker, screen_check::BackgroundShown);
        ASSERT_TRUE(tracker.key("space Down"));
        ASSERT_TRUE(screen_check::WaitForEditingOnLine(tracker, 1));
        ASSERT_TRUE(tracker.type("q"));  // row 1 of channel 1
        ASSERT_TRUE(ScreenShows(tracker, "-381", 55, 24, screen_check::kText)) << "the edit is made";
        LetTimePass(2);  // some time after the edit, yet well inside the copy's 10-second interval
        EXPECT_FALSE(fs::exists(copy)) << "the interval has not passed";
        ASSERT_TRUE(tracker.signal(signalNumber));
        EXPECT_EQ(tracker.waitForExit(), 128 + signalNumber);
        const std::string bytes = ReadFile(copy);
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(bytes[8], 'q');
        EXPECT_EQ(ReadFile(home.recoveryFolder() / "recovery.name"), "");
    }
}

// SIGPIPE is no ending signal: the program ignores it and runs on until it is closed.
TEST(RecoveryE2e, ASigpipeIsIgnored) {
    TrackerProcess tracker;
    tracker.start({{"ALSOFT_DRIVERS", "null"}});
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    ASSERT_TRUE(tracker.signal(SIGPIPE));
    LetTimePass(1);  // time for the signal to end the program, were it not ignored
    EXPECT_TRUE(tracker.running());
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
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
        ASSERT_TRUE(screen_check::WaitForEditingOnLine(a, 1));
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
        ASSERT_TRUE(screen_check::WaitForEditingOnLine(b, 2));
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

// Links planted at the copy's names are replaced, never written through: after the first copy is written,
// both names are made links to other files, and the next write (at SIGTERM) leaves those files as they were
// and puts a file of the copy's own, readable by its owner alone, in place of each link.
TEST(RecoveryE2e, LinksPlantedAtTheCopysNamesAreReplacedNotWrittenThrough) {
    DataHome home;
    ASSERT_FALSE(home.path().empty());
    TrackerProcess tracker;
    const fs::path victimText = fs::path(tracker.runFolder()) / "victim.txt";
    const fs::path victimSong = fs::path(tracker.songsFolder()) / "victim.dat";
    { std::ofstream(victimText, std::ios::binary) << "keep me"; }
    { std::ofstream(victimSong, std::ios::binary) << EmptySongText(); }
    const fs::path copy = home.recoveryFolder() / "recovery.dat";
    const fs::path name = home.recoveryFolder() / "recovery.name";
    ASSERT_TRUE(StartAndEdit(tracker, home.environment()));
    ASSERT_TRUE(WaitForFile(copy, 20));  // written after its name file: both are there
    fs::remove(copy);
    fs::remove(name);
    fs::create_symlink(victimSong, copy);
    fs::create_symlink(victimText, name);
    ASSERT_TRUE(tracker.type("w"));  // row 2
    ASSERT_TRUE(ScreenShows(tracker, "-381", 55, 36, screen_check::kText));
    ASSERT_TRUE(tracker.signal(SIGTERM));
    EXPECT_EQ(tracker.waitForExit(), 128 + SIGTERM);

    EXPECT_EQ(ReadFile(victimText), "keep me");
    EXPECT_EQ(ReadFile(victimSong), EmptySongText());
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_FALSE(fs::is_symlink(name));
    const std::string bytes = ReadFile(copy);
    ASSERT_GT(bytes.size(), 9u);
    EXPECT_EQ(bytes.substr(8, 2), "qw");
    EXPECT_EQ(fs::status(copy).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

// A song loaded from outside the songs folder keeps its file across a crash: restored, F11 saves it to that
// file, and no file of its name appears in the songs folder.
TEST(RecoveryE2e, ARestoredSongSavesToTheFileItWasLoadedFrom) {
    DataHome home;
    ASSERT_FALSE(home.path().empty());
    const fs::path elsewhere = fs::path(home.path()) / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path song = elsewhere / "plain.dat";
    { std::ofstream(song, std::ios::binary) << EmptySongText(); }
    {
        TrackerProcess a;
        ASSERT_TRUE(StartAndEdit(a, home.environment(), {song.string()}));
        ASSERT_TRUE(a.signal(SIGTERM));
        EXPECT_EQ(a.waitForExit(), 128 + SIGTERM);
    }
    TrackerProcess b;
    b.start(home.environment());
    ASSERT_TRUE(AnswerDialog(kRecoveryTitle, {"key alt+y"}));
    ASSERT_NE(b.waitForWindow(), 0u) << b.standardOutput();
    ASSERT_TRUE(ScreenShows(b, "-381", 55, 24, screen_check::kText)) << "the song came back";
    ASSERT_TRUE(b.key("F11"));
    ASSERT_TRUE(AnswerDialog("File Operation", {"key Return"}));
    const bool saved = WaitUntil([&] { return ReadFile(song).size() > 8 && ReadFile(song)[8] == 'q'; }, 10);
    EXPECT_TRUE(saved) << "the file it was loaded from holds the edit";
    EXPECT_FALSE(fs::exists(fs::path(b.songsFolder()) / "plain.dat"));
    b.requestClose();
    EXPECT_EQ(b.waitForExit(), 0);
}

// When no copy can be kept the status line says so at start, instead of crash protection being off without
// a word: a data folder that is a file, or no home folder known at all.
TEST(RecoveryE2e, NoPlaceForTheCopyIsSaidAtStart) {
    DataHome home;
    ASSERT_FALSE(home.path().empty());
    const fs::path file = fs::path(home.path()) / "a-file";
    { std::ofstream(file) << "not a folder"; }
    const std::map<std::string, std::string> cases[] = {
        {{"ALSOFT_DRIVERS", "null"}, {"XDG_DATA_HOME", file.string()}},
        {{"ALSOFT_DRIVERS", "null"}, {"XDG_DATA_HOME", ""}, {"HOME", ""}},
    };
    for (const auto& environment : cases) {
        SCOPED_TRACE(environment.at("XDG_DATA_HOME"));
        TrackerProcess tracker;
        tracker.start(environment);
        ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
        const Screenshot shot = screen_check::WaitForScreen(
            tracker,
            [](const Screenshot& s) { return static_cast<bool>(screen_check::StatusShows(s, "Recovery Off!")); }, 5);
        EXPECT_TRUE(screen_check::StatusShows(shot, "Recovery Off!"));
        EXPECT_EQ(ReadFile(file), "not a folder");
        tracker.requestClose();
        EXPECT_EQ(tracker.waitForExit(), 0);
    }
}

// Told to end while a requester waits for an answer, the program does not wait for it: the requester closes
// as cancelled, the copy is written, and the program ends as the signal says.
TEST(RecoveryE2e, AnEndingSignalClosesAnOpenRequesterAndKeepsTheEdit) {
    DataHome home;
    ASSERT_FALSE(home.path().empty());
    TrackerProcess tracker;
    ASSERT_TRUE(StartAndEdit(tracker, home.environment()));
    ASSERT_TRUE(tracker.key("F12"));  // the unsaved edit: "Save changes?" comes first
    const bool asked = WaitUntil(
        [&] {
            return std::system(
                       ("xdotool search --onlyvisible --name '^" + kUnsavedTitle + "$' >/dev/null 2>&1").c_str()) == 0;
        },
        10, 0.1);
    ASSERT_TRUE(asked) << "no question appeared";
    ASSERT_TRUE(tracker.signal(SIGTERM));
    EXPECT_EQ(tracker.waitForExit(10), 128 + SIGTERM);
    EXPECT_EQ(ReadFile(home.recoveryFolder() / "recovery.dat")[8], 'q');
}
