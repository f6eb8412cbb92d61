// The real program: F4's key list in the program's font over the grid while the song plays on, undo and redo
// with Ctrl+Z / Ctrl+Y / Ctrl+Shift+Z sent by xdotool, and the window zoomed with --scale 2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"

using namespace screen_check;

namespace {

const std::map<std::string, std::string> kSilentAudio = {{"ALSOFT_DRIVERS", "null"}};

// The key list's lines: cell 0 at x = 4, the title on the grid's top (y = 14), 12 pixels per line.
constexpr int kListX = 4;
int ListY(int line) { return 14 + 12 * line; }
constexpr int kDescriptionX = kListX + 11 * 11;

bool KeyListShown(const Screenshot& shot) {
    return TextDrawn(shot, ProgramFont(), "Keys and mouse", kListX, ListY(0), kStatus, kBlack);
}

std::string Hex2(int value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// The pattern row shown on grid line 1 (y = 24), read from its row number; -1 when none is readable. The
// grid's black begins at x = 2 while the glyphs' ink begins at x = 1: left of x = 2 the background counts
// as the grid's black.
int RowOnLineOne(const Screenshot& shot) {
    Screenshot line = shot;
    for (int y = 24; y < 36; ++y) {
        for (int x = 0; x < 2; ++x) {
            uint32_t& pixel = line.pixels[static_cast<size_t>(y) * line.width + x];
            if (pixel == kBackground) pixel = kBlack;
        }
    }
    for (int row = 0; row < 32; ++row) {
        const uint32_t ink = row % 4 == 0 ? kBeatRow : kText;
        if (TextDrawn(line, ProgramFont(), Hex2(row) + ":", 0, 24, ink, kBlack)) return row;
    }
    return -1;
}

// The grid text of channel 1 on pattern row `row` (grid line `row` while the pattern shows from its top).
::testing::AssertionResult ChannelOneShows(const Screenshot& shot, int row, const std::string& text) {
    return TextDrawn(shot, ProgramFont(), text, 44, 12 * (row + 1), row % 4 == 0 ? kBeatRow : kText, kBlack);
}

// Every second pixel of every second row: a picture zoomed by 2 shrunk back to its own size.
Screenshot EverySecondPixel(const Screenshot& shot) {
    Screenshot small;
    small.width = shot.width / 2;
    small.height = shot.height / 2;
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) small.pixels.push_back(shot.at(2 * x, 2 * y));
    }
    return small;
}

// The first pixel whose 2 × 2 square is not one colour, or "" when every square is.
std::string FirstBlurredSquare(const Screenshot& shot) {
    for (int y = 0; y + 1 < shot.height; y += 2) {
        for (int x = 0; x + 1 < shot.width; x += 2) {
            const uint32_t p = shot.at(x, y);
            if (shot.at(x + 1, y) != p || shot.at(x, y + 1) != p || shot.at(x + 1, y + 1) != p) {
                return std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "";
}

std::string FirstDifference(const Screenshot& a, const Screenshot& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                return std::to_string(x) + "," + std::to_string(y) + ": " + Hex(a.at(x, y)) + " vs " + Hex(b.at(x, y));
            }
        }
    }
    return "";
}

