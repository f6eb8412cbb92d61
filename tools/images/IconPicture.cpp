// The program's icon: the cell font's "V" with a shadow, on a bevelled tile of the window's purple.
#include <algorithm>
#include <cstdint>

#include "app/screen/Palette.h"
#include "tools/images/Images.h"

namespace {

constexpr Rgb Bytes(const Colour& c) {
    return {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)};
}

// The tile is the window's background with the spinner buttons' bevel; the letter is the buttons' arrow
// colour, and its shadow the colour of the cursor marks.
constexpr Rgb kTileFace = Bytes(kBackgroundColour);
constexpr Rgb kLetterShadow = Bytes(kMarksColour);

constexpr int kLetterCode = 'V';
constexpr int kLetterTop = 2;  // capitals use glyph rows 2..9
constexpr int kLetterRows = 8;

}  // namespace

int IconBevel(int size) { return std::max(1, size / 16); }

// The letter with its shadow is nine squares across (eight columns and the shadow's offset) and fills about
// three quarters of the icon: 16 px gets squares of 1 pixel, 24 px of 2, 256 px of 21.
// The letter with its shadow is nine squares across (eight columns and the shadow's offset) and fills about
// three quarters of the icon: 16 px gets squares of 1 pixel, 24 px of 2, 256 px of 21.
int IconLetterScale(int size) { return std::max(1, size * 3 / 4 / (kGlyphColumns + 1)); }

Picture MakeIconPicture(int size) {
    Picture picture(size, size);
    const int bevel = IconBevel(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The corners are cut by a bevel's width each way, as the buttons' corner pixels are.
            const bool cornerColumn = x < bevel || x >= size - bevel;
            const bool cornerRow = y < bevel || y >= size - bevel;
            if (cornerColumn && cornerRow) continue;
            Rgb colour = kTileFace;
            if (y < bevel || x < bevel) {
                colour = kButtonHighlight;
            } else if (y >= size - bevel || x >= size - bevel) {
                colour = kButtonShadow;
            }
            picture.set(x, y, colour.r, colour.g, colour.b);
        }
    }

    // The letter and its shadow, one glyph pixel a whole square of scale × scale, centred with the shadow
    // one square right and down; the letter is drawn last, over its shadow.
    const int scale = IconLetterScale(size);
    const int left = (size - (kGlyphColumns + 1) * scale) / 2;
    const int top = (size - (kLetterRows + 1) * scale) / 2;
    for (const int offset : {scale, 0}) {
        const Rgb colour = offset == 0 ? kButtonArrow : kLetterShadow;
        for (int row = 0; row < kLetterRows; ++row) {
            for (int column = 0; column < kGlyphColumns; ++column) {
                if (!GlyphPixel(kLetterCode, column, kLetterTop + row)) continue;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        picture.set(left + offset + column * scale + dx, top + offset + row * scale + dy, colour.r,
                                    colour.g, colour.b);
                    }
                }
            }
        }
    }
    return picture;
}
