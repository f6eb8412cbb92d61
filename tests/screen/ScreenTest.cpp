/*
 * Checks a whole ScreenTest frame: every label, value and title with its position and colour, the
 * block-letter logo, the rectangles in their drawing order, and how the transport mode, text
 * entry, instrument fields and resources change what is drawn. Each test sets state on the editor,
 * transport, song or player, calls Render once, and reads the recorded text runs, rectangles and
 * image draws back from the device. The checks compare positions exactly and compare colours
 * through SameColour with a tolerance of 0.001 on each channel.
 */
#include <string>

#include "app/core/Layout.h"
#include "tests/screen/ScreenFixture.h"

namespace {

struct TextCase {
    std::u16string text;
    float x, y;
    Rgb colour;
};

// The header label "POS CHN1  CHN2  CHN3  CHN4  POS ## Status: " is 43 characters long. The status
// run is drawn at the same origin, padded with 43 spaces so that its text starts right after the
// label.
const std::u16string kStatusPad(43, u' ');

struct RectCase {
    float x, y, w, h;
    Rgb colour;
};

// Keeps the rectangles in the order they were drawn, so a comparison against an expected list also
// checks that order.
std::vector<RectCase> Rects(const RecordingGraphics& device) {
    std::vector<RectCase> rects;
    for (const auto& op : device.OpsOf(DrawOp::Kind::Rect)) {
        rects.push_back({op.x, op.y, op.w, op.h, {op.r, op.g, op.b}});
    }
    return rects;
}

void ExpectRects(const std::vector<RectCase>& actual, const std::vector<RectCase>& expected) {
    // Stops at a size mismatch, so the indexing below never reads past either list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& a = actual[i];
        const auto& e = expected[i];
        EXPECT_EQ(a.x, e.x) << i;
        EXPECT_EQ(a.y, e.y) << i;
        EXPECT_EQ(a.w, e.w) << i;
        EXPECT_EQ(a.h, e.h) << i;
        EXPECT_TRUE(SameColour(a.colour.r, a.colour.g, a.colour.b, e.colour)) << i;
    }
}

// The rectangles of a fresh screen in Standby: background, header, grid area, divider, order highlight, the
// two name boxes, then the four meters at their 2-pixel floor.
const std::vector<RectCase> kFreshRects = {
    {0, 0, 640, 475, Paint::Background},  {2, 0, 640, 14, Paint::HeaderBar},        {2, 14, 380, 385, Paint::Black},
    {303, 14, 2, 387, Paint::Background}, {305, 14, 77, 12, Paint::OrderHighlight}, {394, 122, 236, 18, Paint::Black},
    {4, 440, 385, 18, Paint::Black},      {407, 348, 16, -2, {81, 93, 149}},        {429, 348, 16, -2, {81, 93, 149}},
    {451, 348, 16, -2, {81, 93, 149}},    {473, 348, 16, -2, {81, 93, 149}},
};

}  // namespace

TEST_F(ScreenTest, FreshSongShowsEveryLabelValueAndTitleInItsColour) {
    Render();
    const std::vector<TextCase> cases = {
        {u"load save", 391, 441, Paint::Text},
        {u"play home", 520, 323, Paint::Text},
        {u"edit undo", 520, 343, Paint::Text},
        {u"copytrack", 520, 363, Paint::Text},
        {u"pastetrck", 520, 383, Paint::Text},
        {u"Description:", 442, 106, Paint::Text},
        {u"POS CHN1  CHN2  CHN3  CHN4  POS ## Status: ", 0, -1, Paint::DimText},
        {kStatusPad + u"Standby...", 0, -1, Paint::Status},
        {u"  INSTRUMENT:01", 385, 144, Paint::Text},
        {u"         WAV:00", 385, 168, Paint::Text},
        {u"         PWM:00", 385, 180, Paint::Text},
        {u"         SWP:00", 385, 192, Paint::Text},
        {u"         ENV:00", 385, 204, Paint::Text},
        {u"         E2P:00", 385, 216, Paint::Text},
        {u"         ARP:00", 385, 228, Paint::Text},
        {u"         SPD:00", 385, 240, Paint::Text},
        {u"         AMT:00", 385, 252, Paint::Text},
        {u" OCT:02", 385, 360, Paint::Text},
        {u" SPD:04", 385, 372, Paint::Text},
        {u" Len:01", 385, 384, Paint::Text},
        {u"Layout DE", 520, 440, Paint::Text},
        {u"    on    on    on    on  ", 0, 408, Paint::Text},
        {u" ", 0, 441, Paint::Text},    // the empty song name
        {u" [", 33, 12, Paint::Marks},  // the grid cursor on channel 1's note of line 1
        {u"00: ---00 ---00 ---00 ---00", 0, 12, Paint::BeatRow},
        {u"01: ---00 ---00 ---00 ---00", 0, 24, Paint::Text},
        {u" 00: 00", 297, 12, Paint::Text},
    };
    for (const auto& c : cases) EXPECT_TRUE(HasText(c.text, c.x, c.y, c.colour)) << EncodeUtf8(c.text);
}

