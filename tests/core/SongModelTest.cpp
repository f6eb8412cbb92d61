#include <gtest/gtest.h>

#include "app/core/Song.h"
#include "app/core/UndoHistory.h"
#include "tests/fakes/AppFixture.h"

using SongModel = AppTest;

TEST_F(SongModel, FreshSongIsEmpty) {
    for (int k = 0; k < kTrackColumnCount; ++k) {
        const TrackColumn& column = song().columns[k];
        char16_t expected = k < 4 ? u'.' : u'0';
        EXPECT_EQ(std::count(column.begin(), column.end(), expected), kCellsPerColumn) << "column " << k;
    }
    EXPECT_EQ(std::count(song().orderList.begin(), song().orderList.end(), 0), kOrderListLength);
    EXPECT_EQ(song().songLengthRows, 32);
    EXPECT_EQ(song().speed, 4);
    EXPECT_EQ(editor().editOctave, 2);
    EXPECT_EQ(editor().currentInstrument, 1);
    EXPECT_EQ(std::count(song().instrumentTable.begin(), song().instrumentTable.end(), 0), kInstrumentTableSize);
    EXPECT_EQ(transport().mode, TransportMode::Standby);
    EXPECT_EQ(transport().statusText, u"Standby...");
    EXPECT_EQ(LayoutLabel(editor().layout), u"DE");
}

TEST(CellAddressing, ColumnsAndCellsFollowTheCanonicalOrder) {
    EXPECT_EQ(ColumnIndex(ColumnKind::Note, 1), 0);
    EXPECT_EQ(ColumnIndex(ColumnKind::Volume, 2), 5);
    EXPECT_EQ(ColumnIndex(ColumnKind::Instrument, 3), 10);
    EXPECT_EQ(ColumnIndex(ColumnKind::Octave, 4), 15);
    EXPECT_EQ(CellIndex(0, 0), 0);
    EXPECT_EQ(CellIndex(1, 0), 32);
    EXPECT_EQ(CellIndex(255, 31), 8191);
    EXPECT_TRUE(IsValidCell(8191));
    EXPECT_FALSE(IsValidCell(8192));
    EXPECT_FALSE(IsValidCell(-1));
}

struct NoteCase {
    char16_t cell;
    int code;
};
constexpr NoteCase kNoteCases[] = {
    {u'y', 0},   {u's', 1},  {u'm', 11}, {u'q', 12}, {u'2', 13},  {u'z', 21},  {u'u', 23},  {u'i', 24},
    {u'9', 25},  {u'o', 26}, {u'0', 27}, {u'p', 28}, {u'+', 127}, {u'<', 128}, {u'#', 129}, {u'-', 130},
    {u'.', 255}, {u'Y', 0},  {u' ', 0},  {u'a', 0},  {u'1', 0},   {0x7F, 0},   {0xFC, 0},
};

TEST(DecodeNoteCell, DecodesThePianoMapAndCommands) {
    for (const auto& c : kNoteCases) EXPECT_EQ(DecodeNoteChar(c.cell), c.code) << static_cast<int>(c.cell);
    TrackColumn column;
    column.fill(u'.');
    column[8191] = u'e';
    EXPECT_EQ(DecodeNoteCell(column, 8191), 16);
    EXPECT_EQ(DecodeNoteCell(column, 0), 255);
}

struct DigitCase {
    char16_t cell;
    int hex;
    int octave;
};
constexpr DigitCase kDigitCases[] = {
    {u'0', 0, 0}, {u'9', 9, 9}, {u'a', 10, 0}, {u'A', 10, 0}, {u'f', 15, 0}, {u'F', 15, 0},
    {u'.', 0, 0}, {u'g', 0, 0}, {u'-', 0, 0},  {u'G', 0, 0},  {0x100, 0, 0},
};

TEST(DecodeHexCell, DecodesDigitsAndHexLetters) {
    for (const auto& c : kDigitCases) {
        EXPECT_EQ(DecodeHexCell(c.cell), c.hex) << static_cast<int>(c.cell);
        EXPECT_EQ(DecodeOctaveCell(c.cell), c.octave) << static_cast<int>(c.cell);
    }
}
