/*
 * Checks the song model: a fresh song's contents, how column kinds and rows map to cell indices,
 * how cell characters decode to notes, hex digits and octaves, the clamping of panel values, note
 * exponents and the US layout's y/z swap. Tests needing the application's state use the AppTest
 * fixture under the name SongModel; the rest call free functions directly. Most run a case table
 * and print the failing input with each mismatch.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/core/EditorState.h"
#include "app/core/Song.h"
#include "app/core/UndoHistory.h"
#include "tests/fakes/AppFixture.h"

using SongModel = AppTest;

TEST_F(SongModel, FreshSongIsEmpty) {
    for (int k = 0; k < kTrackColumnCount; ++k) {
        const TrackColumn& column = song().columns[k];
        // Columns 0..3 are the note columns (ColumnIndex puts Note first) and start as '.'; every
        // other column starts as '0'.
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

// The expected values fit kind × 4 + channel − 1 for columns and first × 32 + second for cells:
// 255 × 32 + 31 = 8191, the last of 8192 cells.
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
// Piano keys count semitones up from 'y' = 0, the commands '+' '<' '#' '-' give 127..130, '.'
// gives 255, and anything else (capitals, space, unmapped digits, non-ASCII) gives 0, the same
// code as 'y'.
constexpr NoteCase kNoteCases[] = {
    {u'y', 0},   {u's', 1},  {u'm', 11}, {u'q', 12}, {u'2', 13},  {u'z', 21},  {u'u', 23},  {u'i', 24},
    {u'9', 25},  {u'o', 26}, {u'0', 27}, {u'p', 28}, {u'+', 127}, {u'<', 128}, {u'#', 129}, {u'-', 130},
    {u'.', 255}, {u'Y', 0},  {u' ', 0},  {u'a', 0},  {u'1', 0},   {0x7F, 0},   {0xFC, 0},
};

TEST(DecodeNoteCell, DecodesThePianoMapAndCommands) {
    for (const auto& c : kNoteCases) EXPECT_EQ(DecodeNoteChar(c.cell), c.code) << static_cast<int>(c.cell);
    TrackColumn column;
    column.fill(u'.');
    // The last valid cell is decoded like any other: 'e' gives 16.
    column[8191] = u'e';
    EXPECT_EQ(DecodeNoteCell(column, 8191), 16);
    EXPECT_EQ(DecodeNoteCell(column, 0), 255);
}

struct DigitCase {
    char16_t cell;
    int hex;
    int octave;
};
// Hex takes a–f in either case; octave takes only '0'..'9'; any other character, 0x100 included,
// gives 0.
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

// Only what the panel shows comes into range: the speed, the length, the order entry at the shown position
// and the shown instrument's values; another instrument keeps its out-of-range values.
TEST(ClampShownValues, BringsTheShownValuesIntoTheirSpinnersRanges) {
    auto song = std::make_unique<Song>();
    ResetSong(*song);
    song->speed = 40;
    song->songLengthRows = 0;
    song->orderList[3] = 300;
    song->orderList[4] = -1;
    struct FieldCase {
        InstrumentField field;
        int value;
        int shown;
    };
    // Each case: the value stored, then what the shown instrument holds afterwards, e.g. SPD 200
    // becomes 15, E2P −3 becomes 0, WAV 0 becomes 1.
    constexpr FieldCase kFields[] = {
        {InstrumentField::WAV, 0, 1},  {InstrumentField::PWM, 16, 15},        {InstrumentField::E2P, -3, 0},
        {InstrumentField::ENV, 0, 1},  {InstrumentField::SPD, 200, 15},       {InstrumentField::ARP1, 13, 12},
        {InstrumentField::ARP2, 5, 5}, {InstrumentField::SWPAMT, 0x7F, 0x7F},
    };
    for (const FieldCase& c : kFields) {
        InstrumentValue(*song, 2, c.field) = c.value;
        InstrumentValue(*song, 3, c.field) = c.value;
    }
    // Instrument 2 and order position 3 are the shown ones: speed 40 becomes 16, length 0 becomes
    // 32, orderList[3] 300 becomes 255, while orderList[4] and instrument 3 keep their values.
    ClampShownValues(*song, 2, 3);
    EXPECT_EQ(song->speed, 16);
    EXPECT_EQ(song->songLengthRows, 32);
    EXPECT_EQ(song->orderList[3], 255);
    EXPECT_EQ(song->orderList[4], -1);
    for (const FieldCase& c : kFields) {
        const int field = static_cast<int>(c.field);
        EXPECT_EQ(InstrumentValue(*song, 2, c.field), c.shown) << "field " << field;
        EXPECT_EQ(InstrumentValue(*song, 3, c.field), c.value) << "field " << field;
    }
}

TEST(NoteExponent, CountsSemitonesFromRateOne) {
    struct Case {
        int noteCode, octave, exponent;
    };
    // The cases fit 12 × (octave − 2) + noteCode: note 28 at octave 3 gives 12 + 28 = 40.
    constexpr Case kCases[] = {{0, 2, 0}, {0, 0, -24}, {12, 1, 0}, {28, 3, 40}, {kNoteOff, 0, 104}, {kNoteOff, 2, 128}};
    for (const Case& c : kCases) {
        EXPECT_EQ(NoteExponent(c.noteCode, c.octave), c.exponent) << c.noteCode << " at octave " << c.octave;
    }
}

TEST(ApplyLayoutSwap, UsSwapsYAndZInEitherCase) {
    struct Case {
        KeyboardLayout layout;
        int typed, note;
    };
    // US swaps y and z, and folds either one's capital to the swapped lower case; other letters,
    // and every letter under DE, pass through unchanged, case kept.
    constexpr Case kCases[] = {{KeyboardLayout::Us, 'y', 'z'}, {KeyboardLayout::Us, 'Y', 'z'},
                               {KeyboardLayout::Us, 'z', 'y'}, {KeyboardLayout::Us, 'Z', 'y'},
                               {KeyboardLayout::Us, 'x', 'x'}, {KeyboardLayout::De, 'y', 'y'},
                               {KeyboardLayout::De, 'Z', 'Z'}};
    for (const Case& c : kCases) EXPECT_EQ(ApplyLayoutSwap(c.layout, c.typed), c.note) << char(c.typed);
}
