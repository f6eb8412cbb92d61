// Where every control of the main screen lies. Update hit-tests with these and Render draws with them, so
// the spot a user clicks and the spot they see are the same.
#pragma once

#include <array>

#include "app/core/Clicks.h"

struct Point {
    int x, y;
};

// Channel on/off buttons of channels 1..4 (F5..F8), below the grid.
constexpr std::array<Rect, 4> kChannelButtons = {{
    {44, 410, 98, 426}, {110, 410, 164, 426}, {176, 410, 230, 426}, {242, 410, 296, 426}}};

// The two halves of the "Layout " field; x = 570 lies in neither.
constexpr Rect kLayoutLeftHalf{516, 442, 570, 458};
constexpr Rect kLayoutRightHalf{570, 442, 624, 458};

// The words of "edit undo" and the buttons under them.
constexpr Rect kEditButton{516, 338, 570, 354};
constexpr Rect kUndoButton{570, 338, 624, 354};

// Buttons tested with HitButton, by their drawing position.
constexpr Point kPlayButton{516, 318};   // "play" ("stop" while playing)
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
