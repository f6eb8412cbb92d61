// The offline renderer: the live start of playback, the sequencer's ticks, the mixer's frames per tick, the
// release tails and the fade.
#include "app/export/SongRender.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/Player.h"
#include "app/core/Transport.h"
#include "app/engine/Sequencer.h"
#include "app/engine/TickedStream.h"
#include "app/engine/VoiceSynth.h"
#include "app/engine/WaveSet.h"

namespace {

// A whole tick below half a 16-bit step is silence.
constexpr float kSilence = 1.0f / 65536.0f;
constexpr int64_t kProgressEveryTicks = 64;

// Playback as F1 starts it: position 0, row 0, the tick counter at 0, Playing.
Transport StartedTransport() {
    Transport transport;
    transport.mode = TransportMode::Playing;
    transport.position = 0;
    transport.playRow = 0;
    transport.tick = 0;
    return transport;
}

// The ticks before the first row: the live tracker counts from 0 up to the speed before it reads a row.
void RunLeadIn(Player& player, Transport& transport, const Song& song, const WaveSet& waves, AudioDevice& audio) {
    while (transport.tick < song.speed) PlayerTick(player, transport, song, waves, audio);
}

// The next tick reads row 0 of position 0 again: the song has come back to its start.
bool AtSongStart(const Transport& transport, const Song& song) {
    return transport.tick >= song.speed && transport.position == 0 && transport.playRow == 0;
}

// One tick through the stream: the tick runs, then its frames are mixed into `frames`.
void RenderTick(TickedStream& stream, const std::function<void()>& runTick, std::vector<float>& frames) {
    frames.resize(2 * static_cast<size_t>(stream.FramesOfTick(stream.TicksRun())));
    stream.Render(static_cast<int>(frames.size() / 2), frames.data(), runTick);
}

float PeakOf(const std::vector<float>& stereo) {
    float peak = 0;
    for (float sample : stereo) peak = std::fmax(peak, std::fabs(sample));
    return peak;
}

// A linear fade to silence over the last `fadeFrames` of `total` frames, for the `count` frames from
// `first`: frame f of the fade has the gain (total − 1 − f) / fadeFrames.
void FadeOut(float* stereo, int64_t first, int64_t count, int64_t total, int64_t fadeFrames) {
    fadeFrames = std::min(fadeFrames, total);
    if (fadeFrames <= 0) return;
    for (int64_t f = std::max(first, total - fadeFrames); f < first + count; ++f) {
        const float gain = static_cast<float>(total - 1 - f) / static_cast<float>(fadeFrames);
        stereo[2 * (f - first)] *= gain;
        stereo[2 * (f - first) + 1] *= gain;
    }
}

// The whole render on one device, its frames handed to `sink` tick by tick before any fade: the waves are
// the device's buffers and are released before it closes. False when stopped or the sink refused.
bool RenderOn(MixdownDevice& device, const Song& song, const RenderSettings& settings, const RenderProgress& progress,
              const std::stop_token& stop, const RenderSink& sink, RenderShape& shape) {
    AudioDevice& audio = device.Audio();
    WaveSet waves;
    LoadWaveSet(waves, audio);
    shape.missingWave = MissingWave(waves);
    if (shape.missingWave) return true;
    auto player = std::make_unique<Player>();
    Transport transport = StartedTransport();
    StopAllVoices(audio);
    RunLeadIn(*player, transport, song, waves, audio);

    const int64_t loopTicks = SongLoopTicks(song);
    const int64_t total = loopTicks * std::max(settings.loops, 1);
    const int64_t maxTail = static_cast<int64_t>(kMaxTailSeconds * kUpdatesPerSecond);
    // The same stream a live sound callback mixes through: ticks land on the same frames.
    TickedStream stream(device);
    std::vector<float> frames;
    const auto playerTick = [&] { PlayerTick(*player, transport, song, waves, audio); };
    for (int64_t tick = 0; tick < total; ++tick) {
        if (tick % kProgressEveryTicks == 0) {
            if (stop.stop_requested()) return false;
            if (progress) progress(tick, total);
        }
        RenderTick(stream, playerTick, frames);
        if (!sink(frames.data(), static_cast<int64_t>(frames.size() / 2))) return false;
        shape.frames += static_cast<int64_t>(frames.size() / 2);
    }
    shape.songTicks = total;

    shape.cut = true;
    const auto synthesisTick = [&] { SynthesisTick(*player, song, audio); };
    for (int64_t tail = 0; tail < maxTail; ++tail) {
        if (stop.stop_requested()) return false;
        RenderTick(stream, synthesisTick, frames);
        if (PeakOf(frames) < kSilence) {
            shape.cut = false;
            break;
        }
        if (!sink(frames.data(), static_cast<int64_t>(frames.size() / 2))) return false;
        shape.frames += static_cast<int64_t>(frames.size() / 2);
        shape.tailTicks = tail + 1;
    }
    if (progress) progress(total, total);
    StopAllVoices(audio);
    return true;
}

// One pass on a device of its own, from a copy of the song (the caller's may change while it plays).
std::optional<RenderShape> RenderPass(const Song& song, const RenderSettings& settings, MixdownFactory& factory,
                                      const RenderProgress& progress, const std::stop_token& stop,
                                      const RenderSink& sink) {
    const auto own = std::make_unique<Song>(song);
    std::unique_ptr<MixdownDevice> device = factory.Open(settings.sampleRate);
    if (!device) return std::nullopt;
    RenderShape shape;
    shape.sampleRate = device->SampleRate();
    if (!RenderOn(*device, *own, settings, progress, stop, sink, shape)) return std::nullopt;
    return shape;
}

}  // namespace

