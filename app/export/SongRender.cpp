// The offline renderer: the live start of playback, the sequencer's ticks, the mixer's frames per tick, the
// release tails and the fade.
#include "app/export/SongRender.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/Player.h"
#include "app/core/Transport.h"
#include "app/engine/Sequencer.h"
#include "app/engine/VoiceSynth.h"
#include "app/engine/WaveSet.h"
#include "app/export/TickedStream.h"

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

// One tick through the stream: the tick runs, then its frames are mixed onto the end of `stereo`.
void RenderTick(TickedStream& stream, const std::function<void()>& runTick, std::vector<float>& stereo) {
    const int64_t frames = stream.FramesOfTick(stream.TicksRun());
    const size_t at = stereo.size();
    stereo.resize(at + 2 * static_cast<size_t>(frames));
    stream.Render(static_cast<int>(frames), stereo.data() + at, runTick);
}

float PeakFrom(const std::vector<float>& stereo, size_t from) {
    float peak = 0;
    for (size_t i = from; i < stereo.size(); ++i) peak = std::fmax(peak, std::fabs(stereo[i]));
    return peak;
}

// A linear fade to silence over the last `frames` frames.
void FadeOut(std::vector<float>& stereo, int64_t frames) {
    const int64_t total = static_cast<int64_t>(stereo.size() / 2);
    frames = std::min(frames, total);
    if (frames <= 0) return;
    for (int64_t f = total - frames; f < total; ++f) {
        const float gain = static_cast<float>(total - 1 - f) / static_cast<float>(frames);
        stereo[2 * static_cast<size_t>(f)] *= gain;
        stereo[2 * static_cast<size_t>(f) + 1] *= gain;
    }
}

// The whole render on one device: the waves are its buffers and are released before it closes.
bool RenderOn(MixdownDevice& device, const Song& song, const RenderSettings& settings, const RenderProgress& progress,
              const std::stop_token& stop, RenderedSong& out) {
    AudioDevice& audio = device.Audio();
    WaveSet waves;
    LoadWaveSet(waves, audio);
    out.missingWave = MissingWave(waves);
    if (out.missingWave) return true;
    auto player = std::make_unique<Player>();
    Transport transport = StartedTransport();
    StopAllVoices(audio);
    RunLeadIn(*player, transport, song, waves, audio);

    const int64_t loopTicks = SongLoopTicks(song);
    const int64_t total = loopTicks * std::max(settings.loops, 1);
    // Room for the loops and the longest tail at once: the buffer never moves while it fills.
    const int64_t maxTail = static_cast<int64_t>(kMaxTailSeconds * kRenderTicksPerSecond);
    out.stereo.reserve(2 * static_cast<size_t>(TickStartFrame(total + maxTail, device.SampleRate()) + 1));
    // The same stream a live sound callback mixes through: ticks land on the same frames.
    TickedStream stream(device);
    const auto playerTick = [&] { PlayerTick(*player, transport, song, waves, audio); };
    for (int64_t tick = 0; tick < total; ++tick) {
        if (tick % kProgressEveryTicks == 0) {
            if (stop.stop_requested()) return false;
            if (progress) progress(tick, total);
        }
        RenderTick(stream, playerTick, out.stereo);
    }
    out.songTicks = total;

    bool cut = true;
    const auto synthesisTick = [&] { SynthesisTick(*player, song, audio); };
    for (int64_t tail = 0; tail < maxTail; ++tail) {
        if (stop.stop_requested()) return false;
        const size_t at = out.stereo.size();
        RenderTick(stream, synthesisTick, out.stereo);
        if (PeakFrom(out.stereo, at) < kSilence) {
            out.stereo.resize(at);
            cut = false;
            break;
        }
        out.tailTicks = tail + 1;
    }
    if (progress) progress(total, total);
    StopAllVoices(audio);

    if (cut) FadeOut(out.stereo, static_cast<int64_t>(kTailCutSeconds * device.SampleRate()));
    if (settings.fadeSeconds > 0) FadeOut(out.stereo, std::llround(settings.fadeSeconds * device.SampleRate()));
    return true;
}

}  // namespace

int64_t TickStartFrame(int64_t tick, int sampleRate) { return tick * sampleRate / kRenderTicksPerSecond; }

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

std::optional<RenderedSong> RenderSong(const Song& song, const RenderSettings& settings, MixdownFactory& factory,
                                       const RenderProgress& progress, std::stop_token stop) {
    // The song is copied: the caller's may change while this one plays.
    const auto own = std::make_unique<Song>(song);
    std::unique_ptr<MixdownDevice> device = factory.Open(settings.sampleRate);
    if (!device) return std::nullopt;
    RenderedSong out;
    out.sampleRate = device->SampleRate();
    if (!RenderOn(*device, *own, settings, progress, stop, out)) return std::nullopt;
    return out;
}
