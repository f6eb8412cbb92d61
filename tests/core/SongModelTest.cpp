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

using UndoRing = AppTest;

TEST_F(UndoRing, UndoAtStartHasNothingToGoBackToAndLeavesTheSong) {
    song().columns[0][5] = u'q';
    EXPECT_FALSE(RestoreUndo(undo(), song()));
    EXPECT_EQ(song().columns[0][5], u'q');
    EXPECT_EQ(undo().undoTop, 0);
    EXPECT_FALSE(RestoreUndo(undo(), song()));
    EXPECT_EQ(undo().undoTop, 0);
    EXPECT_EQ(song().columns[0][5], u'q');
}

TEST_F(UndoRing, UndoBringsBackTheSnapshotBeforeTheLatest) {
    song().columns[0][0] = u'q';
    PushUndo(undo(), song());
    song().columns[0][1] = u'w';
    PushUndo(undo(), song());
    RestoreUndo(undo(), song());
    EXPECT_EQ(song().columns[0][0], u'q');
    EXPECT_EQ(song().columns[0][1], u'.');
    RestoreUndo(undo(), song());
    EXPECT_EQ(song().columns[0][0], u'.');
}

// Undo goes back across slot 0 to slot 31, which holds the state before the 32nd push.
TEST_F(UndoRing, ThirtySecondPushWrapsToSlotZeroAndUndoWrapsBack) {
    for (int push = 1; push <= 31; ++push) PushUndo(undo(), song());
    EXPECT_EQ(undo().undoTop, 31);
    song().columns[4][100] = u'7';
    PushUndo(undo(), song());  // the 32nd push writes slot 0
    EXPECT_EQ(undo().undoTop, 0);
    EXPECT_TRUE(RestoreUndo(undo(), song()));
    EXPECT_EQ(undo().undoTop, 31);
    EXPECT_EQ(song().columns[4][100], u'0');
    PushUndo(undo(), song());
    EXPECT_EQ(undo().undoTop, 0);
}

// After a load the history starts from the loaded pattern: nothing to undo, and the first undo after an
// entry brings the loaded pattern back, never the empty song.
TEST_F(UndoRing, StartedHistoryGoesBackNoFurtherThanItsStart) {
    song().columns[1][7] = u'e';
    for (int push = 1; push <= 5; ++push) PushUndo(undo(), song());
    song().columns[1][8] = u'r';
    StartUndoHistory(undo(), song());
    EXPECT_FALSE(RestoreUndo(undo(), song()));
    EXPECT_EQ(song().columns[1][8], u'r');

    song().columns[1][9] = u't';
    PushUndo(undo(), song());
    EXPECT_TRUE(RestoreUndo(undo(), song()));
    EXPECT_EQ(song().columns[1][7], u'e');
    EXPECT_EQ(song().columns[1][8], u'r');
    EXPECT_EQ(song().columns[1][9], u'.');
    EXPECT_FALSE(RestoreUndo(undo(), song()));
}

TEST_F(UndoRing, UndoLeavesEverythingButTheTrackColumns) {
    song().orderList[3] = 9;
    song().speed = 7;
    song().songLengthRows = 64;
    InstrumentValue(song(), 2, InstrumentField::ENV) = 40;
    song().instrumentNames[2] = u"bass";
    RestoreUndo(undo(), song());
    EXPECT_EQ(song().orderList[3], 9);
    EXPECT_EQ(song().speed, 7);
    EXPECT_EQ(song().songLengthRows, 64);
    EXPECT_EQ(InstrumentValue(song(), 2, InstrumentField::ENV), 40);
    EXPECT_EQ(song().instrumentNames[2], u"bass");
}

// Redo walks forward over what undo took away, the change made after the latest snapshot included, and a
// change to the columns after an undo drops the redo steps. Steps back and forward never share a slot.
TEST_F(UndoRing, RedoBringsBackExactlyWhatUndoTookAndStopsAtANewChange) {
    EXPECT_FALSE(RedoUndo(undo(), song()));
    song().columns[0][0] = u'q';
    PushUndo(undo(), song());
    song().columns[4][0] = u'5';  // a change without a snapshot of its own
    const TrackColumns latest = song().columns;
    ASSERT_TRUE(RestoreUndo(undo(), song()));
    EXPECT_EQ(song().columns[0][0], u'.');
    EXPECT_EQ(undo().stepsForward, 1);
    ASSERT_TRUE(RedoUndo(undo(), song()));
    EXPECT_TRUE(song().columns == latest);
    EXPECT_EQ(undo().stepsBack, 1);
    EXPECT_EQ(undo().stepsForward, 0);
    EXPECT_FALSE(RedoUndo(undo(), song()));

    ASSERT_TRUE(RestoreUndo(undo(), song()));
    song().columns[8][3] = u'C';  // a new branch
    EXPECT_FALSE(RedoUndo(undo(), song()));
    EXPECT_EQ(undo().stepsForward, 0);
    EXPECT_EQ(song().columns[8][3], u'C');
    EXPECT_EQ(song().columns[0][0], u'.');

    for (int push = 1; push <= 40; ++push) {
        song().columns[0][push] = u'w';
        PushUndo(undo(), song());
    }
    int undos = 0;
    while (RestoreUndo(undo(), song())) ++undos;
    EXPECT_EQ(undos, kUndoSlots - 1);
    EXPECT_EQ(undo().stepsBack + undo().stepsForward, kUndoSlots - 1);
    int redos = 0;
    while (RedoUndo(undo(), song())) ++redos;
    EXPECT_EQ(redos, kUndoSlots - 1);
    for (int push = 1; push <= 40; ++push) EXPECT_EQ(song().columns[0][push], u'w') << push;
}
