// Checks of the real program's screen in screenshots: the palette, glyphs compared with the font image
// pixel by pixel, and waiting for a frame that shows something.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/TrackerProcess.h"

namespace screen_check {

constexpr uint32_t kBackground = 0x563C6A;
constexpr uint32_t kHeaderBar = 0x262626;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kOrderHighlight = 0x473555;
constexpr uint32_t kText = 0x9490A4;
constexpr uint32_t kBeatRow = 0x716E7E;  // 113.8, 110.8, 126.2 truncated
constexpr uint32_t kDimText = 0x808080;
constexpr uint32_t kStatus = 0xAB2568;  // 171.6, 37.2, 104.4 truncated
constexpr uint32_t kMarks = 0x8F1F57;
constexpr uint32_t kMeterFloor = 0x515D95;  // 79 + 2, 95 − 2, 151 − 2

// Where the status text starts; its first pixel row lies above the window.
constexpr int kStatusX = 473;
constexpr int kStatusY = -1;

// The program's font image, to know which pixels of a cell are ink.
class FontImage {
public:
    explicit FontImage(const std::string& path);
    bool loaded() const { return !rgba_.empty(); }
    bool ink(char c, int x, int y) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
};

// The font the test build generated.
const FontImage& ProgramFont();

std::string Hex(uint32_t colour);

// Every pixel of every cell of `text` at (x, y): the ink colour where the glyph has ink, the paper elsewhere.
// Rows above the window are skipped.
::testing::AssertionResult TextDrawn(const Screenshot& shot, const FontImage& font, const std::string& text, int x,
                                     int y, uint32_t ink, uint32_t paper);

// The glyphs of `text` at (x, y) in `ink`, whatever lies behind them: every ink pixel in the ink colour, no
// other pixel in it. For text on the cursor bar, the cursor's block or a marked block.
::testing::AssertionResult InkDrawn(const Screenshot& shot, const FontImage& font, const std::string& text, int x,
                                    int y, uint32_t ink);

// The status line shows exactly this text (in its cells; longer earlier texts are not looked at).
::testing::AssertionResult StatusShows(const Screenshot& shot, const std::string& text);

::testing::AssertionResult AreaIs(const Screenshot& shot, int x, int y, int width, int height, uint32_t colour);

// Screenshots until the condition holds; the last one either way.
Screenshot WaitForScreen(TrackerProcess& tracker, const std::function<bool(const Screenshot&)>& ready,
                         double timeoutSeconds = 15);

bool BackgroundShown(const Screenshot& shot);

// The cursor's block (the marks colour behind the character) lies in channel 1's note cell of grid line
// `line` (0 is the top line; the grid does not scroll while the song stands still).
bool CursorOnLine(const Screenshot& shot, int line);

// Types `text` into the text box that has the keyboard, whose line starts at `y`, one character at a time:
// each is seen on the screen (the box's line, x < 320, changed) before the next is sent, so a failure names
// the character that did not arrive. For the song name box, y is 441.
::testing::AssertionResult TypeIntoBox(TrackerProcess& tracker, const std::string& text, int y = 441);

// Whether the song name box is being typed into: its cursor block (the marks colour) shows in its line.
bool NameEntryOpen(const Screenshot& shot);

// Waits until the status line says "Editing..." and the cursor stands on grid line `line`: the keys that
// start editing and move the cursor were handled, so a note typed next lands on that line.
::testing::AssertionResult WaitForEditingOnLine(TrackerProcess& tracker, int line, double timeoutSeconds = 10);

}  // namespace screen_check
