/*
 * Tests the two text helpers that spell grid cells, Hex2 and NoteText, and then the pattern grid
 * and order list as drawn on a fresh ScreenTest frame. Each screen test changes the song,
 * transport or editor state, calls Render to draw one frame into the recording device, and checks
 * with HasText that a run with the exact text starts at the expected cell in the expected colour.
 * Grid line n is drawn at y = 12 × n, and the order list starts at x = 297. Cases that reuse the
 * fixture within one test reset the song first so that earlier cells do not leak into later lines.
 */
#include <climits>

#include "app/screen/ScreenText.h"
#include "tests/screen/ScreenFixture.h"

namespace {

struct HexCase {
    int value;
    const char16_t* text;
};
// Hex2 keeps only the low byte, so out-of-range values wrap: 256 gives "00", -1 gives "FF", 1000
// (0x3E8) gives "E8", 3168 / 32 = 99 gives "63", INT_MIN gives "00" and INT_MAX gives "FF".
constexpr HexCase kHexCases[] = {{0, u"00"},         {9, u"09"},       {15, u"0F"},     {16, u"10"},
                                 {255, u"FF"},       {256, u"00"},     {-1, u"FF"},     {1000, u"E8"},
                                 {3168 / 32, u"63"}, {INT_MIN, u"00"}, {INT_MAX, u"FF"}};

struct NoteCase {
    char16_t note;
    char16_t octave;
    const char16_t* text;
};
constexpr NoteCase kNoteCases[] = {
    {u'.', u'0', u"---"}, {u'<', u'1', u"{|}"}, {u'+', u'2', u"-dn"}, {u'#', u'3', u"-up"}, {u'-', u'0', u"End"},
    {u'y', u'0', u"C-0"}, {u's', u'0', u"C#0"}, {u'm', u'1', u"B-1"}, {u'2', u'1', u"C#2"}, {u'e', u'2', u"E-3"},
    {u'z', u'2', u"A-3"}, {u'p', u'3', u"E-5"}, {u'Y', u'0', u"???"}, {u'a', u'2', u"???"}, {u'\u00e4', u'1', u"???"},
    {u'.', u'4', u""},    {u'y', u'9', u""},    {u'y', u'x', u""},    {u'y', u' ', u""},
};

// For example, Line(0x0A, kEmptyCells) gives "0A: ---00 ---00 ---00 ---00".
std::u16string Line(int row, std::u16string_view cells) { return Hex2(row) + u": " + std::u16string(cells); }

// Four channels of empty cells; each cell is the three-character note text followed by the stored
// volume and instrument characters.
constexpr std::u16string_view kEmptyCells = u"---00 ---00 ---00 ---00";

}  // namespace

TEST(Hex2, ShowsTheLowByteAsTwoUpperCaseDigits) {
    for (const auto& c : kHexCases) EXPECT_EQ(Hex2(c.value), c.text) << c.value;
}

TEST(NoteText, SpellsCommandsNotesAndUnknownCharacters) {
    TrackColumn notes{};
    TrackColumn octaves{};
    for (const auto& c : kNoteCases) {
        notes[7] = c.note;
        octaves[7] = c.octave;
        // Cell 7 is used so that the index is neither the first nor the last of the column.
        EXPECT_EQ(NoteText(notes, 7, octaves), c.text) << static_cast<int>(c.note) << "/" << static_cast<int>(c.octave);
    }
    // Cell 0 holds a valid note, so an empty result for the out-of-range indices below shows that
    // those indices are rejected, not clamped or wrapped onto cell 0.
    notes[0] = u'y';
    octaves[0] = u'0';
    EXPECT_EQ(NoteText(notes, kCellsPerColumn, octaves), u"") << "past the end of the columns";
    EXPECT_EQ(NoteText(notes, -1, octaves), u"");
}

TEST_F(ScreenTest, FreshGridShowsThirtyTwoEmptyRowsWithEveryFourthDarker) {
    Render();
    for (int i = 0; i < 32; ++i) {
        const float y = static_cast<float>(12 * (i + 1));
        // Rows 00, 04, 08 and so on use the beat-row colour. The order list beside the grid shows
        // positions 00 to 1F, all with pattern 00.
        EXPECT_TRUE(HasText(Line(i, kEmptyCells), 0, y, i % 4 == 0 ? Paint::BeatRow : Paint::Text)) << i;
        EXPECT_TRUE(HasText(u" " + Hex2(i) + u": 00", 297, y, Paint::Text)) << i;
    }
}

struct CellCase {
    int channel;
    char16_t note, volume, instrument, octave;
    const char16_t* line;  // grid line 0
};

// Each case puts one cell into row 0 of one channel. Channel 2's "E-38a" is the note "E-3", volume
// '8' and instrument 'a'.
TEST_F(ScreenTest, GridLinesSpellEachChannelsNoteVolumeAndInstrument) {
    const CellCase cases[] = {
        {2, u'e', u'8', u'a', u'2', u"00: ---00 E-38a ---00 ---00"},
        {1, u'<', u'0', u'0', u'0', u"00: {|}00 ---00 ---00 ---00"},
        {4, u'-', u'F', u'f', u'3', u"00: ---00 ---00 ---00 EndFf"},
        {3, u'q', u'9', u'1', u'4', u"00: ---00 ---00 91 ---00"},  // octave 4: no note text, the line closes up
        {3, u'q', u'9', u'1', u'?', u"00: ---00 ---00 91 ---00"},
        {1, u'Y', u'x', u'%', u'0', u"00: ???x% ---00 ---00 ---00"},  // cells are shown as stored
    };
    for (const auto& c : cases) {
        // Clears the previous case's cell, so each line holds exactly one non-empty channel.
        ResetSong(song());
        Column(song(), ColumnKind::Note, c.channel)[0] = c.note;
        Column(song(), ColumnKind::Volume, c.channel)[0] = c.volume;
        Column(song(), ColumnKind::Instrument, c.channel)[0] = c.instrument;
        Column(song(), ColumnKind::Octave, c.channel)[0] = c.octave;
        Render();
        EXPECT_TRUE(HasText(c.line, 0, 12, Paint::BeatRow)) << EncodeUtf8(c.line);
    }
}

