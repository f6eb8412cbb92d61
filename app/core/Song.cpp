// Song contents, cell decoding and instrument record access.
#include "app/core/Song.h"

#include <algorithm>
#include <cassert>

// Canonical indices 0..3 are the four note columns (ColumnIndex puts kind Note first), so
// EmptyCellOf gives them "." and the twelve others "0".
void FillEmptyColumns(TrackColumns& columns) {
    for (int k = 0; k < kTrackColumnCount; ++k) columns[k].fill(EmptyCellOf(k));
}

// A length of 32 rows is one song position.
void ResetSong(Song& target) {
    FillEmptyColumns(target.columns);
    target.orderList.fill(0);
    target.songLengthRows = kRowsPerPattern;
    target.speed = 4;
    target.instrumentTable.fill(0);
    for (auto& name : target.instrumentNames) name.clear();
}

// ColumnIndex puts a column at 4 × kind + channel − 1, so Volume of channel 2 is column 5; the
// assert checks the channel only in builds without NDEBUG.
TrackColumn& Column(Song& song, ColumnKind kind, int channel) {
    assert(channel >= 1 && channel <= kChannelCount && "channels are numbered from 1");
    return song.columns[ColumnIndex(kind, channel)];
}

const TrackColumn& Column(const Song& song, ColumnKind kind, int channel) {
    assert(channel >= 1 && channel <= kChannelCount && "channels are numbered from 1");
    return song.columns[ColumnIndex(kind, channel)];
}

// Note characters are looked up first, so a character returns its place in kNoteChars ("q" gives
// 12); the command characters are not in that string and reach the switch. An unknown character
// decodes to 0, the same code as "y".
int DecodeNoteChar(char16_t cell) {
    if (size_t code = kNoteChars.find(cell); code != std::u16string_view::npos) return static_cast<int>(code);
    switch (cell) {
        case u'+':
            return kNoteSlideDown;
        case u'<':
            return kNoteOff;
        case u'#':
            return kNoteSlideUp;
        case u'-':
            return kNotePatternBreak;
        case u'.':
            return kNoteEmpty;
        default:
            return 0;
    }
}

int DecodeNoteCell(const TrackColumn& column, int cellIndex) { return DecodeNoteChar(column[cellIndex]); }

int DecodeOctaveCell(char16_t cell) { return (cell >= u'0' && cell <= u'9') ? cell - u'0' : 0; }

// Letters are tested before digits, so "C" gives 12 and "7" falls through to DecodeOctaveCell and
// gives 7.
int DecodeHexCell(char16_t cell) {
    if (cell >= u'a' && cell <= u'f') return cell - u'a' + 10;
    if (cell >= u'A' && cell <= u'F') return cell - u'A' + 10;
    return DecodeOctaveCell(cell);
}

namespace {

// A record is 8 fields, so instrument 3's WAV is entry 24; instrument 31 reaches only entry 254,
// and its last field (index 255) fails the assert.
int InstrumentIndex(int instrument, InstrumentField field) {
    const int index = instrument * kInstrumentFieldCount + static_cast<int>(field);
    assert(index >= 0 && index < kInstrumentTableSize && "instrument record outside the table");
    return index;
}

}  // namespace

// SWPAMT is split into its nibbles, each clamped to 0..15 and rebuilt: 300 splits into 18 and 12,
// and 18 clamps to 15, giving 15 × 16 + 12 = 252.
int SpinnerClamped(InstrumentField field, int value) {
    const ValueRange range = SpinnerRangeOf(field);
    if (field == InstrumentField::SWPAMT) {
        return SwpAmt(std::clamp(SweepOf(value), range.min, range.max),
                      std::clamp(AmountOf(value), range.min, range.max));
    }
    return std::clamp(value, range.min, range.max);
}

// The length is clamped in whole positions with the division truncating: 100 rows gives 3
// positions, so 96 rows; 0 rows gives 0 positions, clamped to 1, so 32 rows.
void ClampShownValues(Song& song, int instrument, int position) {
    song.speed = std::clamp(song.speed, kSpeedRange.min, kSpeedRange.max);
    song.songLengthRows =
        std::clamp(song.songLengthRows / kRowsPerPattern, kSongPositionsRange.min, kSongPositionsRange.max) *
        kRowsPerPattern;
    for (int f = 0; f < kInstrumentFieldCount; ++f) {
        const auto field = static_cast<InstrumentField>(f);
        int32_t& value = InstrumentValue(song, instrument, field);
        value = SpinnerClamped(field, value);
    }
    // `position` must be a valid order list index, 0..255.
    int& entry = song.orderList[position];
    entry = std::clamp(entry, kOrderEntryRange.min, kOrderEntryRange.max);
}

int32_t& InstrumentValue(Song& song, int instrument, InstrumentField field) {
    return song.instrumentTable[InstrumentIndex(instrument, field)];
}

int32_t InstrumentValue(const Song& song, int instrument, InstrumentField field) {
    return song.instrumentTable[InstrumentIndex(instrument, field)];
}