TEST_F(ScreenTest, LogoIsFiveRowsOfFourBlockLettersWithEmptyColumnsBetween) {
    Render();
    for (int row = 0; row < 5; ++row) {
        // The logo rows start at y = 40 and are 12 pixels apart.
        auto run = device.RunAt(425, static_cast<float>(40 + 12 * row));
        ASSERT_TRUE(run) << row;
        // The 15 cells form four letters three cells wide, with single empty columns at cells 3, 7
        // and 11.
        ASSERT_EQ(run->text.size(), 15u) << row;
        EXPECT_TRUE(SameColour(run->r, run->g, run->b, Paint::Text));
        for (size_t cell = 0; cell < 15; ++cell) {
            const char16_t c = run->text[cell];
            EXPECT_TRUE(c == u'[' || c == u' ') << row << "," << cell;
            if (cell % 4 == 3) {
                EXPECT_EQ(c, u' ') << "gap column " << cell << " of row " << row;
            }
        }
        for (size_t letter = 0; letter < 4; ++letter) {
            // Each letter must show at least one block in every row.
            EXPECT_NE(run->text.substr(4 * letter, 3), u"   ") << "letter " << letter << " has a block in row " << row;
        }
    }
}

// The first operation clears the screen to black, and the rectangles then match kFreshRects in
// order. The meter colour {81, 93, 149} is the meter rule at the 2-pixel floor: 79 + 2, 95 − 2 and
// 151 − 2.
TEST_F(ScreenTest, FreshScreenClearsThenFillsItsRectanglesInOrder) {
    Render();
    ASSERT_FALSE(device.ops.empty());
    EXPECT_EQ(device.ops.front().kind, DrawOp::Kind::Clear);
    EXPECT_TRUE(SameColour(device.ops.front().r, device.ops.front().g, device.ops.front().b, Paint::Black));
    ExpectRects(Rects(device), kFreshRects);
}

struct ModeCase {
    TransportMode mode;
    const char16_t* label;
    bool cursorBar;
};
constexpr ModeCase kModeCases[] = {
    {TransportMode::Editing, u"play home", true},
    {TransportMode::Playing, u"stop home", false},
    {TransportMode::Standby, u"play home", false},
};

TEST_F(ScreenTest, PlayLabelAndCursorBarFollowTheTransportMode) {
    editor().cursorLine = 32;
    editor().cursorColumn = 2;
    for (const auto& c : kModeCases) {
        transport().mode = c.mode;
        Render();
        EXPECT_TRUE(HasText(c.label, 520, 323, Paint::Text)) << static_cast<int>(c.mode);
        bool bar = false;
        for (const auto& rect : Rects(device)) {
            if (rect.x == 0 && rect.y == 386 && rect.w == 303 && rect.h == 12 &&
                SameColour(rect.colour.r, rect.colour.g, rect.colour.b, Paint::CursorBar)) {
                bar = true;
            }
        }
        // Only Editing draws the bar; only Playing changes the label to "stop home".
        EXPECT_EQ(bar, c.cursorBar) << static_cast<int>(c.mode);
        EXPECT_TRUE(HasText(u" [", 66, 384, Paint::Marks)) << "the cursor mark shows in every mode";
    }
}

