// Files that are not plain song or data files, in the real program: picked in the real GTK load requester
// (answered with xdotool) or put in place of a data file before the start. The program must refuse them at
// once and go on drawing and answering keys, with the song in memory untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"
#include "tests/platform/DialogDriver.h"

namespace fs = std::filesystem;

namespace {

const std::map<std::string, std::string> kSilentAudio = {{"ALSOFT_DRIVERS", "null"}};
const std::string kUnsavedTitle = "Unsaved Changes";
const std::string kLoadTitle = "Select a File from DATA/SONGS/ to Load!";

// A refusal takes well under a second; the slack is for a busy machine. A read that blocks on a FIFO or
// runs through an endless device never gets there.
constexpr double kStatusSeconds = 5;

// Waits for the status line to show the text, and says whether it did.
::testing::AssertionResult StatusBecomes(TrackerProcess& tracker, const std::string& text) {
    const Screenshot shot = screen_check::WaitForScreen(
        tracker, [&](const Screenshot& s) { return static_cast<bool>(screen_check::StatusShows(s, text)); },
        kStatusSeconds);
    return screen_check::StatusShows(shot, text);
}

// The program still draws and answers keys: Space enters editing and leaves it again.
void ExpectAnswersSpace(TrackerProcess& tracker) {
    ASSERT_TRUE(tracker.key("space"));
    EXPECT_TRUE(StatusBecomes(tracker, "Editing..."));
    ASSERT_TRUE(tracker.key("space"));
    EXPECT_TRUE(StatusBecomes(tracker, "Standby..."));
}

// A FIFO at the path, with nobody writing to it.
void MakeFifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path << ": " << errno; }

// True when no process has the FIFO open for reading: a writer's non-blocking open then fails with ENXIO.
bool NobodyReads(const fs::path& fifo) {
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) {
        ::close(writer);
        return false;
    }
    return errno == ENXIO;
}

// Notes typed into channel 1 from grid line 1 on, at octave 2, volume 8 and instrument 1; each moves the
// cursor one line down.
struct TypedNote {
    const char* key;
    const char* text;  // in the grid
};
const TypedNote kNotes[] = {{"y", "C-281"}, {"c", "E-281"}, {"v", "F-281"}};

// Grid line i has its text at y = 12 × (i + 1); channel 1's note starts at x = 44. Lines 1 to 3 are plain
// rows (line 0's top pixel row is the header bar's).
::testing::AssertionResult NotesShown(const Screenshot& shot) {
    for (size_t i = 0; i < std::size(kNotes); ++i) {
        const int line = static_cast<int>(i) + 1;
        ::testing::AssertionResult drawn =
            screen_check::TextDrawn(shot, screen_check::ProgramFont(), kNotes[i].text, 44, 12 * (line + 1),
                                    screen_check::kText, screen_check::kBlack);
        if (!drawn) return drawn << " (grid line " << line << ")";
    }
    return ::testing::AssertionSuccess();
}

struct HostilePick {
    const char* label;
    std::function<fs::path(const fs::path& songs)> make;  // makes the file and gives the path to type
};

const HostilePick kHostilePicks[] = {
    {"a FIFO with no writer in the songs folder",
     [](const fs::path& songs) {
         MakeFifo(songs / "pipe.dat");
         return songs / "pipe.dat";
     }},
    {"an endless device", [](const fs::path&) { return fs::path("/dev/zero"); }},
    {"a sparse file of 1 GiB",
     [](const fs::path& songs) {
         { std::ofstream(songs / "huge.dat", std::ios::binary); }
         fs::resize_file(songs / "huge.dat", std::uintmax_t{1} << 30);
         return songs / "huge.dat";
     }},
};

}  // namespace

TEST(HostileFilesE2e, PickedInTheLoadRequesterTheyFailAtOnceAndTheSongStays) {
    TrackerProcess tracker;
    const fs::path songs = tracker.songsFolder();
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    ASSERT_TRUE(StatusBecomes(tracker, "Standby..."));

    ASSERT_TRUE(tracker.key("space"));
    ASSERT_TRUE(StatusBecomes(tracker, "Editing..."));
    ASSERT_TRUE(tracker.key("Down"));
    ASSERT_TRUE(screen_check::WaitForEditingOnLine(tracker, 1));
    for (size_t i = 0; i < std::size(kNotes); ++i) {
        ASSERT_TRUE(tracker.type(kNotes[i].key));
        // Each note moves the cursor one line down, from line 1 on.
        ASSERT_TRUE(screen_check::WaitForEditingOnLine(tracker, static_cast<int>(i) + 2)) << kNotes[i].key;
    }
    ASSERT_TRUE(tracker.key("space"));
    ASSERT_TRUE(StatusBecomes(tracker, "Standby..."));
    ASSERT_TRUE(NotesShown(tracker.screenshot()));

    for (const HostilePick& pick : kHostilePicks) {
        SCOPED_TRACE(pick.label);
        const fs::path path = pick.make(songs);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // The typed song is unsaved: the load asks first, and No goes on to the requester.
        ASSERT_TRUE(tracker.key("F12"));
        ASSERT_TRUE(AnswerDialog(kUnsavedTitle, {"key alt+n"}));
        ASSERT_TRUE(AnswerDialog(kLoadTitle, {"key ctrl+l", "type --delay 20 " + path.string(), "key Return"}));
        EXPECT_TRUE(StatusBecomes(tracker, "Loading Failed!"));
        ASSERT_TRUE(tracker.running()) << tracker.standardOutput();
        ExpectAnswersSpace(tracker);
        EXPECT_TRUE(NotesShown(tracker.screenshot()));
    }
    EXPECT_TRUE(NobodyReads(songs / "pipe.dat")) << "the FIFO was left open";

    tracker.requestClose();
    ASSERT_TRUE(AnswerDialog(kUnsavedTitle, {"key alt+n"}));
    EXPECT_EQ(tracker.waitForExit(), 0);
    EXPECT_EQ(tracker.standardOutput().find("Kelvaron Runtime Error"), std::string::npos);
}

// A FIFO in place of the program's font or of one of its waves: the program starts, draws its status line
// (with the fallback font when the font is the FIFO), edits and plays.
TEST(HostileFilesE2e, FifoInPlaceOfADataFileStillStarts) {
    for (const char* name : {"tilufont.png", "tri_64.wav"}) {
        SCOPED_TRACE(name);
        TrackerProcess tracker;
        const fs::path fifo = fs::path(tracker.runFolder()) / "data" / name;
        fs::remove(fifo);
        ASSERT_NO_FATAL_FAILURE(MakeFifo(fifo));
        tracker.start(kSilentAudio);
        ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
        EXPECT_TRUE(StatusBecomes(tracker, "Standby..."));
        ExpectAnswersSpace(tracker);
        ASSERT_TRUE(tracker.key("F2"));
        EXPECT_TRUE(StatusBecomes(tracker, "Playing..."));
        ASSERT_TRUE(tracker.key("F2"));
        EXPECT_TRUE(StatusBecomes(tracker, "Standby..."));
        EXPECT_TRUE(NobodyReads(fifo)) << "the FIFO was left open";
        ASSERT_TRUE(tracker.running()) << tracker.standardOutput();
        tracker.requestClose();
        EXPECT_EQ(tracker.waitForExit(), 0);
        EXPECT_EQ(tracker.standardOutput().find("Kelvaron Runtime Error"), std::string::npos);
    }
}