// Starts the program at `scale`, clicks the right half of "Layout" and the octave's raise arrow at picture
// points sent at `scale` times their coordinates, and returns the picture once it shows "Layout US" and
// OCT 03, shrunk to picture size.
Screenshot PictureAfterClicks(int scale) {
    TrackerProcess tracker;
    tracker.start(kSilentAudio, {"--scale", std::to_string(scale)});
    EXPECT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    int width = 0, height = 0;
    EXPECT_TRUE(tracker.WindowSize(width, height));
    EXPECT_EQ(width, 640 * scale);
    EXPECT_EQ(height, 475 * scale);
    EXPECT_TRUE(tracker.isFixedSize());
    int x = 0, y = 0;
    EXPECT_TRUE(tracker.windowPosition(x, y));
    EXPECT_EQ(x, (1280 - 640 * scale) / 2);
    EXPECT_EQ(y, (1024 - 475 * scale) / 2);

    auto picture = [&] {
        const Screenshot shot = tracker.screenshot();
        return scale == 2 ? EverySecondPixel(shot) : shot;
    };
    WaitUntil([&] { return BackgroundShown(picture()); }, 15, 0.05);

    // A click is one press in one Update: each is seen in the picture before the next is sent.
    struct PictureClick {
        int x, y;
        const char* text;  // what the picture shows once the click was handled
        int textX, textY;
    };
    const PictureClick clicks[] = {{590, 450, "Layout US", 520, 440}, {497, 366, " OCT:03", 385, 360}};
    for (const PictureClick& c : clicks) {
        EXPECT_TRUE(tracker.click(c.x * scale, c.y * scale));
        WaitUntil(
            [&] {
                const Screenshot shot = picture();
                return shot.width == 640 &&
                       TextDrawn(shot, ProgramFont(), c.text, c.textX, c.textY, kText, kBackground);
            },
            10, 0.05);
    }
    Screenshot shot;
    bool done = false;
    WaitUntil(
        [&] {
            const Screenshot whole = tracker.screenshot();
            shot = scale == 2 ? EverySecondPixel(whole) : whole;
            done = shot.width == 640 && TextDrawn(shot, ProgramFont(), "Layout US", 520, 440, kText, kBackground) &&
                   TextDrawn(shot, ProgramFont(), " OCT:03", 385, 360, kText, kBackground);
            if (done && scale == 2) {
                EXPECT_EQ(FirstBlurredSquare(whole), "") << "a picture pixel is not a 2 x 2 square";
            }
            return done;
        },
        10, 0.1);
    EXPECT_TRUE(done) << "the clicks at scale " << scale << " did not switch the layout and raise the octave";
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
    return shot;
}

}  // namespace

TEST(KeyListEndToEnd, F4ShowsTheKeysInTheProgramsFontAndF4OrEscapeCloseIt) {
    TrackerProcess tracker;
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    const Screenshot grid = WaitForScreen(tracker, BackgroundShown);
    ASSERT_FALSE(KeyListShown(grid));

    ASSERT_TRUE(tracker.key("F4"));
    Screenshot list = WaitForScreen(tracker, KeyListShown);
    ASSERT_TRUE(KeyListShown(list));
    EXPECT_TRUE(TextDrawn(list, ProgramFont(), "page 1/", kListX + 26 * 11, ListY(0), kStatus, kBlack));
    EXPECT_TRUE(TextDrawn(list, ProgramFont(), "Playing", kListX, ListY(1), kStatus, kBlack));
    EXPECT_TRUE(TextDrawn(list, ProgramFont(), "Space", kListX, ListY(2), kText, kBlack));
    EXPECT_TRUE(TextDrawn(list, ProgramFont(), "Standby <-> Editing;", kDescriptionX, ListY(2), kDimText, kBlack));
    EXPECT_TRUE(TextDrawn(list, ProgramFont(), "F1", kListX, ListY(4), kText, kBlack));
    EXPECT_TRUE(
        TextDrawn(list, ProgramFont(), "F4 Escape: close  PgUp PgDn: page", kListX, ListY(31), kDimText, kBlack));
    // The list covers the grid and the order list, and nothing else.
    EXPECT_TRUE(AreaIs(list, 378, 14, 4, 385, kBlack)) << "the order list's highlight is covered";
    EXPECT_TRUE(TextDrawn(list, ProgramFont(), "play home", 520, 323, kText, kBackground));

    ASSERT_TRUE(tracker.key("Next"));  // Page Down: the next page of the list
    list = WaitForScreen(tracker, [](const Screenshot& shot) {
        return TextDrawn(shot, ProgramFont(), "page 2/", kListX + 26 * 11, ListY(0), kStatus, kBlack);
    });
    EXPECT_TRUE(TextDrawn(list, ProgramFont(), "page 2/", kListX + 26 * 11, ListY(0), kStatus, kBlack));

    for (const char* close : {"Escape", "F4"}) {
        ASSERT_TRUE(tracker.key(close));
        const Screenshot back =
            WaitForScreen(tracker, [&](const Screenshot& shot) { return shot.pixels == grid.pixels; });
        EXPECT_EQ(FirstDifference(back, grid), "") << close << " leaves the picture as it was before the list";
        if (std::string(close) == "Escape") {
            ASSERT_TRUE(tracker.key("F4"));
            EXPECT_TRUE(KeyListShown(WaitForScreen(tracker, KeyListShown)));
        }
    }

    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
}

