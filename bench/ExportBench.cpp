// The offline renderer on the demo song: the whole export (engine ticks and the OpenAL Soft mixer at the
// song's 44100 frames a second), reported as a real-time factor and as frames per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/export/SongRender.h"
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

}  // namespace
