// The offline renderer on the demo song: the whole export (engine ticks and the OpenAL Soft mixer at the
// song's 44100 frames a second), reported as a real-time factor and as frames per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/export/SongRender.h"
#include "app/export/WavExport.h"
#include "devices/al/AlLoopback.h"
#include "platform/Paths.h"
#include "tools/songs/DemoSong.h"

namespace {

void BM_ExportDemoSong(benchmark::State& state) {
    OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR));
    auto song = std::make_unique<Song>();
    ResetSong(*song);
    ComposeDemoSong(*song);
    AlMixdownFactory factory;
    RenderSettings settings;
    settings.sampleRate = static_cast<int>(state.range(0));
    int64_t frames = 0;
    for (auto _ : state) {
        std::optional<RenderedSong> rendered = RenderSong(*song, settings, factory);
        if (!rendered) {
            state.SkipWithError("no OpenAL loopback device");
            break;
        }
        frames += rendered->Frames();
        benchmark::DoNotOptimize(rendered->stereo.data());
    }
    // Song seconds rendered per second of wall time, and frames per second.
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(frames) / settings.sampleRate, benchmark::Counter::kIsRate);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    OverrideApplicationDirectory(String());
}
BENCHMARK(BM_ExportDemoSong)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The process's resident memory now, in MiB (/proc/self/statm, pages).
double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The longest song the tracker holds (99 positions at speed 16, a note on every row) exported to a WAV file
// `state.range(0)` times through: the memory the export adds at its peak ("rss_growth_mib", sampled at every
// progress report) stays the same whatever the length, as the file is written while it renders.
void BM_ExportLongestSongMemory(benchmark::State& state) {
    OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR));
    auto song = std::make_unique<Song>();
    ResetSong(*song);
    InstrumentValue(*song, 1, InstrumentField::WAV) = 4;
    InstrumentValue(*song, 1, InstrumentField::ENV) = 4;
    for (int row = 0; row < kRowsPerPattern; ++row) {
        Column(*song, ColumnKind::Note, 1)[CellIndex(0, row)] = kNoteChars[static_cast<size_t>(row % 12)];
        Column(*song, ColumnKind::Volume, 1)[CellIndex(0, row)] = u'8';
        Column(*song, ColumnKind::Instrument, 1)[CellIndex(0, row)] = u'1';
        Column(*song, ColumnKind::Octave, 1)[CellIndex(0, row)] = u'1';
    }
    song->songLengthRows = kMaxSongPositions * kRowsPerPattern;
    song->speed = 16;
    AlMixdownFactory factory;
    RenderSettings settings;
    settings.loops = static_cast<int>(state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() / "vonq-bench-export.wav").string();
    double growth = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double before = ResidentMiB();
        const auto sample = [&](int64_t, int64_t) { growth = std::max(growth, ResidentMiB() - before); };
        const ExportReport report =
            ExportWav(*song, settings, WavSampleFormat::Pcm16, factory, WidenLatin1(path), sample);
        if (report.outcome != ExportOutcome::Written) {
            state.SkipWithError("the export failed");
            break;
        }
        seconds = report.seconds;
        std::filesystem::remove(path);
    }
    state.counters["rss_growth_mib"] = growth;
    state.counters["song_hours"] = seconds / 3600;
    OverrideApplicationDirectory(String());
}
BENCHMARK(BM_ExportLongestSongMemory)->Arg(1)->Arg(24)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
