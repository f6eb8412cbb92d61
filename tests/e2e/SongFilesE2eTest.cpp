// Saving and loading in the real program: the song-name box, F11 and F12, and the real GTK requesters
// answered with xdotool. Outcomes are read from the song files the program writes and from its status line
// and grid.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"
#include "tests/files/SongFixtures.h"
#include "tests/platform/DialogDriver.h"

namespace fs = std::filesystem;

namespace {

const std::map<std::string, std::string> kSilentAudio = {{"ALSOFT_DRIVERS", "null"}};
const std::string kConfirmTitle = "File Operation";
const std::string kLoadTitle = "Select a File from DATA/SONGS/ to Load!";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits until the file holds exactly these bytes.
bool WaitForBytes(const fs::path& path, const std::string& bytes, double seconds = 5) {
    return WaitUntil([&] { return ReadFile(path) == bytes; }, seconds);
}

ino_t Inode(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The program keeps the current instrument's values in their ranges from its first Update on: instrument 1's
// WAV and ENV (table entries 8 and 12, stored from character 775 of a one-pattern song) become 1.
std::string WithInstrumentOneInRange(std::string bytes) {
    bytes[775 + 8] = '\x01';
    bytes[775 + 12] = '\x01';
    return bytes;
}

// A one-pattern song with two notes and a volume, speed 6 and three positions, written by hand.
std::string MelodyBytes() {
    std::string bytes = WithInstrumentOneInRange(NewSongBytes());
    bytes[4] = '\x03';
    bytes[5] = '\x06';
    bytes[7] = 'q';            // channel 1, row 0
    bytes[7 + 32 + 4] = 'e';   // channel 2, row 4
    bytes[7 + 128 + 0] = 'F';  // volume of channel 1, row 0
    return bytes;
}

// Waits for the status line to show the text, and says whether it did.
::testing::AssertionResult StatusBecomes(TrackerProcess& tracker, const std::string& text) {
    const Screenshot shot = screen_check::WaitForScreen(
        tracker, [&](const Screenshot& s) { return static_cast<bool>(screen_check::StatusShows(s, text)); }, 5);
    return screen_check::StatusShows(shot, text);
}

}  // namespace

TEST(SongFilesE2e, SaveAndLoadThroughTheRealRequesters) {
    TrackerProcess tracker;
    const fs::path songs = tracker.songsFolder();
    const std::string melody = MelodyBytes();
    { std::ofstream(songs / "melody.dat", std::ios::binary) << melody; }
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();

    // Name the song and save it: no file has its name, so there is no question, only the new song's 1024 bytes.
    ASSERT_TRUE(tracker.click(100, 450));
    ASSERT_TRUE(screen_check::TypeIntoBox(tracker, "tune.dat"));
    ASSERT_TRUE(tracker.key("Return"));
    ASSERT_TRUE(tracker.key("F11"));
    EXPECT_TRUE(WaitForBytes(songs / "tune.dat", WithInstrumentOneInRange(NewSongBytes())));
    EXPECT_TRUE(StatusBecomes(tracker, "File Saved..."));

    // Save again: now the file is there and the question is asked; Escape keeps the file as it was.
    const ino_t saved = Inode(songs / "tune.dat");
    ASSERT_TRUE(tracker.key("F11"));
    ASSERT_TRUE(AnswerDialog(kConfirmTitle, {"key Escape"}));
    EXPECT_TRUE(StatusBecomes(tracker, "Save Failed..."));
    EXPECT_EQ(Inode(songs / "tune.dat"), saved);

    // Load the melody in the requester; saving then writes it back to the same file, as a new file put in
    // its place, with the same bytes.
    const ino_t original = Inode(songs / "melody.dat");
    ASSERT_TRUE(tracker.key("F12"));
    ASSERT_TRUE(
        AnswerDialog(kLoadTitle, {"key ctrl+l", "type --delay 20 " + (songs / "melody.dat").string(), "key Return"}));
    EXPECT_TRUE(StatusBecomes(tracker, "File Loaded..."));
    // The melody's "e" on row 4 of channel 2, octave digit 0, in the grid's fifth line (a beat row).
    const Screenshot loaded = tracker.screenshot();
    EXPECT_TRUE(screen_check::TextDrawn(loaded, screen_check::ProgramFont(), "E-100", 110, 60, screen_check::kBeatRow,
                                        screen_check::kBlack));
    ASSERT_TRUE(tracker.key("F11"));
    ASSERT_TRUE(AnswerDialog(kConfirmTitle, {"key Return"}));
    WaitUntil([&] { return Inode(songs / "melody.dat") != original; }, 5);
    EXPECT_NE(Inode(songs / "melody.dat"), original);
    EXPECT_EQ(ReadFile(songs / "melody.dat"), melody);

    // Load, then Escape: the song keeps its name, so F11 asks again; Escape there writes nothing.
    ASSERT_TRUE(tracker.key("F12"));
    ASSERT_TRUE(AnswerDialog(kLoadTitle, {"key Escape"}));
    EXPECT_TRUE(StatusBecomes(tracker, "Loading Failed!"));
    ASSERT_TRUE(tracker.key("F11"));
    EXPECT_TRUE(AnswerDialog(kConfirmTitle, {"key Escape"}));
    EXPECT_TRUE(StatusBecomes(tracker, "Save Failed..."));
    EXPECT_EQ(ReadFile(songs / "melody.dat"), melody);

    EXPECT_EQ(std::distance(fs::directory_iterator(songs), fs::directory_iterator()), 2);  // no temporary files
    EXPECT_TRUE(tracker.running());
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
    EXPECT_EQ(tracker.standardOutput().find("Kelvaron Runtime Error"), std::string::npos);
}
