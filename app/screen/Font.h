// The fixed-cell bitmap font: 96 glyphs for the codes 32..127 in one row of one image.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/Graphics.h"

class Glyph {
public:
    int page = 0;      // index into the font's pages
    int id = 0;        // the character code
    int x = 0, y = 0;  // top-left of the glyph's rectangle in the page image
    int width = 0, height = 0;
    int advance = 0;               // pen movement to the right after the glyph
    int xOffset = 0, yOffset = 0;  // drawn rectangle relative to the pen; 0 in a fixed-cell font
};

constexpr int kFontFirstChar = 32;
constexpr int kFontCellCount = 96;  // codes 32..127

class CellFont {
public:
    std::vector<std::shared_ptr<Image>> pages;
    int pageCount = 0;
    int firstChar = 32;
    float height = 0;
    std::map<int, Glyph> glyphs;
};

// Loads a font image through the device (with image flags 0) and cuts it into 96 cells of width (image width div 96)
// and the image's height; a padded font leaves a one-pixel border around every cell. None when the image cannot be
// loaded, or is too narrow or too low to hold a glyph of at least one pixel in every cell.
std::shared_ptr<CellFont> LoadCellFont(GraphicsDevice* device, const String& path, bool padded);

// Draws the text with the font, the first cell's top-left at (x, y). Code units without a glyph are skipped
// and do not move the pen. Draws nothing without a font.
void DrawText(Painter& painter, const CellFont* font, std::u16string_view text, int x, int y);
