// The guard on unsaved changes in the real program: the window's real close button (WM_DELETE_WINDOW) and F12
// with and without an edit, and the real GTK yes/no/cancel box answered from the keyboard with xdotool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"
#include "tests/platform/DialogDriver.h"

namespace fs = std::filesystem;

namespace {

const std::map<std::string, std::string> kSilentAudio = {{"ALSOFT_DRIVERS", "null"}};
const std::string kUnsavedTitle = "Unsaved Changes";
const std::string kConfirmTitle = "File Operation";
const std::string kLoadTitle = "Select a File from DATA/SONGS/ to Load!";
const std::string kOldBytes = "the song as saved before";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The tracker running with "tune.dat" in its songs folder and as its song name; `edit` types a "q" into
// channel 1's first row.
void StartNamed(TrackerProcess& tracker, bool edit) {
    { std::ofstream(fs::path(tracker.songsFolder()) / "tune.dat", std::ios::binary) << kOldBytes; }
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    ASSERT_TRUE(tracker.click(100, 450));
    ASSERT_TRUE(screen_check::TypeIntoBox(tracker, "tune.dat"));
    ASSERT_TRUE(tracker.key("Return"));
    if (edit) {
        ASSERT_TRUE(tracker.key("space"));
        ASSERT_TRUE(tracker.type("q"));
        ASSERT_TRUE(tracker.key("space"));
    }
}

// The song name box shows the text from its second cell on (the first lies partly outside the box's black),
// followed by an empty cell: the name with the unsaved mark or without.
::testing::AssertionResult NameShown(TrackerProcess& tracker, const std::string& text) {
    auto check = [&](const Screenshot& shot) {
        return screen_check::TextDrawn(shot, screen_check::ProgramFont(), text + " ", 11, 441, screen_check::kText,
                                       screen_check::kBlack);
    };
    const Screenshot shot = screen_check::WaitForScreen(
        tracker, [&](const Screenshot& s) { return static_cast<bool>(check(s)); }, 5);
    return check(shot);
}

struct CloseCase {
    const char* label;
    bool edit;
    std::vector<std::string> answer;  // keys for "Save changes to tune.dat?"; none: no box may appear
    bool confirmSave;                 // then Return in the save's OK/Cancel box
    bool exits;
    bool written;
};

const CloseCase kCloseCases[] = {
    {"unchanged", false, {}, false, true, false},
    {"Escape", true, {"key Escape"}, false, false, false},
    {"Alt+N", true, {"key alt+n"}, false, true, false},
    {"Alt+Y", true, {"key alt+y"}, true, true, true},
};

}  // namespace

TEST(UnsavedChangesE2e, CloseButtonAsksOnlyAboutUnsavedChanges) {
    for (const CloseCase& c : kCloseCases) {
        SCOPED_TRACE(c.label);
        TrackerProcess tracker;
        StartNamed(tracker, c.edit);
        EXPECT_TRUE(NameShown(tracker, c.edit ? "tune.dat*" : "tune.dat"));
        tracker.requestClose();
        if (c.answer.empty()) {
            EXPECT_EQ(tracker.waitForExit(5), 0) << "exits at once";
        } else {
            ASSERT_TRUE(AnswerDialog(kUnsavedTitle, c.answer));
            if (c.confirmSave) {
                ASSERT_TRUE(AnswerDialog(kConfirmTitle, {"key Return"}));
            }
            if (c.exits) {
                EXPECT_EQ(tracker.waitForExit(), 0);
            } else {
                EXPECT_EQ(tracker.waitForExit(1), std::nullopt) << "ends after all";
                EXPECT_TRUE(tracker.running());
                EXPECT_TRUE(NameShown(tracker, "tune.dat*")) << "the song is still there, unsaved";
            }
        }
        const std::string onDisk = ReadFile(fs::path(tracker.songsFolder()) / "tune.dat");
        if (c.written) {
            ASSERT_GT(onDisk.size(), 7u);
            EXPECT_EQ(onDisk.substr(0, 4), "VLX1");
            EXPECT_EQ(onDisk[7], 'q');
        } else {
            EXPECT_EQ(onDisk, kOldBytes);
        }
        EXPECT_EQ(tracker.standardOutput().find("Kelvaron Runtime Error"), std::string::npos);
    }
}

// F12 over an edit asks first; Escape keeps the song and opens no file requester. Answering No then opens it.
TEST(UnsavedChangesE2e, LoadAsksBeforeDroppingAnEdit) {
    TrackerProcess tracker;
    StartNamed(tracker, true);
    ASSERT_TRUE(tracker.key("F12"));
    ASSERT_TRUE(AnswerDialog(kUnsavedTitle, {"key Escape"}));
    EXPECT_FALSE(AnswerDialog(kLoadTitle, {"key Escape"})) << "no requester after Cancel";
    EXPECT_TRUE(NameShown(tracker, "tune.dat*"));

    ASSERT_TRUE(tracker.key("F12"));
    ASSERT_TRUE(AnswerDialog(kUnsavedTitle, {"key alt+n"}));
    ASSERT_TRUE(AnswerDialog(kLoadTitle, {"key Escape"}));
    EXPECT_TRUE(tracker.running());
    EXPECT_EQ(ReadFile(fs::path(tracker.songsFolder()) / "tune.dat"), kOldBytes);
}
