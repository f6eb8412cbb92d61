// Cost of composing and reading the song text, for the smallest (P = 1) and the largest (P = 256) song.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/files/SongFile.h"
#include "platform/TextFile.h"

namespace {

std::unique_ptr<Song> SongWithPatterns(int storedPatterns) {
    auto song = std::make_unique<Song>();
    FillEmptyColumns(song->columns);
    song->orderList.fill(0);
    song->orderList[0] = storedPatterns - 1;
    song->songLengthRows = 32;
    song->speed = 4;
    song->instrumentTable.fill(200);  // two UTF-8 bytes each
    for (int n = 1; n < kInstrumentNameCount; ++n) song->instrumentNames[n] = u"überschöne äpfel 1234";
    return song;
}

void ComposeSongTextBench(benchmark::State& state) {
    auto song = SongWithPatterns(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ComposeSongText(*song));
}

// Decoding the file's bytes and reading the text into the song, as a load does after reading the file.
void DecodeAndReadSongBench(benchmark::State& state) {
    auto song = SongWithPatterns(static_cast<int>(state.range(0)));
    const std::string bytes = EncodeUtf8(ComposeSongText(*song));
    auto target = SongWithPatterns(1);
    for (auto _ : state) benchmark::DoNotOptimize(ReadSongText(DecodeText(bytes), *target));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

}  // namespace

BENCHMARK(ComposeSongTextBench)->Arg(1)->Arg(256);
BENCHMARK(DecodeAndReadSongBench)->Arg(1)->Arg(256);