// The grid scrolls while playing; under the list it goes on scrolling, as the row shown after the list
// closes tells: about 51 / 4 rows a second (speed 4) went by.
TEST(KeyListEndToEnd, PlaybackGoesOnWhileTheListIsShown) {
    TrackerProcess tracker;
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    WaitForScreen(tracker, BackgroundShown);
    ASSERT_TRUE(tracker.key("F1"));
    WaitForScreen(tracker, [](const Screenshot& shot) { return StatusShows(shot, "Playing..."); });

    const Screenshot before = tracker.screenshot();
    const double shownAt = MonotonicSeconds();
    const int rowBefore = RowOnLineOne(before);
    ASSERT_GE(rowBefore, 0);
    ASSERT_TRUE(tracker.key("F4"));
    const Screenshot list = WaitForScreen(tracker, KeyListShown);
    EXPECT_TRUE(StatusShows(list, "Playing..."));
    EXPECT_TRUE(TextDrawn(list, ProgramFont(), "stop home", 520, 323, kText, kBackground));
    LetTimePass(1.0);  // the song plays on behind the list
    ASSERT_TRUE(tracker.key("Escape"));
    const Screenshot after = WaitForScreen(tracker, [](const Screenshot& shot) { return !KeyListShown(shot); });
    const double seconds = MonotonicSeconds() - shownAt;
    const int rowAfter = RowOnLineOne(after);
    ASSERT_GE(rowAfter, 0);
    const int advanced = (rowAfter - rowBefore + 32) % 32;
    const int expected = static_cast<int>(std::lround(seconds * 51 / 4)) % 32;
    const int off = std::min((advanced - expected + 32) % 32, (expected - advanced + 32) % 32);
    EXPECT_LE(off, 5) << "rows advanced " << advanced << ", expected about " << expected << " in " << seconds << " s";
    EXPECT_TRUE(StatusShows(after, "Playing..."));

    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
}