// Below the playing pattern's last row the grid shows the rows that play next: row 00 on of the pattern at
// the next song position (position 0 again after the song's end, the same pattern while it loops), never
// the pattern that merely follows by number.
TEST_F(ScreenTest, GridScrollsWithThePlayRowIntoTheNextPositionsPattern) {
    struct Case {
        const char* name;
        int lengthRows;
        bool loop;
        char16_t line23Note;  // the note shown on grid line 23: row 00 of the pattern that plays next
    };
    const Case cases[] = {
        {"next position plays pattern 5", 64, false, u'c'},
        {"the song ends: position 0 plays pattern 2", 32, false, u'x'},
        {"the pattern loops", 64, true, u'x'},
    };
    for (const Case& c : cases) {
        ResetSong(song());
        song().orderList[0] = 2;
        song().orderList[1] = 5;
        // With 32 rows per pattern, 64 rows make a two-position song and 32 rows make a
        // one-position song.
        song().songLengthRows = c.lengthRows;
        for (auto [pattern, note] : {std::pair{1, u'y'}, std::pair{2, u'x'}, std::pair{5, u'c'}}) {
            Column(song(), ColumnKind::Note, 1)[CellIndex(pattern, 0)] = note;
            Column(song(), ColumnKind::Octave, 1)[CellIndex(pattern, 0)] = u'2';
        }
        transport().position = 0;
        // Pattern 2 starts at cell 2 × 32 = 64, which matches order list position 0.
        transport().patternBase = 2 * 32;
        transport().loopPattern = c.loop;
        transport().playRow = 10;
        Render();
        EXPECT_TRUE(HasText(Line(0x0A, kEmptyCells), 0, 12, Paint::Text)) << c.name;
        EXPECT_TRUE(HasText(Line(0x1F, kEmptyCells), 0, 12 * 22, Paint::Text)) << c.name;
        // Note 'c' belongs only to pattern 5 and spells "E-2"; note 'x' belongs only to pattern 2
        // and spells "D-2".
        const String expected = String(u"00: ") + (c.line23Note == u'c' ? u"E-2" : u"D-2") + u"00 ---00 ---00 ---00";
        EXPECT_TRUE(HasText(expected, 0, 12 * 23, Paint::BeatRow)) << c.name;
        EXPECT_TRUE(HasText(Line(0x01, kEmptyCells), 0, 12 * 24, Paint::Text)) << c.name;
        EXPECT_TRUE(HasText(u" 00: 02", 297, 12, Paint::Text)) << "the order list starts at the position";
    }
}

// The last pattern's rows run into the next position's pattern as well: nothing reads past the columns.
TEST_F(ScreenTest, LastPatternScrollsIntoTheNextPositionsPattern) {
    song().orderList[0] = 255;
    // Pattern 255 is the last pattern, so its row 31 is cell 255 × 32 + 31 = 8191.
    transport().patternBase = 255 * 32;
    transport().playRow = 20;
    Render();
    EXPECT_TRUE(HasText(Line(0x1F, kEmptyCells), 0, 12 * 12, Paint::Text)) << "cell 8191, the last one";
    EXPECT_TRUE(HasText(Line(0x00, kEmptyCells), 0, 12 * 13, Paint::BeatRow)) << "row 00 of pattern 255 again";
    EXPECT_TRUE(HasText(Line(0x13, kEmptyCells), 0, 12 * 32, Paint::Text));
}

TEST_F(ScreenTest, OrderListShowsPositionsAndPatternsAndEndsWithTheList) {
    transport().position = 250;
    song().orderList[250] = 0x12;
    song().orderList[255] = 0xFF;
    Render();
    EXPECT_TRUE(HasText(u" FA: 12", 297, 12, Paint::Text));
    EXPECT_TRUE(HasText(u" FF: FF", 297, 72, Paint::Text));
    for (int line = 6; line < 32; ++line) {
        EXPECT_FALSE(device.RunAt(297, static_cast<float>(12 * (line + 1)))) << "position " << 250 + line;
    }
}

TEST_F(ScreenTest, CursorMarkBlockFallsOnTheNoteOrVolumeOfItsColumn) {
    // The block is the second character of " [", so it lands in cell 3 × column + 1.
    for (int column = 1; column <= 8; ++column) {
        for (int line : {1, 32}) {
            editor().cursorColumn = column;
            editor().cursorLine = line;
            Render();
            // For example, column 1 puts the block in cell 4 (x = 44), so the mark run starts one
            // cell earlier at x = 33.
            const float blockCellX = static_cast<float>(11 * (3 * column + 1));
            auto mark = device.RunAt(blockCellX - 11, static_cast<float>(12 * line));
            ASSERT_TRUE(mark) << column << "," << line;
            EXPECT_EQ(mark->text, u" [");
            EXPECT_TRUE(SameColour(mark->r, mark->g, mark->b, Paint::Marks));
        }
    }
}
