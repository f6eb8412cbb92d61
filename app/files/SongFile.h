// The "VLX1" song text: the whole song as one string, one character per cell or number, written as UTF-8.
#pragma once

#include <string_view>

#include "app/core/Song.h"
#include "platform/String.h"

constexpr std::u16string_view kSongMagic = u"VLX1";
// Song files are named "<name>.dat"; the extension is recognised in any case.
constexpr std::u16string_view kSongExtension = u".dat";
bool HasSongExtension(std::u16string_view fileName);
constexpr int kMaxStoredPatterns = kPatternCount;
constexpr int kMaxStoredValue = 255;          // order entries and instrument values are stored as codes 0..255
constexpr int kStoredInstrumentValues = 249;  // instrument table entries 0..248; 249..254 are not stored
constexpr int kReadSpeedForZero = 5;          // a stored speed of 0 loads as 5

// Character offsets of the sections of a text storing `patterns` (P) patterns per column.
constexpr int kSongHeaderLength = 7;  // magic, positions, speed, P
constexpr int ColumnOffset(int patterns, int column) { return kSongHeaderLength + kRowsPerPattern * patterns * column; }
constexpr int OrderListOffset(int patterns) { return ColumnOffset(patterns, kTrackColumnCount); }
constexpr int InstrumentTableOffset(int patterns) { return OrderListOffset(patterns) + kOrderListLength; }
constexpr int NamesOffset(int patterns) { return InstrumentTableOffset(patterns) + kStoredInstrumentValues; }

// P: one more than the highest pattern named anywhere in the order list (1..256).
int StoredPatternCount(const Song& song);

// The song text. Every instrument name up to the last non-empty one is written as exactly 21 characters
// (shorter ones padded with spaces), trailing empty names are left out, so names always come back in step.
String ComposeSongText(const Song& song);

// Why a text cannot be read as a song; None when it can.
enum class SongTextFault {
    None,
    Truncated,        // shorter than the header, the columns, the order list and the instrument values need
    NotASong,         // does not start with "VLX1"
    PatternCount,     // P outside 1..256
    OrderEntry,       // an order entry above 255
    InstrumentValue,  // an instrument value above 255
};
SongTextFault CheckSongText(std::u16string_view text);

// Replaces the song's columns, order list, instrument values 0..248, names 1..31, length and speed with
// the text's. Returns false, leaving the song exactly as it was, when CheckSongText finds a fault.
// A position count of 0 loads as 1 and one above 99 as 99; a speed above 16 loads as 16.
bool ReadSongText(std::u16string_view text, Song& song);
