// Font loading and text drawing.
#include "app/screen/Font.h"

// Cuts one row of equal cells from the image. For example, a padded 960×16 image gives cellWidth
// 10 and glyphs of 8×14. The glyph for code 33 starts at x = 1 + 10 = 11, y = 1.
std::shared_ptr<CellFont> LoadCellFont(GraphicsDevice* device, const String& path, bool padded) {
    auto image = LoadImageFile(device, path, 0);
    if (!image) return nullptr;
    const int border = padded ? 1 : 0;
    // Integer division drops any leftover pixels at the right edge; they belong to no cell.
    const int cellWidth = image->width / kFontCellCount;
    const int cellHeight = image->height;
    // An image narrower than 96 cells of one pixel (plus borders) cannot be cut: the caller falls back.
    if (cellWidth - 2 * border < 1 || cellHeight - 2 * border < 1) return nullptr;

    auto font = std::make_shared<CellFont>();
    font->pages.push_back(image);
    font->pageCount = 1;
    font->firstChar = kFontFirstChar;
    // Height excludes the border, so it matches each glyph's height.
    font->height = static_cast<float>(cellHeight - 2 * border);
    for (int i = 0; i < kFontCellCount; ++i) {
        Glyph glyph;
        glyph.page = 0;
        glyph.id = kFontFirstChar + i;
        glyph.x = border + cellWidth * i;
        glyph.y = border;
        glyph.width = cellWidth - 2 * border;
        glyph.height = cellHeight - 2 * border;
        // The advance equals the glyph's width, so border pixels add no spacing between drawn
        // glyphs.
        glyph.advance = cellWidth - 2 * border;
        // Ids run from 32 to 127 without repeats, so every emplace inserts.
        font->glyphs.emplace(glyph.id, glyph);
    }
    return font;
}

void DrawText(Painter& painter, const CellFont* font, std::u16string_view text, int x, int y) {
    if (!font) return;
    int penX = x;
    // Each UTF-16 code unit is looked up on its own.
    for (char16_t code : text) {
        auto found = font->glyphs.find(code);
        if (found == font->glyphs.end()) continue;
        const Glyph& glyph = found->second;
        // A glyph naming a page the font lacks is skipped and leaves the pen where it was.
        if (glyph.page < 0 || static_cast<size_t>(glyph.page) >= font->pages.size()) continue;
        const Image& page = *font->pages[static_cast<size_t>(glyph.page)];
        // The offsets are 0 for fonts from LoadCellFont, so the cell's top-left goes to the pen
        // position.
        painter.DrawImagePart(page, static_cast<float>(penX + glyph.xOffset) - page.handleX,
                              static_cast<float>(y + glyph.yOffset) - page.handleY, glyph.x, glyph.y, glyph.width,
                              glyph.height);
        penX += glyph.advance;
    }
}
