// Composing the song text and reading it back.
#include "app/files/SongFile.h"

#include <algorithm>

namespace {

// A stored number as its character. Values the song holds are always within these ranges (the spinners
// and the reader keep them there); clamping here guarantees that every file written can be read back.
char16_t ValueChar(int value, int low, int high) { return static_cast<char16_t>(std::clamp(value, low, high)); }

int LastNamedInstrument(const Song& song) {
    for (int n = kInstrumentNameCount - 1; n >= 1; --n) {
        if (!song.instrumentNames[n].empty()) return n;
    }
    return 0;
}

}  // namespace

bool HasSongExtension(std::u16string_view fileName) {
    if (fileName.size() < kSongExtension.size()) return false;
    const std::u16string_view end = fileName.substr(fileName.size() - kSongExtension.size());
    return std::equal(end.begin(), end.end(), kSongExtension.begin(), [](char16_t a, char16_t b) {
        return (a >= u'A' && a <= u'Z' ? static_cast<char16_t>(a - u'A' + u'a') : a) == b;
    });
}

int StoredPatternCount(const Song& song) {
    int highest = 0;
    for (int entry : song.orderList) highest = std::max(highest, std::clamp(entry, 0, kPatternCount - 1));
    return highest + 1;
}

String ComposeSongText(const Song& song) {
    const int patterns = StoredPatternCount(song);
    const int cells = kRowsPerPattern * patterns;
    String text(kSongMagic);
    text.reserve(static_cast<size_t>(NamesOffset(patterns)) + kInstrumentNameLength * (kInstrumentNameCount - 1));
    text.push_back(ValueChar(song.songLengthRows / kRowsPerPattern, 1, kMaxSongPositions));
    text.push_back(ValueChar(song.speed, 1, 16));
    text.push_back(static_cast<char16_t>(patterns));
    for (const TrackColumn& column : song.columns) text.append(column.data(), static_cast<size_t>(cells));
    for (int entry : song.orderList) text.push_back(ValueChar(entry, 0, kMaxStoredValue));
    for (int i = 0; i < kStoredInstrumentValues; ++i) {
        text.push_back(ValueChar(song.instrumentTable[i], 0, kMaxStoredValue));
    }
    // Names are read back as 21-character slices: a name being typed or an empty name before a set one
    // would shift every later name, so each is written as exactly 21 characters up to the last set one.
    const int lastNamed = LastNamedInstrument(song);
    for (int n = 1; n <= lastNamed; ++n) {
        String name = song.instrumentNames[n].substr(0, kInstrumentNameLength);
        name.resize(kInstrumentNameLength, u' ');
        text += name;
    }
    return text;
}

SongTextFault CheckSongText(std::u16string_view text) {
    if (text.size() < static_cast<size_t>(kSongHeaderLength)) return SongTextFault::Truncated;
    if (text.substr(0, kSongMagic.size()) != kSongMagic) return SongTextFault::NotASong;
    const int patterns = text[6];
    if (patterns < 1 || patterns > kMaxStoredPatterns) return SongTextFault::PatternCount;
    if (text.size() < static_cast<size_t>(NamesOffset(patterns))) return SongTextFault::Truncated;
    auto aboveRange = [](char16_t c) { return c > kMaxStoredValue; };
    auto orderList = text.substr(OrderListOffset(patterns), kOrderListLength);
    if (std::any_of(orderList.begin(), orderList.end(), aboveRange)) return SongTextFault::OrderEntry;
    auto instruments = text.substr(InstrumentTableOffset(patterns), kStoredInstrumentValues);
    if (std::any_of(instruments.begin(), instruments.end(), aboveRange)) return SongTextFault::InstrumentValue;
    return SongTextFault::None;
}

bool ReadSongText(std::u16string_view text, Song& song) {
    // Everything that could make the reader leave the text or break a column is refused here, before the
    // song is touched; from here on every offset lies inside the text.
    if (CheckSongText(text) != SongTextFault::None) return false;
    const int patterns = text[6];
    const int cells = kRowsPerPattern * patterns;

    song.songLengthRows = std::clamp<int>(text[4], 1, kMaxSongPositions) * kRowsPerPattern;
    song.speed = text[5] == 0 ? kReadSpeedForZero : std::min<int>(text[5], 16);
    for (int k = 0; k < kTrackColumnCount; ++k) {
        TrackColumn& column = song.columns[k];
        auto stored = text.substr(ColumnOffset(patterns, k), cells);
        std::copy(stored.begin(), stored.end(), column.begin());
        std::fill(column.begin() + cells, column.end(), EmptyCellOf(k));
    }
    for (int i = 0; i < kOrderListLength; ++i) song.orderList[i] = text[OrderListOffset(patterns) + i];
    for (int i = 0; i < kStoredInstrumentValues; ++i) {
        song.instrumentTable[i] = text[InstrumentTableOffset(patterns) + i];
    }
    // Names run to the end of the text, 21 characters each; where the text ends they are shorter or empty.
    for (int n = 1; n < kInstrumentNameCount; ++n) {
        size_t start = static_cast<size_t>(NamesOffset(patterns)) + kInstrumentNameLength * (n - 1);
        song.instrumentNames[n] = start < text.size() ? String(text.substr(start, kInstrumentNameLength)) : String();
    }
    return true;
}
