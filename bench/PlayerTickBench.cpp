// Cost of one sequencer tick (a row step plus the synthesis tick, or the synthesis tick alone) against the
// recording fake and against the real OpenAL device, and of a tick plus the mixing of its frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/core/SharedState.h"
#include "app/core/SongModel.h"
#include "app/core/SoundEngine.h"
#include "app/engine/Sequencer.h"
#include "app/engine/VoiceSynth.h"
#include "app/engine/WaveSet.h"
#include "platform/Paths.h"
#include "tests/fakes/RecordingAudio.h"

#ifdef TRACKER_BENCH_DEVICES
#include "platform/al/AlLoopback.h"
#endif

namespace {

// A busy song: notes with volume and instrument digits on every row of all four channels, instruments
// with every effect on, one row per tick.
void PrepareSong(AudioDevice* device) {
    ResetApplicationState();
    SetAudioDevice(device);
    LoadWaveSet();
    for (int i = 1; i <= 7; ++i) {
        InstrumentValue(i, InstrumentField::WAV) = i;
        InstrumentValue(i, InstrumentField::PWM) = 8;
        InstrumentValue(i, InstrumentField::E2P) = 1;
        InstrumentValue(i, InstrumentField::SWPAMT) = 0x3F;
        InstrumentValue(i, InstrumentField::ENV) = 40;
        InstrumentValue(i, InstrumentField::SPD) = 2;
        InstrumentValue(i, InstrumentField::ARP1) = 4;
        InstrumentValue(i, InstrumentField::ARP2) = 7;
    }
    const char16_t notes[] = u"yqe+#cvb";
    for (int row = 0; row < kRowsPerPattern; ++row) {
        for (int channel = 1; channel <= 4; ++channel) {
            int cell = CellIndex(0, row);
            Column(ColumnKind::Note, channel)[cell] = notes[(row + channel) % 8];
            Column(ColumnKind::Volume, channel)[cell] = u'8';
            Column(ColumnKind::Instrument, channel)[cell] = static_cast<char16_t>(u'0' + channel);
            Column(ColumnKind::Octave, channel)[cell] = u'2';
        }
    }
    song.speed = 1;
    transportMode = TransportMode::Playing;
}

void Finish() {
    ResetVoices();
    waveSet = {};
    SetAudioDevice(nullptr);
}

void BM_PlayerTickWithRowStep_RecordingFake(benchmark::State& state) {
    RecordingAudio audio;
    PrepareSong(&audio);
    audio.calls.reserve(256);
    for (auto _ : state) {
        audio.calls.clear();
        PlayerTick();
    }
    Finish();
}
BENCHMARK(BM_PlayerTickWithRowStep_RecordingFake);

void BM_SynthesisTick_RecordingFake(benchmark::State& state) {
    RecordingAudio audio;
    PrepareSong(&audio);
    PlayerTick();
    PlayerTick();
    audio.calls.reserve(256);
    for (auto _ : state) {
        audio.calls.clear();
        SynthesisTick();
    }
    Finish();
}
BENCHMARK(BM_SynthesisTick_RecordingFake);

#ifdef TRACKER_BENCH_DEVICES

void BM_PlayerTickWithRowStep_OpenAl(benchmark::State& state) {
    OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR));
    AlLoopbackRenderer renderer;
    PrepareSong(renderer.audio());
    for (auto _ : state) PlayerTick();
    Finish();
}
BENCHMARK(BM_PlayerTickWithRowStep_OpenAl);

void BM_SynthesisTick_OpenAl(benchmark::State& state) {
    OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR));
    AlLoopbackRenderer renderer;
    PrepareSong(renderer.audio());
    PlayerTick();
    PlayerTick();
    for (auto _ : state) SynthesisTick();
    Finish();
}
BENCHMARK(BM_SynthesisTick_OpenAl);

// One Update of a playing song as the listener gets it: the tick, then the mixer's 864 or 865 frames.
void BM_PlayerTickAndMixing_OpenAl(benchmark::State& state) {
    OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR));
    AlLoopbackRenderer renderer;
    PrepareSong(renderer.audio());
    std::vector<float> frames;
    frames.reserve(4096);
    for (auto _ : state) {
        frames.clear();
        PlayerTick();
        renderer.RenderUpdate(frames);
    }
    Finish();
}
BENCHMARK(BM_PlayerTickAndMixing_OpenAl);

#endif

}  // namespace

BENCHMARK_MAIN();
