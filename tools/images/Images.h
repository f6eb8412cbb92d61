// The image generator's pieces: the cell font's glyphs and the pictures it writes.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kGlyphColumns = 8;  // drawn columns of a glyph; the cell adds one empty column left, two right
constexpr int kGlyphRows = 12;
constexpr int kFontCellWidth = 11;
constexpr int kFontCellHeight = 12;
constexpr int kFontCells = 96;  // codes 32..127
constexpr int kBlockCode = 91;  // "[": a solid block filling its whole cell

// True where glyph `code` (32..127) has a pixel at column 0..7, row 0..11.
bool GlyphPixel(int code, int column, int row);

// An RGBA picture, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

// A colour of the pictures, red, green, blue.
struct Rgb {
    uint8_t r, g, b;
};

// The spinner buttons' colours; the icon's tile and letter share them.
constexpr Rgb kButtonFace{112, 86, 138};
constexpr Rgb kButtonHighlight{170, 150, 194};
constexpr Rgb kButtonShadow{50, 34, 64};
constexpr Rgb kButtonArrow{238, 234, 246};

// The font as 96 cells in one row, white glyphs on transparent. With a border of 1 each cell grows by two
// pixels both ways and the glyph sits inside a transparent one-pixel frame.
Picture MakeFontPicture(int border);

// The spinner arrows: a 16-pixel decrement half pointing left, then an increment half pointing right.
Picture MakeButtonPicture();

// The program's icon, size × size pixels: the cell font's "V" on a bevelled purple tile. The tile's bevel is
// IconBevel(size) pixels wide and each glyph pixel of the letter a square of IconLetterScale(size) pixels, so
// every size is drawn crisp, without smoothing.
Picture MakeIconPicture(int size);
int IconBevel(int size);
int IconLetterScale(int size);
