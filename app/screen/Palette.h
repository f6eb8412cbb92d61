// The screen's colours, as red, green, blue on a 0..255 scale (the renderer truncates each to a byte).
#pragma once

#include "platform/Graphics.h"

struct Colour {
    float r, g, b;
};

constexpr Colour kBackgroundColour{86, 60, 106};     // window background, grid divider
constexpr Colour kHeaderColour{38, 38, 38};          // strip behind the column titles and status line
constexpr Colour kBlackColour{0, 0, 0};              // grid area, text boxes
constexpr Colour kOrderHighlightColour{71, 53, 85};  // current order-list line
constexpr Colour kTextColour{148, 144, 164};         // labels, values, grid lines, song name
constexpr Colour kDimTextColour{128, 128, 128};      // instrument name, column titles
constexpr Colour kCursorBarColour{82, 72, 74};       // the cursor line while editing
constexpr Colour kMarksColour{143, 31, 87};          // cursor and text-entry marks
constexpr Colour kBlockColour{58, 48, 104};          // behind the marked block of the grid
constexpr Colour kWhiteColour{255, 255, 255};        // images drawn untinted
// The status line is the marks colour brightened by a fifth: 171.6, 37.2, 104.4.
constexpr Colour kStatusColour{kMarksColour.r * 1.2f, kMarksColour.g * 1.2f, kMarksColour.b * 1.2f};
// Every fourth grid line is the text colour darkened: 113.84615, 110.76923, 126.15385.
constexpr Colour kBeatRowColour{kTextColour.r / 1.3f, kTextColour.g / 1.3f, kTextColour.b / 1.3f};

inline void SetColour(Painter& painter, const Colour& colour) { painter.SetDrawColor(colour.r, colour.g, colour.b); }

// A level meter L pixels high.
inline Colour MeterColour(int level) {
    const float l = static_cast<float>(level);
    return {79 + l, 95 - l, 151 - l};
}
