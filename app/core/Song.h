// The one song the tracker edits and plays: track columns, order list, instruments and names.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/String.h"

constexpr int kPatternCount = 256;
constexpr int kRowsPerPattern = 32;
constexpr int kCellsPerColumn = kPatternCount * kRowsPerPattern;  // 8192
constexpr int kChannelCount = 4;
constexpr int kTrackColumnCount = 16;
constexpr int kOrderListLength = 256;
constexpr int kInstrumentTableSize = 255;  // 255 entries, not 256: instrument 31 is incomplete
constexpr int kInstrumentFieldCount = 8;
constexpr int kInstrumentNameCount = 32;
constexpr int kMaxSongPositions = 99;
// Characters of an instrument name: the name entry stops here and Enter pads a shorter one with spaces; a song
// file stores each name in exactly this many.
constexpr int kInstrumentNameLength = 21;

constexpr char16_t kEmptyNoteCell = u'.';
constexpr char16_t kEmptyDigitCell = u'0';

// The kind of a track column; the number is its place in the canonical column order (and in song files).
enum class ColumnKind { Note = 0, Volume = 1, Instrument = 2, Octave = 3 };

// Fields of an instrument record, in record order (the number is the offset inside the record).
enum class InstrumentField { WAV = 0, PWM = 1, E2P = 2, SWPAMT = 3, ENV = 4, SPD = 5, ARP1 = 6, ARP2 = 7 };

// Special note codes of DecodeNoteCell; codes 0..28 are playable notes.
constexpr int kNoteSlideDown = 127;     // "+"
constexpr int kNoteOff = 128;           // "<"
constexpr int kNoteSlideUp = 129;       // "#"
constexpr int kNotePatternBreak = 130;  // "-"
constexpr int kNoteEmpty = 255;         // "."

// A column of one-character cells, 256 patterns of 32 rows, pattern after pattern. A fixed array, so no
// load, paste or undo can ever change a column's length.
using TrackColumn = std::array<char16_t, kCellsPerColumn>;
using TrackColumns = std::array<TrackColumn, kTrackColumnCount>;

struct Song {
    TrackColumns columns;
    std::array<int, kOrderListLength> orderList;                // pattern number played at each song position
    int songLengthRows;                                         // rows played, a multiple of 32 (32 × positions)
    int speed;                                                  // ticks per row, 1..16
    std::array<int32_t, kInstrumentTableSize> instrumentTable;  // record of instrument n at 8n .. 8n + 7
    std::array<String, kInstrumentNameCount> instrumentNames;   // indexed by instrument number
};

// Gives the song its start contents: empty columns, order list all 0, length 32 rows, speed 4,
// all instrument values 0, no names.
void ResetSong(Song& target);

// Fills every column of `columns` with the empty song: "." notes, "0" digits.
void FillEmptyColumns(TrackColumns& columns);

constexpr int CellIndex(int pattern, int row) { return pattern * kRowsPerPattern + row; }
constexpr int ColumnIndex(ColumnKind kind, int channel) { return 4 * static_cast<int>(kind) + channel - 1; }
constexpr bool IsValidCell(int cell) { return cell >= 0 && cell < kCellsPerColumn; }

TrackColumn& Column(Song& song, ColumnKind kind, int channel);  // channel 1..4
const TrackColumn& Column(const Song& song, ColumnKind kind, int channel);

// The initial character of a column of the given canonical index 0..15.
constexpr char16_t EmptyCellOf(int columnIndex) { return columnIndex < 4 ? kEmptyNoteCell : kEmptyDigitCell; }

// The note characters in pitch order: the character of note code n (0..28) is kNoteChars[n], two octaves and
// a third of piano keys from C.
constexpr std::u16string_view kNoteChars = u"ysxdcvgbhnjmq2w3er5t6z7ui9o0p";

// Note code of a note character: 0..28 notes, 127..130 commands, 255 empty; any other character gives 0.
int DecodeNoteChar(char16_t cell);
int DecodeNoteCell(const TrackColumn& column, int cellIndex);

// The exponent of the semitone ratio a note code plays at in an octave: code 0 ("y") at octave 2 is rate 1.0.
// The sequencer, the synthesis and the note preview all reckon pitch with it.
constexpr int NoteExponent(int noteCode, int octave) { return noteCode - 24 + 12 * octave; }

// Volume and instrument digits: "0".."9" give 0..9, "a"/"A".."f"/"F" give 10..15, anything else 0.
int DecodeHexCell(char16_t cell);
// Octave digits: "0".."9" give 0..9, anything else 0.
int DecodeOctaveCell(char16_t cell);

// SWPAMT holds two nibbles: the sweep width SWP (high) and the arpeggio amount AMT (low), each 0..15.
constexpr int SweepOf(int swpAmt) { return swpAmt / 16; }
constexpr int AmountOf(int swpAmt) { return swpAmt % 16; }
constexpr int SwpAmt(int sweep, int amount) { return sweep * 16 + amount; }

// The range the instrument panel's spinner keeps a field in. SWPAMT has two spinners, SWP and AMT, each keeping
// its nibble in this range.
struct ValueRange {
    int min;
    int max;
};
constexpr ValueRange SpinnerRangeOf(InstrumentField field) {
    switch (field) {
        case InstrumentField::WAV:
            return {1, 7};
        case InstrumentField::ENV:
            return {1, 255};
        case InstrumentField::ARP1:
        case InstrumentField::ARP2:
            return {0, 12};
        case InstrumentField::PWM:
        case InstrumentField::E2P:
        case InstrumentField::SWPAMT:
        case InstrumentField::SPD:
            return {0, 15};
    }
    return {0, 15};
}

// The ranges of the song's other spinners: the speed, the song length in positions, an order entry.
constexpr ValueRange kSpeedRange{1, 16};
constexpr ValueRange kSongPositionsRange{1, kMaxSongPositions};
constexpr ValueRange kOrderEntryRange{0, 255};

// A field's value as the panel's spinners bring it into range when they show it, with no click.
int SpinnerClamped(InstrumentField field, int value);

// Brings what the panel shows into its spinners' ranges, as the spinners do when they show it with no click:
// the speed, the length, the values of `instrument` and the order entry at `position`. Values of other
// instruments stay as they are, even out of range (a loaded file's, or 0 in a record never shown).
void ClampShownValues(Song& song, int instrument, int position);

// Reads or writes one field of an instrument record; instruments 0..30 have whole records.
int32_t& InstrumentValue(Song& song, int instrument, InstrumentField field);
int32_t InstrumentValue(const Song& song, int instrument, InstrumentField field);