namespace {

// Two notes, then undo and redo by xdotool chords, each step read from the grid; at the end the letters sent
// with Ctrl have typed nothing.
void RunUndoRedoChords() {
    TrackerProcess tracker;
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    WaitForScreen(tracker, BackgroundShown);
    // Rows 1 and 2 (row 0 reaches into the header bar): Editing, one line down, two notes.
    ASSERT_TRUE(tracker.key("space Down"));
    ASSERT_TRUE(WaitForEditingOnLine(tracker, 1));
    // Each note is seen in the grid before the next is typed.
    ASSERT_TRUE(tracker.type("q"));
    WaitForScreen(tracker, [](const Screenshot& shot) { return ChannelOneShows(shot, 1, "C-381"); });
    ASSERT_TRUE(tracker.type("w"));
    // Undo and redo move the cursor to the row of the change: its bar and block lie behind one of the rows.
    auto rowShows = [](const Screenshot& shot, int row, const std::string& text) {
        return InkDrawn(shot, ProgramFont(), text, 44, 12 * (row + 1), kText);
    };
    auto shows = [&](const std::string& row1, const std::string& row2) {
        return [row1, row2, rowShows](const Screenshot& shot) {
            return rowShows(shot, 1, row1) && rowShows(shot, 2, row2);
        };
    };
    struct Step {
        const char* keys;
        const char* row1;
        const char* row2;
    };
    const Step steps[] = {
        {nullptr, "C-381", "D-381"},  {"ctrl+z", "C-381", "---00"},       {"ctrl+z", "---00", "---00"},
        {"ctrl+y", "C-381", "---00"}, {"ctrl+shift+z", "C-381", "D-381"}, {"ctrl+z", "C-381", "---00"},
        {"ctrl+y", "C-381", "D-381"},
    };
    for (const Step& step : steps) {
        if (step.keys) {
            ASSERT_TRUE(tracker.key(step.keys));
        }
        const Screenshot shot = WaitForScreen(tracker, shows(step.row1, step.row2));
        EXPECT_TRUE(rowShows(shot, 1, step.row1)) << (step.keys ? step.keys : "typed");
        EXPECT_TRUE(rowShows(shot, 2, step.row2)) << (step.keys ? step.keys : "typed");
    }
    ASSERT_TRUE(tracker.key("ctrl+y"));
    const Screenshot last =
        WaitForScreen(tracker, [](const Screenshot& shot) { return StatusShows(shot, "No Redo Left..."); });
    EXPECT_TRUE(StatusShows(last, "No Redo Left..."));
    // The letters pressed with Ctrl wrote nothing: row 3 is still empty (in Standby, without the cursor bar).
    // The redo put the cursor back on row 2, where its note was typed: the cursor's block stays behind that
    // row's first cell.
    ASSERT_TRUE(tracker.key("space"));
    const Screenshot standby = WaitForScreen(tracker, [](const Screenshot& shot) {
        return TextDrawn(shot, ProgramFont(), "---00 ---00", 44, 48, kText, kBlack);
    });
    EXPECT_TRUE(TextDrawn(standby, ProgramFont(), "---00 ---00", 44, 48, kText, kBlack)) << "row 3";
    EXPECT_TRUE(ChannelOneShows(standby, 1, "C-381"));
    EXPECT_TRUE(TextDrawn(standby, ProgramFont(), "-381", 55, 36, kText, kBlack)) << "row 2";
    // The notes are unsaved: rather than answer the question, the harness ends the process.
}

// The test server's keyboard with a German layout, the US one again afterwards: there the key labelled Z
// sits where a US keyboard has Y.
class GermanKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v setxkbmap >/dev/null 2>&1") != 0) GTEST_SKIP() << "setxkbmap is not installed";
        ASSERT_EQ(std::system("setxkbmap de"), 0);
    }
    void TearDown() override {
        if (std::system("command -v setxkbmap >/dev/null 2>&1") == 0) {
            EXPECT_EQ(std::system("setxkbmap us"), 0);
        }
    }
};

}  // namespace

TEST(UndoRedoEndToEnd, CtrlZUndoesCtrlYAndCtrlShiftZRedoAndTypeNothing) { RunUndoRedoChords(); }

// Ctrl+Z is the key labelled Z, Ctrl+Y the one labelled Y, whichever places the layout gives them.
TEST_F(GermanKeyboard, CtrlZAndCtrlYFollowTheLabelsOfTheKeys) { RunUndoRedoChords(); }

// --scale 3 would make a 1920 × 1425 window on the 1280 × 1024 test screen: the window opens at 2 instead,
// and a line on standard error says so.
TEST(WindowZoomEndToEnd, AScaleThatDoesNotFitTheScreenIsLoweredWithALine) {
    TrackerProcess tracker;
    tracker.start(kSilentAudio, {"--scale", "3"});
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    int width = 0, height = 0;
    ASSERT_TRUE(tracker.WindowSize(width, height));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 950);
    EXPECT_EQ(tracker.standardError(),
              "vonq-tracker: --scale 3 does not fit the 1280 x 1024 screen: the window opens at 2\n");
}

// --scale 2: a 1280 × 950 window, centred; every picture pixel a 2 × 2 square; the picture shrunk by two is
// the picture at scale 1; and clicks at twice a picture point do what they do at scale 1.
TEST(WindowZoomEndToEnd, ScaleTwoDoublesEveryPixelAndTheMouseFollows) {
    const Screenshot one = PictureAfterClicks(1);
    const Screenshot two = PictureAfterClicks(2);
    ASSERT_EQ(one.width, 640);
    ASSERT_EQ(two.width, 640);
    EXPECT_EQ(FirstDifference(two, one), "");
}
