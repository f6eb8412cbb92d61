// The pictures of the font images and the button image.
#include <cstdlib>

#include "tools/images/Images.h"

Picture MakeFontPicture(int border) {
    const int cellWidth = kFontCellWidth + 2 * border;
    const int cellHeight = kFontCellHeight + 2 * border;
    Picture picture(cellWidth * kFontCells, cellHeight);
    for (int i = 0; i < kFontCells; ++i) {
        const int code = 32 + i;
        const int left = cellWidth * i + border;
        const int top = border;
        for (int y = 0; y < kFontCellHeight; ++y) {
            for (int x = 0; x < kFontCellWidth; ++x) {
                const bool ink = code == kBlockCode || GlyphPixel(code, x - 1, y);
                if (ink) picture.set(left + x, top + y, 255, 255, 255);
            }
        }
    }
    return picture;
}

namespace {

constexpr int kHalfWidth = 16;
constexpr int kButtonHeight = 12;

// One half, drawn as the decrement half; the increment half is its mirror image.
bool HalfPixel(int x, int y, Rgb& colour) {
    const bool corner = (x == 1 || x == 14) && (y == 0 || y == kButtonHeight - 1);
    if (x < 1 || x > 14 || corner) return false;
    if (y == 0 || x == 1) {
        colour = kButtonHighlight;
    } else if (y == kButtonHeight - 1 || x == 14) {
        colour = kButtonShadow;
    } else {
        colour = kButtonFace;
    }
    // A triangle pointing left: its tip on rows 5 and 6 at x = 6, its base at x = 9 on rows 2..9.
    const int distance = y < 6 ? 5 - y : y - 6;  // rows away from the middle pair
    if (y >= 2 && y <= 9 && x >= 6 + distance && x <= 9) colour = kButtonArrow;
    return true;
}

}  // namespace

Picture MakeButtonPicture() {
    Picture picture(2 * kHalfWidth, kButtonHeight);
    for (int y = 0; y < kButtonHeight; ++y) {
        for (int x = 0; x < kHalfWidth; ++x) {
            Rgb colour{};
            if (HalfPixel(x, y, colour)) {
                picture.set(x, y, colour.r, colour.g, colour.b);
                picture.set(2 * kHalfWidth - 1 - x, y, colour.r, colour.g, colour.b);
            }
        }
    }
    return picture;
}
