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
// Volume and instrument digits: "0".."9" give 0..9, "a"/"A".."f"/"F" give 10..15, anything else 0.
int DecodeHexCell(char16_t cell);
// Octave digits: "0".."9" give 0..9, anything else 0.
int DecodeOctaveCell(char16_t cell);

// SWPAMT holds two nibbles: the sweep width SWP (high) and the arpeggio amount AMT (low), each 0..15.
constexpr int SweepOf(int swpAmt) { return swpAmt / 16; }
constexpr int AmountOf(int swpAmt) { return swpAmt % 16; }
constexpr int SwpAmt(int sweep, int amount) { return sweep * 16 + amount; }

// Reads or writes one field of an instrument record; instruments 0..30 have whole records.
int32_t& InstrumentValue(Song& song, int instrument, InstrumentField field);
int32_t InstrumentValue(const Song& song, int instrument, InstrumentField field);