int64_t SongLoopTicks(const Song& song) {
    NullAudioDevice silent;
    const WaveSet noWaves;
    auto player = std::make_unique<Player>();
    Transport transport = StartedTransport();
    RunLeadIn(*player, transport, song, noWaves, silent);
    int64_t ticks = 0;
    do {
        PlayerTick(*player, transport, song, noWaves, silent);
        ++ticks;
    } while (!AtSongStart(transport, song) && ticks < kMaxLoopTicks);
    return ticks;
}

void ApplyEndFades(float* stereo, int64_t first, int64_t count, const RenderShape& shape,
                   const RenderSettings& settings) {
    if (shape.cut) {
        FadeOut(stereo, first, count, shape.frames, static_cast<int64_t>(kTailCutSeconds * shape.sampleRate));
    }
    if (settings.fadeSeconds > 0) {
        FadeOut(stereo, first, count, shape.frames, std::llround(settings.fadeSeconds * shape.sampleRate));
    }
}

std::optional<RenderShape> StreamSong(const Song& song, const RenderSettings& settings, MixdownFactory& factory,
                                      const RenderSink& sink, const RenderProgress& progress, std::stop_token stop) {
    return RenderPass(song, settings, factory, progress, stop, sink);
}

std::optional<RenderedSong> RenderSong(const Song& song, const RenderSettings& settings, MixdownFactory& factory,
                                       const RenderProgress& progress, std::stop_token stop) {
    RenderedSong out;
    const auto keep = [&out](const float* stereo, int64_t frames) {
        out.stereo.insert(out.stereo.end(), stereo, stereo + 2 * frames);
        return true;
    };
    const std::optional<RenderShape> shape = RenderPass(song, settings, factory, progress, stop, keep);
    if (!shape) return std::nullopt;
    out.sampleRate = shape->sampleRate;
    out.songTicks = shape->songTicks;
    out.tailTicks = shape->tailTicks;
    out.missingWave = shape->missingWave;
    ApplyEndFades(out.stereo.data(), 0, out.Frames(), *shape, settings);
    return out;
}
