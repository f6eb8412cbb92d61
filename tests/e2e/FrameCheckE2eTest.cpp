// Every picture the window shows is the picture a full redraw of the same state gives. The program keeps a
// frame back when it equals the one on the window, leaves out quads of transparent glyph parts and draws
// opaque fills without blending; with VONQ_FRAME_CHECK it reads the window back from the X server after
// every frame and compares it with the frame drawn in full by the plain renderer. The session covers an idle
// window, typing, playing the demo song, and dialogs over the window, with each of the two painters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"
#include "tests/platform/DialogDriver.h"

namespace {

namespace fs = std::filesystem;

const std::string kLoadTitle = "Select a File from DATA/SONGS/ to Load!";
const std::string kConfirmTitle = "File Operation";

struct FrameReport {
    int drawn = 0;
    int kept = 0;
    int differing = 0;  // frames whose window differed from the full redraw, or could not be read
    std::string firstDifference;
};

void WaitForStatus(TrackerProcess& tracker, const std::string& text) {
    screen_check::WaitForScreen(tracker, [&](const Screenshot& s) { return screen_check::StatusShows(s, text); });
}

FrameReport ReadReport(const std::string& path) {
    FrameReport report;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long frame = 0, differences = -1;
        std::string kind;
        if (!(fields >> frame >> kind >> differences)) continue;  // a line cut short by the end of the process
        (kind == "drawn" ? report.drawn : report.kept) += 1;
        if (differences != 0) {
            if (report.differing++ == 0) report.firstDifference = line;
        }
    }
    return report;
}

// The renderer named on the command line; empty: the default.
class FrameCheck : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(FrameCheck, TheWindowAlwaysShowsWhatAFullRedrawOfTheStateDraws) {
    TrackerProcess tracker;
    const std::string report = tracker.runFolder() + "/frames.txt";
    const fs::path demo = fs::path(TRACKER_DATA_DIR) / "songs" / "vonq-demo.dat";
    ASSERT_TRUE(fs::exists(demo)) << demo;
    fs::copy_file(demo, tracker.songsFolder() + "/vonq-demo.dat");
    // The name the save below writes (the loaded song's name with an "x" typed after it) is taken, so the save
    // asks before writing over it.
    fs::copy_file(demo, tracker.songsFolder() + "/vonq-demo.datx");
    tracker.start({{"ALSOFT_DRIVERS", "null"}, {"VONQ_FRAME_CHECK", report}},
                  GetParam().empty() ? std::vector<std::string>{} : std::vector<std::string>{"--renderer", GetParam()});
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();

    // Idle: the same frame over and over.
    WaitUntil([&] { return ReadReport(report).kept > 10; }, 10, 0.1);
    const FrameReport idle = ReadReport(report);
    EXPECT_GT(idle.kept, 10) << "an idle window keeps its frames back";

    // The load requester covers the window; the song then fills the grid.
    ASSERT_TRUE(tracker.key("F12"));
    ASSERT_TRUE(AnswerDialog(
        kLoadTitle, {"key ctrl+l", "type --delay 20 " + tracker.songsFolder() + "/vonq-demo.dat", "key Return"}));
    WaitForStatus(tracker, "File Loaded...");
    ASSERT_TRUE(tracker.key("F1"));  // play: meters, status and the scrolling grid
    LetTimePass(3);                  // three seconds of playing frames
    ASSERT_TRUE(tracker.key("F1"));
    WaitForStatus(tracker, "Standby...");

    // Typing notes and a song name.
    ASSERT_TRUE(tracker.key("space"));
    ASSERT_TRUE(tracker.type("qwe"));
    ASSERT_TRUE(tracker.key("Down Down Tab"));
    ASSERT_TRUE(tracker.key("space"));
    ASSERT_TRUE(tracker.click(100, 450));  // the song name box
    ASSERT_TRUE(screen_check::TypeIntoBox(tracker, "x"));
    ASSERT_TRUE(tracker.key("Return"));
    screen_check::WaitForScreen(tracker, [](const Screenshot& s) { return !screen_check::NameEntryOpen(s); });

    // A message box over the window, answered with Escape.
    ASSERT_TRUE(tracker.key("F11"));
    ASSERT_TRUE(AnswerDialog(kConfirmTitle, {"key Escape"}));
    WaitForStatus(tracker, "Save Failed...");
    // The window idles on: its frames are kept back again.
    WaitUntil(
        [&] {
            const FrameReport sofar = ReadReport(report);
            return sofar.drawn > 30 && sofar.kept > 30;
        },
        10, 0.1);

    const FrameReport session = ReadReport(report);
    EXPECT_EQ(session.differing, 0) << "first: frame " << session.firstDifference;
    EXPECT_GT(session.drawn, 30);
    EXPECT_GT(session.kept, 30);
}

INSTANTIATE_TEST_SUITE_P(Painters, FrameCheck, ::testing::Values("", "gl"),
                         [](const ::testing::TestParamInfo<std::string>& name) {
                             return name.param.empty() ? std::string("InMemory") : std::string("OpenGl");
                         });
