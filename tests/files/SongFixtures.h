// Songs for the file tests: the new song's bytes, and a song that uses every stored field at its limits with
// the one check that recognises it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/core/Song.h"

// The new song's file, written out by hand: 1 position, speed 4, P = 1, then 32 "." per note column,
// 32 "0" per other column, 256 order entries and 249 instrument values of code 0.
inline std::string NewSongBytes() {
    std::string bytes = "VLX1";
    bytes += std::string{'\x01', '\x04', '\x01'};
    bytes += std::string(4 * 32, '.');
    bytes += std::string(12 * 32, '0');
    bytes += std::string(256 + 249, '\0');
    return bytes;
}

// The new song's file with one note no test's edits write: "e" on row 4 of channel 2.
inline std::string OtherSongBytes() {
    std::string bytes = NewSongBytes();
    bytes[7 + 32 + 4] = 'e';
    return bytes;
}

namespace rich {

// Patterns that hold notes; 255 is the highest pattern, so the whole column is stored (P = 256).
constexpr int kPatterns[] = {0, 3, 7, 128, 200, 255};
constexpr char16_t kNotes[] = u"ysq2p+<#-9";  // notes of both keyboard rows and every command
constexpr int kOrder[] = {0, 7, 3, 200, 255, 7, 128, 0, 3};

// The row of pattern p that channel c uses, so channels and patterns never share a row pattern.
inline int RowOf(int pattern, int channel) { return (pattern + 5 * channel) % kRowsPerPattern; }
inline char16_t NoteOf(int pattern, int channel) { return kNotes[(pattern + channel) % 10]; }
inline char16_t VolumeOf(int channel) { return u"Fa19"[channel - 1]; }
inline char16_t InstrumentOf(int channel) { return u"e2Bf"[channel - 1]; }
inline char16_t OctaveOf(int channel) { return u"0139"[channel - 1]; }
// Every value 0..255 appears, many above 127 (two UTF-8 bytes each).
inline int InstrumentValueAt(int index) { return (index * 37 + 11) % 256; }

// Names as they should read, with the padding of a confirmed name left out: an empty name before set ones,
// names shorter than 21 characters, one of exactly 21, umlauts, the last name slot in use.
inline String ExpectedName(int n) {
    switch (n) {
        case 1:
            return u"bass";
        case 3:
            return u"lüd äö";
        case 4:
            return u"überschöne äpfel 1234";
        case 31:
            return u"zuletzt ö";
        default:
            return String();
    }
}

inline void Fill(Song& song) {
    FillEmptyColumns(song.columns);
    for (int pattern : kPatterns) {
        for (int channel = 1; channel <= kChannelCount; ++channel) {
            int cell = CellIndex(pattern, RowOf(pattern, channel));
            song.columns[ColumnIndex(ColumnKind::Note, channel)][cell] = NoteOf(pattern, channel);
            song.columns[ColumnIndex(ColumnKind::Volume, channel)][cell] = VolumeOf(channel);
            song.columns[ColumnIndex(ColumnKind::Instrument, channel)][cell] = InstrumentOf(channel);
            song.columns[ColumnIndex(ColumnKind::Octave, channel)][cell] = OctaveOf(channel);
        }
    }
    song.orderList.fill(0);
    std::copy(std::begin(kOrder), std::end(kOrder), song.orderList.begin());
    song.songLengthRows = kMaxSongPositions * kRowsPerPattern;
    song.speed = 16;
    for (int i = 0; i < kInstrumentTableSize; ++i) song.instrumentTable[i] = InstrumentValueAt(i);
    for (int n = 0; n < kInstrumentNameCount; ++n) song.instrumentNames[n].clear();
    song.instrumentNames[1] = String(u"bass") + String(17, u' ');  // confirmed: padded to 21
    song.instrumentNames[3] = u"lüd äö";                           // still being typed
    song.instrumentNames[4] = u"überschöne äpfel 1234";
    song.instrumentNames[31] = u"zuletzt ö";
}

inline String WithoutPadding(String name) {
    while (!name.empty() && name.back() == u' ') name.pop_back();
    return name;
}

// Everything the song file stores. Instrument entries 249..254 and name 0 are not stored and not checked.
inline void Check(const Song& song) {
    for (int k = 0; k < kTrackColumnCount; ++k) {
        const TrackColumn& column = song.columns[k];
        const int channel = k % 4 + 1;
        const auto kind = static_cast<ColumnKind>(k / 4);
        int filled = 0;
        for (int pattern : kPatterns) {
            char16_t expected = kind == ColumnKind::Note         ? NoteOf(pattern, channel)
                                : kind == ColumnKind::Volume     ? VolumeOf(channel)
                                : kind == ColumnKind::Instrument ? InstrumentOf(channel)
                                                                 : OctaveOf(channel);
            EXPECT_EQ(column[CellIndex(pattern, RowOf(pattern, channel))], expected)
                << "column " << k << " pattern " << pattern;
            filled += expected != EmptyCellOf(k);
        }
        int empty = static_cast<int>(std::count(column.begin(), column.end(), EmptyCellOf(k)));
        EXPECT_EQ(empty, kCellsPerColumn - filled) << "column " << k;
    }
    for (int i = 0; i < kOrderListLength; ++i) {
        EXPECT_EQ(song.orderList[i], i < static_cast<int>(std::size(kOrder)) ? kOrder[i] : 0) << "position " << i;
    }
    EXPECT_EQ(song.songLengthRows, 99 * 32);
    EXPECT_EQ(song.speed, 16);
    for (int i = 0; i < 249; ++i) EXPECT_EQ(song.instrumentTable[i], InstrumentValueAt(i)) << "entry " << i;
    for (int n = 1; n < kInstrumentNameCount; ++n) {
        EXPECT_LE(song.instrumentNames[n].size(), 21u) << "name " << n;
        EXPECT_EQ(WithoutPadding(song.instrumentNames[n]), ExpectedName(n)) << "name " << n;
    }
}

}  // namespace rich
