// The real program driven by xdotool: a block marked with Shift+Down, copied, pasted on another channel,
// transposed, undone and redone, all read back from screenshots of the grid; and a mouse drag marking the
// same block as the keys.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"

using namespace screen_check;

namespace {

const std::map<std::string, std::string> kSilentAudio = {{"ALSOFT_DRIVERS", "null"}};

constexpr uint32_t kBlock = 0x3A3068;      // the marked block's background
constexpr uint32_t kCursorBar = 0x52484A;  // the cursor line's background while editing

// Grid line `row` + 1 shows pattern row `row`; channel c's note text starts at cell 4 + 6 (c − 1).
int ChannelX(int channel) { return 11 * (4 + 6 * (channel - 1)); }
int RowY(int row) { return 12 * (row + 1); }

// The grid text at (x, grid line row + 1): every glyph pixel in the row's ink, every other pixel not, and
// the paper below the cell's top two pixel rows (the cursor bar and the block start 2 pixels below a line's
// top, so those rows belong to the line above) in `paper`. The cursor's own cell carries the cursor block
// behind its first character: read from the second one there.
::testing::AssertionResult Shows(const Screenshot& shot, int x, int row, const std::string& text,
                                 uint32_t paper = kBlack) {
    const uint32_t ink = row % 4 == 0 ? kBeatRow : kText;
    const int y = RowY(row);
    for (size_t i = 0; i < text.size(); ++i) {
        for (int dy = 0; dy < 12; ++dy) {
            for (int dx = 0; dx < 11; ++dx) {
                const int px = x + 11 * static_cast<int>(i) + dx;
                const uint32_t pixel = shot.at(px, y + dy);
                const bool inked = ProgramFont().ink(text[i], dx, dy);
                const bool wrong = inked ? pixel != ink : pixel == ink || (dy >= 2 && pixel != paper);
                if (wrong) {
                    return ::testing::AssertionFailure() << "\"" << text << "\" at " << x << "," << y << ": pixel "
                                                         << px << "," << y + dy << " is " << Hex(pixel);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult CellShows(const Screenshot& shot, int channel, int row, const std::string& text,
                                     uint32_t paper = kBlack) {
    return Shows(shot, ChannelX(channel), row, text, paper);
}

// The cell under the cursor, from its second character.
::testing::AssertionResult CursorCellShows(const Screenshot& shot, int channel, int row, const std::string& text,
                                           uint32_t paper) {
    return Shows(shot, ChannelX(channel) + 11, row, text.substr(1), paper);
}

// The grid's pixels left of the order list, as one string of colours, to compare two pictures of it.
std::vector<uint32_t> GridPixels(const Screenshot& shot) {
    std::vector<uint32_t> pixels;
    for (int y = 14; y < 398; ++y) {
        for (int x = 0; x < 303; ++x) pixels.push_back(shot.at(x, y));
    }
    return pixels;
}

Screenshot WaitFor(TrackerProcess& tracker, std::function<bool(const Screenshot&)> ready) {
    return WaitForScreen(tracker, ready);
}

}  // namespace

TEST(BlockEditingEndToEnd, MarkCopyPasteTransposeUndoAndRedo) {
    TrackerProcess tracker;
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    WaitForScreen(tracker, BackgroundShown);
    // Rows 1 and 2 of channel 1 (row 0 reaches into the header bar): Editing, one line down, two notes.
    ASSERT_TRUE(tracker.key("space Down"));
    ASSERT_TRUE(WaitForEditingOnLine(tracker, 1));
    ASSERT_TRUE(tracker.type("q"));
    WaitFor(tracker, [](const Screenshot& shot) { return CellShows(shot, 1, 1, "C-381"); });
    ASSERT_TRUE(tracker.type("w"));
    WaitFor(tracker, [](const Screenshot& shot) { return CellShows(shot, 1, 2, "D-381"); });

    // Back on row 1, Shift+Down marks rows 1 and 2 (the cursor now on row 2): both drawn on the block's
    // colour, the rest of row 2 on the cursor bar.
    ASSERT_TRUE(tracker.key("Up Up shift+Down"));
    Screenshot shot = WaitFor(tracker, [](const Screenshot& s) {
        return CellShows(s, 1, 1, "C-3", kBlock) && CursorCellShows(s, 1, 2, "D-3", kBlock);
    });
    EXPECT_TRUE(CellShows(shot, 1, 1, "C-3", kBlock));
    EXPECT_TRUE(CursorCellShows(shot, 1, 2, "D-3", kBlock));
    EXPECT_TRUE(Shows(shot, ChannelX(1) + 33, 2, "81 ---00", kCursorBar)) << "the block is the note column";
    EXPECT_TRUE(CellShows(shot, 1, 3, "---00")) << "the block ends at row 2";
    const std::vector<uint32_t> markedByKeys = GridPixels(shot);

    // Copy, then paste on channel 2 from row 1: Tab drops the mark and goes to channel 2, Up to row 1. The
    // note column carries instrument and octave, not the volume.
    ASSERT_TRUE(tracker.key("ctrl+c Tab Up ctrl+v"));
    shot = WaitFor(tracker, [](const Screenshot& s) {
        return CursorCellShows(s, 2, 1, "C-301", kCursorBar) && CellShows(s, 2, 2, "D-301");
    });
    EXPECT_TRUE(CursorCellShows(shot, 2, 1, "C-301", kCursorBar));
    EXPECT_TRUE(CellShows(shot, 2, 2, "D-301"));
    EXPECT_TRUE(CellShows(shot, 1, 2, "D-381")) << "the copied rows stay, no longer marked";

    // Ctrl+Up transposes the note at the cursor a semitone; undo and redo step over it, the status naming it.
    ASSERT_TRUE(tracker.key("ctrl+Up"));
    shot = WaitFor(tracker, [](const Screenshot& s) { return CursorCellShows(s, 2, 1, "C#301", kCursorBar); });
    EXPECT_TRUE(CursorCellShows(shot, 2, 1, "C#301", kCursorBar));
    ASSERT_TRUE(tracker.key("ctrl+z"));
    shot = WaitFor(tracker, [](const Screenshot& s) { return StatusShows(s, "Undo Transpose"); });
    EXPECT_TRUE(StatusShows(shot, "Undo Transpose"));
    EXPECT_TRUE(CursorCellShows(shot, 2, 1, "C-301", kCursorBar));
    ASSERT_TRUE(tracker.key("ctrl+z"));
    shot = WaitFor(tracker, [](const Screenshot& s) { return StatusShows(s, "Undo Paste"); });
    EXPECT_TRUE(CursorCellShows(shot, 2, 1, "---00", kCursorBar));
    EXPECT_TRUE(CellShows(shot, 2, 2, "---00"));
    EXPECT_TRUE(CellShows(shot, 1, 1, "C-381", kCursorBar)) << "undo of the paste keeps the notes before it";
    ASSERT_TRUE(tracker.key("ctrl+y ctrl+y"));
    shot = WaitFor(tracker, [](const Screenshot& s) { return StatusShows(s, "Redo Transpose"); });
    EXPECT_TRUE(CursorCellShows(shot, 2, 1, "C#301", kCursorBar));
    EXPECT_TRUE(CellShows(shot, 2, 2, "D-301"));

    // A drag from channel 1's row 1 to its row 2 marks the block Shift+Down marked, the cursor ending on
    // row 2 as it did: channel 1's part of the grid is the same, pixel for pixel (channel 2 has the paste
    // and the transposition made since).
    ASSERT_TRUE(tracker.drag(ChannelX(1) + 5, RowY(1) + 8, ChannelX(1) + 5, RowY(2) + 8));
    shot = WaitFor(tracker, [](const Screenshot& s) { return CursorCellShows(s, 1, 2, "D-3", kBlock); });
    EXPECT_TRUE(CellShows(shot, 1, 1, "C-3", kBlock));
    const std::vector<uint32_t> markedByDrag = GridPixels(shot);
    ASSERT_EQ(markedByDrag.size(), markedByKeys.size());
    int differences = 0;
    for (size_t i = 0; i < markedByDrag.size(); ++i) {
        const int x = static_cast<int>(i % 303);
        if (x < ChannelX(2) - 11 && markedByDrag[i] != markedByKeys[i]) ++differences;
    }
    EXPECT_EQ(differences, 0) << "pixels of channel 1 that differ between the drag and Shift+Down";
    tracker.requestClose();
}
