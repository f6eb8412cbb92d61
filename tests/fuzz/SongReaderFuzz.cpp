// Fuzz target: any bytes through the text decoder and the song reader. Accepted texts must give a consistent
// song, and a song once written must read back to exactly the same text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "app/files/SongFile.h"
#include "platform/TextFile.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void RequireConsistent(const Song& song) {
    Require(song.songLengthRows % kRowsPerPattern == 0);
    Require(song.songLengthRows >= kRowsPerPattern && song.songLengthRows <= kMaxSongPositions * kRowsPerPattern);
    Require(song.speed >= 1 && song.speed <= 16);
    for (int entry : song.orderList) Require(entry >= 0 && entry <= 255);
    for (int32_t value : song.instrumentTable) Require(value >= 0 && value <= 255);
    for (const String& name : song.instrumentNames) Require(name.size() <= kInstrumentNameLength);
}

// Reads from a heap block of exactly the text's size, so any read past the text is caught.
bool ReadExact(std::u16string_view text, Song& song) {
    std::unique_ptr<char16_t[]> exact(new char16_t[text.size()]);
    if (!text.empty()) std::memcpy(exact.get(), text.data(), text.size() * sizeof(char16_t));
    return ReadSongText(std::u16string_view(exact.get(), text.size()), song);
}

void ReadAndCheck(std::u16string_view text) {
    static Song* song = new Song;
    static Song* again = new Song;
    ResetSong(*song);
    if (!ReadExact(text, *song)) return;
    RequireConsistent(*song);
    String written = ComposeSongText(*song);
    ResetSong(*again);
    Require(ReadExact(written, *again));
    Require(ComposeSongText(*again) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    String text = DecodeText(bytes);
    Require(text.size() <= size);
    ReadAndCheck(text);
    // The same bytes taken directly as 16-bit characters reach codes the decoder rarely makes.
    String units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    ReadAndCheck(units);
    return 0;
}
