// The fixed-cell bitmap font: 96 glyphs for the codes 32..127 in one row of one image.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/Graphics.h"

class c_Glyph {
public:
    int page = 0;
    int id = 0;
    int x = 0, y = 0;
    int width = 0, height = 0;
    int advance = 0;
    int xOffset = 0, yOffset = 0;
};

class c_Font {
public:
    std::vector<std::shared_ptr<c_Image>> pages;
    int pageCount = 0;
    int firstChar = 32;
    float height = 0;
    std::map<int, c_Glyph> glyphs;
};

// Loads and cuts a font image; none when the image cannot be loaded.
std::shared_ptr<c_Font> LoadCellFont(const String& path, bool padded);

// Makes the font current; none selects the fallback font, loading it the first time.
void SetFont(std::shared_ptr<c_Font> font);

// Draws the text with the current font, the first cell's top-left at (x, y).
void DrawText(std::u16string_view text, int x, int y);
