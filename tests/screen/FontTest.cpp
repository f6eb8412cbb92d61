#include <gtest/gtest.h>

#include "app/screen/Font.h"
#include "app/screen/Screen.h"
#include "tests/fakes/AppFixture.h"
#include "tests/fakes/RecordingGraphics.h"

namespace {

// Fonts loaded from a recording device and drawn through a painter over it; the tests about the screen's
// font make a tracker with the same device.
class FontTest : public AppTest {
protected:
    GraphicsDevice& TestGraphics() override { return device; }

    // The glyph draws of one DrawText call.
    std::vector<DrawOp> Draw(const CellFont* font, std::u16string_view text, int x, int y) {
        device.ops.clear();
        DrawText(painter, font, text, x, y);
        return device.OpsOf(DrawOp::Kind::SurfacePart);
    }
    const ScreenResources& resources() { return state().resources; }

    RecordingGraphics device;
    Painter painter{&device};
};

struct GeometryCase {
    int imageWidth, imageHeight;
    bool padded;
    int x, y, width, height, advance;  // the glyph of "A" (code 65)
};
constexpr GeometryCase kGeometryCases[] = {
    {1056, 12, false, 363, 0, 11, 12, 11},  // the program's font
    {1151, 12, false, 363, 0, 11, 12, 11},  // any width up to 96 × 12 − 1 still gives 11-pixel cells
    {768, 10, true, 265, 1, 6, 8, 6},       // 8-pixel padded cells
    {1248, 14, true, 430, 1, 11, 12, 11},   // the fallback font: 13-pixel padded cells
    {96, 1, false, 33, 0, 1, 1, 1},         // the smallest usable image
};

}  // namespace

TEST_F(FontTest, CutsNinetySixCellsInOneRowPaddedOrNot) {
    for (const auto& c : kGeometryCases) {
        device.AddImage(u"cell_font.png", c.imageWidth, c.imageHeight);
        auto font = LoadCellFont(&device, u"cell_font.png", c.padded);
        ASSERT_TRUE(font) << c.imageWidth;
        EXPECT_EQ(font->pageCount, 1);
        EXPECT_EQ(font->firstChar, 32);
        EXPECT_EQ(font->height, static_cast<float>(c.height)) << c.imageWidth;
        EXPECT_EQ(font->glyphs.size(), 96u);
        EXPECT_EQ(font->glyphs.count(31), 0u);
        EXPECT_EQ(font->glyphs.count(127), 1u);
        const Glyph& a = font->glyphs.at(65);
        EXPECT_EQ(a.id, 65);
        EXPECT_EQ(a.page, 0);
        EXPECT_EQ(a.x, c.x) << c.imageWidth;
        EXPECT_EQ(a.y, c.y) << c.imageWidth;
        EXPECT_EQ(a.width, c.width) << c.imageWidth;
        EXPECT_EQ(a.height, c.height) << c.imageWidth;
        EXPECT_EQ(a.advance, c.advance) << c.imageWidth;
        EXPECT_EQ(a.xOffset, 0);
        EXPECT_EQ(a.yOffset, 0);
    }
}

struct RefusedCase {
    int imageWidth, imageHeight;
    bool padded;
};
constexpr RefusedCase kRefusedCases[] = {
    {95, 12, false},                    // cells would be 0 pixels wide
    {1, 1, false},    {287, 12, true},  // 2-pixel cells leave nothing inside the border
    {1056, 2, true},                    // nothing inside the border vertically
    {1056, 0, false},
};

TEST_F(FontTest, RefusesMissingImagesAndImagesTooSmallToHoldAGlyph) {
    EXPECT_EQ(LoadCellFont(&device, u"absent.png", false), nullptr);
    for (const auto& c : kRefusedCases) {
        device.AddImage(u"small_font.png", c.imageWidth, c.imageHeight);
        EXPECT_EQ(LoadCellFont(&device, u"small_font.png", c.padded), nullptr) << c.imageWidth << "x" << c.imageHeight;
    }
    device.AddImage(u"small_font.png", 288, 12);
    EXPECT_NE(LoadCellFont(&device, u"small_font.png", true), nullptr) << "3-pixel padded cells hold 1-pixel glyphs";
}