struct MarkCase {
    bool songNameEntry, instrumentNameEntry;
    std::vector<std::pair<float, float>> marks;
};

TEST_F(ScreenTest, TextEntryMarksReplaceTheGridCursorMark) {
    editor().cursorColumn = 3;
    editor().cursorLine = 5;
    // "Tune ä" is six characters, and the drawn name " Tune " shows that the glyphless "ä" is
    // dropped from the run.
    editor().songName = u"Tune ä";  // six characters, one without a glyph
    song().instrumentNames[1] = u"Bass";
    const MarkCase cases[] = {
        {false, false, {{99, 60}}},
        {true, false, {{66, 441}}},
        {false, true, {{429, 123}}},
        {true, true, {{66, 441}, {429, 123}}},
    };
    for (const auto& c : cases) {
        editor().songNameEntry = c.songNameEntry;
        editor().instrumentNameEntry = c.instrumentNameEntry;
        Render();
        std::vector<std::pair<float, float>> marks;
        for (const auto& run : device.TextRuns()) {
            if (run.text == u" [" && SameColour(run.r, run.g, run.b, Paint::Marks)) marks.emplace_back(run.x, run.y);
        }
        EXPECT_EQ(marks, c.marks) << c.songNameEntry << c.instrumentNameEntry;
    }
    // The name itself: "ä" draws nothing, so the mark's block sits one empty cell after the visible end.
    EXPECT_TRUE(HasText(u" Tune ", 0, 441, Paint::Text));
    EXPECT_TRUE(HasText(u"Bass", 396, 123, Paint::DimText));
}

// Each value is stored outside its displayed range to show that only the low byte, or the field's
// share of it, is drawn.
TEST_F(ScreenTest, PanelValuesShowTheLowByteOfWhateverTheyHold) {
    auto field = [this](InstrumentField f) -> int32_t& { return InstrumentValue(song(), 1, f); };
    field(InstrumentField::ARP1) = 12;
    field(InstrumentField::ARP2) = 7;
    field(InstrumentField::SWPAMT) = 0x35;
    field(InstrumentField::WAV) = 1000;
    field(InstrumentField::ENV) = -1;
    field(InstrumentField::PWM) = 255;
    song().songLengthRows = 99 * 32;
    song().speed = 256;
    editor().editOctave = 3;
    editor().layout = KeyboardLayout::Us;
    transport().statusText = u"Song saved: a rather long status line";
    player().channelOn = {true, false, false, true};
    editor().songName = u"My Tune";
    Render();
    // ARP1 12 and ARP2 7 share one field as "C7". SWPAMT 0x35 is split into its high nibble for
    // SWP (03) and its low nibble for AMT (05). A length of 99 × 32 rows shows 99 patterns as
    // "63", and speed 256 wraps to "00".
    const std::vector<TextCase> cases = {
        {u"         ARP:C7", 385, 228, Paint::Text},
        {u"         SWP:03", 385, 192, Paint::Text},
        {u"         AMT:05", 385, 252, Paint::Text},
        {u"         WAV:E8", 385, 168, Paint::Text},
        {u"         ENV:FF", 385, 204, Paint::Text},
        {u"         PWM:FF", 385, 180, Paint::Text},
        {u" Len:63", 385, 384, Paint::Text},
        {u" SPD:00", 385, 372, Paint::Text},
        {u" OCT:03", 385, 360, Paint::Text},
        {u"Layout US", 520, 440, Paint::Text},
        {kStatusPad + u"Song saved: a rather long status line", 0, -1, Paint::Status},
        {u"    on    off   off   on  ", 0, 408, Paint::Text},
        {u" My Tune", 0, 441, Paint::Text},
    };
    for (const auto& c : cases) EXPECT_TRUE(HasText(c.text, c.x, c.y, c.colour)) << EncodeUtf8(c.text);
}

