// Where every control of the main screen lies. Update hit-tests with these and Render draws with them, so
// the spot a user clicks and the spot they see are the same.
#pragma once

#include <array>

#include "app/core/Clicks.h"

// Channel on/off buttons of channels 1..4 (F5..F8), below the grid.
constexpr std::array<Rect, 4> kChannelButtons = {
    {{44, 410, 98, 426}, {110, 410, 164, 426}, {176, 410, 230, 426}, {242, 410, 296, 426}}};

// The two halves of the "Layout " field; x = 570 lies in neither.
constexpr Rect kLayoutLeftHalf{516, 442, 570, 458};
constexpr Rect kLayoutRightHalf{570, 442, 624, 458};

// The words of "edit undo" and the buttons under them.
constexpr Rect kEditButton{516, 338, 570, 354};
constexpr Rect kUndoButton{570, 338, 624, 354};

// Buttons tested with ButtonClicked, by their drawing position.
constexpr Point kPlayButton{516, 318};  // "play" ("stop" while playing)
constexpr Point kHomeButton{570, 318};
constexpr Point kCopyButtonLeft{516, 359};
constexpr Point kCopyButtonRight{570, 359};
constexpr Point kPasteButtonLeft{516, 379};
constexpr Point kPasteButtonRight{570, 379};
constexpr Point kLoadButton{387, 440};
constexpr Point kSaveButton{441, 440};

// Text boxes.
constexpr Rect kSongNameBox{0, 443, 380, 457};
constexpr Rect kInstrumentNameBox{396, 122, 776, 136};

// Spinners, by the top-left of their arrow image (two 16-pixel halves).
constexpr Point kOctaveSpinner{473, 360};
constexpr Point kSpeedSpinner{473, 372};
constexpr Point kLengthSpinner{473, 384};
constexpr Point kInstrumentSpinner{561, 144};
constexpr Point kWavSpinner{561, 168};
constexpr Point kPwmSpinner{561, 180};
constexpr Point kSwpSpinner{561, 192};
constexpr Point kEnvSpinner{561, 204};
constexpr Point kE2pSpinner{561, 216};
constexpr Point kArp1Spinner{561, 228};
constexpr Point kArp2Spinner{593, 228};
constexpr Point kSpdSpinner{561, 240};
constexpr Point kAmtSpinner{561, 252};
constexpr Point kOrderEntrySpinner{385, 12};

// What Render draws, and where. Text positions are the top-left of a string's first character cell; every
// cell is 11 pixels wide and text lines are 12 pixels apart.
constexpr int kCellWidth = 11;
constexpr int kLineHeight = 12;

struct FillArea {
    int x, y, width, height;  // a negative height extends upwards from y
};

constexpr FillArea kWholeWindow{0, 0, 640, 475};
constexpr FillArea kHeaderBar{2, 0, 640, 14};
constexpr FillArea kGridArea{2, 14, 380, 385};        // grid and order list
constexpr FillArea kGridDivider{303, 14, 2, 387};     // between the grid and the order list
constexpr FillArea kOrderHighlight{305, 14, 77, 12};  // the order list's top line: the current position
constexpr FillArea kInstrumentNameFill{394, 122, 236, 18};
constexpr FillArea kSongNameFill{4, 440, 385, 18};

// Header line: column titles and the status line share one text row.
constexpr Point kHeaderText{0, -1};
constexpr int kStatusCell = 43;  // the status text begins in this cell, right after "Status: "

// Command labels above the click areas of the buttons.
constexpr Point kLoadSaveLabel{391, 441};
constexpr Point kPlayLabel{520, 323};
constexpr Point kEditUndoLabel{520, 343};
constexpr Point kCopyLabel{520, 363};
constexpr Point kPasteLabel{520, 383};
constexpr Point kLayoutLabelText{520, 440};

// Block-letter logo (five rows), its caption and the instrument name.
constexpr Point kLogoTopLeft{425, 40};
constexpr Point kDescriptionLabel{442, 106};
constexpr Point kInstrumentNameText{396, 123};
constexpr int kInstrumentNameMarkX = 385;  // + 11 × name length: the block lands right after the name

// Instrument panel and global values: each line is drawn at this x on the row of its spinner.
constexpr int kPanelTextX = 385;

// Pattern grid: 32 lines from y = 12; the order list from cell 27; the cursor bar spans the grid's width.
constexpr int kGridLines = 32;
constexpr int kGridTopY = 12;
constexpr int kOrderListX = 297;
constexpr int kCursorBarWidth = 303;

// Channel on/off row under the grid and the song name inside its box.
constexpr Point kOnOffRow{0, 408};
constexpr Point kSongNameText{0, 441};

// Level meters: bars 16 pixels wide standing on y = 348, one per channel.
constexpr std::array<int, 4> kMeterX = {407, 429, 451, 473};
constexpr int kMeterBaseY = 348;
constexpr int kMeterWidth = 16;