TEST_F(FontTest, WithoutTheCellFontTheScreensTextFontIsTheFallbackLoadedOnce) {
    device.AddImage(u"tilu_font.png", 1248, 14);
    RunCreate();
    app().DrawScreen();
    app().DrawScreen();
    EXPECT_EQ(device.LoadsOf(u"tilu_font.png"), 1);
    ASSERT_TRUE(resources().TextFont());
    EXPECT_EQ(resources().TextFont(), resources().fallbackFont.get());
    EXPECT_EQ(resources().TextFont()->glyphs.at(65).x, 430);

    device.AddImage(u"tilufont.png", 1056, 12);
    ResetApp();
    RunCreate();
    EXPECT_EQ(resources().TextFont(), resources().cellFont.get());
    EXPECT_NE(resources().fallbackFont, resources().cellFont);
}

TEST_F(FontTest, WithoutAnyFontTheScreenHasNoTextFontAndTextDrawsNothing) {
    RunCreate();
    // Loading again tries the fallback again: a missing image is not remembered.
    LoadScreenResources(state().resources, &device);
    EXPECT_EQ(resources().TextFont(), nullptr);
    EXPECT_EQ(device.LoadsOf(u"tilu_font.png"), 2);
    EXPECT_TRUE(Draw(resources().TextFont(), u"play home", 520, 323).empty());
}

TEST_F(FontTest, DrawsEachCharacterFromItsCellAndAdvancesByTheGlyphWidth) {
    device.AddImage(u"tilufont.png", 1056, 12);
    auto font = LoadCellFont(&device, u"tilufont.png", false);
    painter.SetDrawColor(148, 144, 164);
    auto glyphs = Draw(font.get(), u"AB!", 10, 20);
    ASSERT_EQ(glyphs.size(), 3u);
    const float expected[3][2] = {{10, 363}, {21, 374}, {32, 11}};  // x on screen, x in the image
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(glyphs[i].x, expected[i][0]) << i;
        EXPECT_EQ(glyphs[i].y, 20) << i;
        EXPECT_EQ(glyphs[i].srcX, expected[i][1]) << i;
        EXPECT_EQ(glyphs[i].srcY, 0) << i;
        EXPECT_EQ(glyphs[i].srcW, 11) << i;
        EXPECT_EQ(glyphs[i].srcH, 12) << i;
        EXPECT_EQ(glyphs[i].r, 148);  // tinted by the current colour
        EXPECT_EQ(glyphs[i].b, 164);
    }
}

TEST_F(FontTest, PaddedGlyphsSkipTheirBorderAndAdvanceTwoPixelsLessThanTheCell) {
    device.AddImage(u"tilu_font.png", 768, 10);
    RunCreate();  // without the cell font the screen draws with the padded fallback
    auto glyphs = Draw(resources().TextFont(), u"AA", 0, 0);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].srcX, 265);
    EXPECT_EQ(glyphs[0].srcY, 1);
    EXPECT_EQ(glyphs[0].srcW, 6);
    EXPECT_EQ(glyphs[0].srcH, 8);
    EXPECT_EQ(glyphs[1].x, 6);
}

struct ClosingUpCase {
    std::u16string text;
    std::u16string shown;
};

TEST_F(FontTest, CharactersWithoutAGlyphAreSkippedAndTheRestClosesUp) {
    device.AddImage(u"tilufont.png", 1056, 12);
    auto font = LoadCellFont(&device, u"tilufont.png", false);
    const ClosingUpCase cases[] = {
        {u"", u""},
        {u"Grüße", u"Gre"},
        {u"äöü", u""},
        {u"a\tb\nc\x7f", u"abc\x7f"},  // control codes vanish; 127 has a cell
        {std::u16string(u"x\0y", 3), u"xy"},
    };
    for (const auto& c : cases) {
        device.ops.clear();
        DrawText(painter, font.get(), c.text, 0, 0);
        auto runs = device.TextRuns();
        if (c.shown.empty()) {
            EXPECT_TRUE(runs.empty());
            continue;
        }
        ASSERT_EQ(runs.size(), 1u) << "no gap where a character was skipped";
        EXPECT_EQ(runs[0].text, c.shown);
    }
}
