// The program's icon at every installed size: crisp (each pixel opaque or clear), the cell font's "V" scaled
// by a whole factor, centred on the tile and large enough to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "tools/images/Images.h"

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};  // those share/icons/hicolor gets

bool IsLetter(const Picture& p, int x, int y) {
    const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
    return px[0] == kButtonArrow.r && px[1] == kButtonArrow.g && px[2] == kButtonArrow.b && px[3] == 255;
}

uint8_t Alpha(const Picture& p, int x, int y) { return p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3]; }

TEST(IconPicture, EveryPixelIsOpaqueOrClearWithClearCornersOnly) {
    for (const int size : kIconSizes) {
        const Picture icon = MakeIconPicture(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        const int bevel = IconBevel(size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const bool corner = (x < bevel || x >= size - bevel) && (y < bevel || y >= size - bevel);
                EXPECT_EQ(Alpha(icon, x, y), corner ? 0 : 255) << size << " px at " << x << "," << y;
            }
        }
    }
}

TEST(IconPicture, TheLetterIsTheFontsVScaledByAWholeFactorAndCentred) {
    for (const int size : kIconSizes) {
        const Picture icon = MakeIconPicture(size);
        // The letter's bounds.
        int left = size, right = -1, top = size, bottom = -1;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (!IsLetter(icon, x, y)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        const int scale = IconLetterScale(size);
        ASSERT_EQ(right - left + 1, kGlyphColumns * scale) << size;
        ASSERT_EQ(bottom - top + 1, 8 * scale) << size << ": capitals fill glyph rows 2..9";
        // Every glyph pixel is a whole square of scale × scale; nothing of the letter lies between them.
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                EXPECT_EQ(IsLetter(icon, x, y), GlyphPixel('V', (x - left) / scale, 2 + (y - top) / scale))
                    << size << " px at " << x << "," << y;
            }
        }
        // Centred with its shadow one square right and down, and at least half the icon high.
        EXPECT_LE(std::abs(left - (size - 1 - right - scale)), 1) << size;
        EXPECT_LE(std::abs(top - (size - 1 - bottom - scale)), 1) << size;
        EXPECT_GE(2 * (bottom - top + 1), size) << size;
        EXPECT_GE(left, IconBevel(size)) << size << ": the letter stays inside the bevel";
    }
}

}  // namespace