TEST_F(ScreenTest, InstrumentNumbersWithoutARecordShowZeroValuesAndNoName) {
    // Both 31 and 200 lie past the instruments that have a record. -3 also shows as its low byte,
    // "FD".
    const std::pair<int, std::u16string> cases[] = {{31, u"1F"}, {200, u"C8"}, {-3, u"FD"}};
    for (const auto& [instrument, digits] : cases) {
        editor().currentInstrument = instrument;
        Render();
        EXPECT_TRUE(HasText(u"  INSTRUMENT:" + digits, 385, 144, Paint::Text)) << instrument;
        EXPECT_TRUE(HasText(u"         ARP:00", 385, 228, Paint::Text)) << instrument;
        // No name run is drawn at the instrument name box.
        EXPECT_FALSE(device.RunAt(396, 123)) << instrument;
    }
}

TEST_F(ScreenTest, SpinnerArrowsAreDrawnUntintedAtTheirClickAreas) {
    Render();
    // Each arrow is a 32×12 draw of the button image, tinted white, in this order. The last one,
    // at (385, 12), is the only arrow beside the grid.
    const std::pair<float, float> expected[] = {{561, 144}, {473, 360}, {561, 168}, {561, 180}, {561, 192},
                                                {561, 204}, {561, 228}, {593, 228}, {561, 240}, {561, 252},
                                                {561, 216}, {473, 372}, {473, 384}, {385, 12}};
    auto images = device.ImageOps();
    ASSERT_EQ(images.size(), 14u);
    for (size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i].x, expected[i].first) << i;
        EXPECT_EQ(images[i].y, expected[i].second) << i;
        EXPECT_EQ(images[i].w, 32) << i;
        EXPECT_EQ(images[i].h, 12) << i;
        EXPECT_TRUE(SameColour(images[i].r, images[i].g, images[i].b, Paint::White)) << i;
    }
}

TEST_F(ScreenTest, MissingImagesLeaveTheRestOfTheScreenIntact) {
    // Without the button image, only the image draws are skipped; the text is still drawn.
    state().resources.buttonImage.reset();
    Render();
    EXPECT_TRUE(device.ImageOps().empty());
    EXPECT_TRUE(HasText(u"play home", 520, 323, Paint::Text));

    state().resources.cellFont.reset();  // neither font could be loaded
    state().resources.fallbackFont.reset();
    Render();
    EXPECT_TRUE(device.TextRuns().empty());
    // Without either font, no text is drawn, but every rectangle is drawn exactly as on a fresh
    // screen.
    ExpectRects(Rects(device), kFreshRects);
}

TEST_F(ScreenTest, LongNamesAndStatusAreDrawnWholeAndRunPastTheirBoxes) {
    // The 3000-character song name is far wider than the 385-pixel name box.
    const std::u16string longSong(3000, u's');
    const std::u16string longInstrument(40, u'i');
    const std::u16string longStatus(200, u'!');
    editor().songName = longSong;
    song().instrumentNames[1] = longInstrument;
    transport().statusText = longStatus;
    editor().songNameEntry = true;
    editor().instrumentNameEntry = true;
    transport().position = 100000;  // far outside the order list: no order lines, nothing else changes
    Render();
    EXPECT_TRUE(HasText(u" " + longSong, 0, 441, Paint::Text));
    EXPECT_TRUE(HasText(longInstrument, 396, 123, Paint::DimText));
    EXPECT_TRUE(HasText(kStatusPad + longStatus, 0, -1, Paint::Status));
    // " " plus 3000 characters fill cells 0 to 3000, so the mark run at x = 11 × 3000 puts its
    // block in cell 3001, right after the name. The instrument mark follows the same rule: 385 +
    // 11 × 40.
    EXPECT_TRUE(HasText(u" [", 11 * 3000, 441, Paint::Marks));
    EXPECT_TRUE(HasText(u" [", 385 + 11 * 40, 123, Paint::Marks));
    // Position 100000 lies past the order list, so not even the first order line is drawn.
    EXPECT_FALSE(device.RunAt(297, 12));
}
