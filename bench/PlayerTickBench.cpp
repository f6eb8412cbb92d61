// Cost of one sequencer tick (a row step plus the synthesis tick, or the synthesis tick alone) against the
// recording fake and against the real OpenAL device, and of a tick plus the mixing of its frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Tracker.h"
#include "app/core/Song.h"
#include "app/core/Timing.h"
#include "app/engine/Sequencer.h"
#include "app/engine/VoiceSynth.h"
#include "app/engine/WaveSet.h"
#include "platform/Paths.h"
#include "tests/fakes/RecordingAudio.h"

#ifdef TRACKER_BENCH_DEVICES
#include "devices/al/AlLoopback.h"
#endif

namespace {

// A tracker at its start values with the waves loaded through `audio` and a busy song: notes with volume
// and instrument digits on every row of all four channels, instruments with every effect on, one row per
// tick, playing.
std::unique_ptr<Tracker> PrepareSong(AudioDevice& audio) {
    std::unique_ptr<Tracker> tracker = MakeTracker();
    Song& song = tracker->song;
    LoadWaveSet(tracker->waves, audio);
    for (int i = 1; i <= 7; ++i) {
        InstrumentValue(song, i, InstrumentField::WAV) = i;
        InstrumentValue(song, i, InstrumentField::PWM) = 8;
        InstrumentValue(song, i, InstrumentField::E2P) = 1;
        InstrumentValue(song, i, InstrumentField::SWPAMT) = 0x3F;
        InstrumentValue(song, i, InstrumentField::ENV) = 40;
        InstrumentValue(song, i, InstrumentField::SPD) = 2;
        InstrumentValue(song, i, InstrumentField::ARP1) = 4;
        InstrumentValue(song, i, InstrumentField::ARP2) = 7;
    }
    const char16_t notes[] = u"yqe+#cvb";
    for (int row = 0; row < kRowsPerPattern; ++row) {
        for (int channel = 1; channel <= 4; ++channel) {
            int cell = CellIndex(0, row);
            Column(song, ColumnKind::Note, channel)[cell] = notes[(row + channel) % 8];
            Column(song, ColumnKind::Volume, channel)[cell] = u'8';
            Column(song, ColumnKind::Instrument, channel)[cell] = static_cast<char16_t>(u'0' + channel);
            Column(song, ColumnKind::Octave, channel)[cell] = u'2';
        }
    }
    song.speed = 1;
    tracker->transport.mode = TransportMode::Playing;
    return tracker;
}

void Tick(Tracker& t, AudioDevice& audio) { PlayerTick(t.player, t.transport, t.song, t.waves, audio); }
void Synthesis(Tracker& t, AudioDevice& audio) { SynthesisTick(t.player, t.song, audio); }

void BM_PlayerTickWithRowStep_RecordingFake(benchmark::State& state) {
    RecordingAudio audio;
    auto tracker = PrepareSong(audio);
    audio.calls.reserve(256);
    for (auto _ : state) {
        audio.calls.clear();
        Tick(*tracker, audio);
    }
}
BENCHMARK(BM_PlayerTickWithRowStep_RecordingFake);

void BM_SynthesisTick_RecordingFake(benchmark::State& state) {
    RecordingAudio audio;
    auto tracker = PrepareSong(audio);
    Tick(*tracker, audio);
    Tick(*tracker, audio);
    audio.calls.reserve(256);
    for (auto _ : state) {
        audio.calls.clear();
        Synthesis(*tracker, audio);
    }
}
BENCHMARK(BM_SynthesisTick_RecordingFake);

#ifdef TRACKER_BENCH_DEVICES

// In the OpenAL benchmarks the tracker is declared after the renderer: its waves are buffers of the
// renderer's device, released before the device closes.

void BM_PlayerTickWithRowStep_OpenAl(benchmark::State& state) {
    OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR));
    AlLoopbackRenderer renderer(kDefaultSampleRate);
    AudioDevice& audio = *renderer.Audio();
    auto tracker = PrepareSong(audio);
    for (auto _ : state) Tick(*tracker, audio);
}
BENCHMARK(BM_PlayerTickWithRowStep_OpenAl);

void BM_SynthesisTick_OpenAl(benchmark::State& state) {
    OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR));
    AlLoopbackRenderer renderer(kDefaultSampleRate);
    AudioDevice& audio = *renderer.Audio();
    auto tracker = PrepareSong(audio);
    Tick(*tracker, audio);
    Tick(*tracker, audio);
    for (auto _ : state) Synthesis(*tracker, audio);
}
BENCHMARK(BM_SynthesisTick_OpenAl);

// One Update of a playing song as the listener gets it: the tick, then the mixer's 864 or 865 frames.
void BM_PlayerTickAndMixing_OpenAl(benchmark::State& state) {
    OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR));
    AlLoopbackRenderer renderer(kDefaultSampleRate);
    AudioDevice& audio = *renderer.Audio();
    auto tracker = PrepareSong(audio);
    std::vector<float> frames;
    frames.reserve(4096);
    int64_t tick = 0;
    for (auto _ : state) {
        frames.clear();
        Tick(*tracker, audio);
        renderer.RenderAppending(static_cast<int>(FramesOfTick(tick++, kDefaultSampleRate)), frames);
    }
}
BENCHMARK(BM_PlayerTickAndMixing_OpenAl);

#endif

}  // namespace

BENCHMARK_MAIN();
