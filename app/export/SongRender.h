// The offline renderer: plays a song through an engine of its own (its own copy of the song, transport,
// player and waves) into a mixdown device, tick by tick at exact sample positions, faster than real time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "app/core/Song.h"
#include "app/core/Timing.h"
#include "app/engine/TickedStream.h"
#include "platform/Mixdown.h"

constexpr double kMaxTailSeconds = 4.0;     // release tails are cut here at the latest
constexpr double kTailCutSeconds = 0.1;     // a tail cut at the limit fades out over this much
constexpr int64_t kMaxLoopTicks = 1000000;  // far above the longest song (99 positions × 32 rows × speed 16)

struct RenderSettings {
    int sampleRate = kDefaultSampleRate;
    int loops = 1;           // how many times the song plays through, 1 or more
    double fadeSeconds = 0;  // a linear fade to silence over the last this many seconds (0: none)
};

// The ticks of one pass through the song from position 0 until it comes back to row 0 of position 0, by the
// live sequencer's rules (pattern breaks, the song length, the order list's end).
int64_t SongLoopTicks(const Song& song);

struct RenderedSong {
    std::vector<float> stereo;  // interleaved left and right, full scale 1.0
    int sampleRate = 0;
    int64_t songTicks = 0;  // ticks of the loops, tick 0 being the first row
    int64_t tailTicks = 0;  // ticks of release tail after them
    // Set when the render was refused because this wave file (in the data folder) is missing or damaged: a
    // render without it would be silent or quiet where the song has sound. No frames then.
    std::optional<String> missingWave;
    int64_t Frames() const { return static_cast<int64_t>(stereo.size() / 2); }
};

// What one pass of a render found: the rate, the ticks of the loops and of the tail, the frames, whether the
// tail was cut at kMaxTailSeconds (it then fades out over kTailCutSeconds), and a wave that is missing.
struct RenderShape {
    int sampleRate = 0;
    int64_t songTicks = 0;
    int64_t tailTicks = 0;
    int64_t frames = 0;
    bool cut = false;
    std::optional<String> missingWave;
};

// Takes a render's frames as they are mixed, tick by tick, before the fades: `frames` stereo frames,
// interleaved. False stops the render.
using RenderSink = std::function<bool(const float* stereo, int64_t frames)>;

// Called now and then with the ticks rendered and the ticks the loops have (the tail is not counted ahead).
using RenderProgress = std::function<void(int64_t done, int64_t total)>;

// Renders the song: playback starts as F1 starts it (position 0, all voices silent, every channel on, the
// first row read after the tick counter reaches the speed); the ticks before that first row hold no sound and
// are left out, so tick 0 of the file is the first row and tick t starts at TickStartFrame(t). The loops are
// followed by the release tails, rendered by the synthesis ticks without further rows until a tick is silent
// or kMaxTailSeconds pass, then the fade. The waves are loaded into the device from the data folder on the
// calling thread; when one of them is missing or damaged nothing is rendered and `missingWave` names it. None
// when no device opens at the rate or a stop was requested.
std::optional<RenderedSong> RenderSong(const Song& song, const RenderSettings& settings, MixdownFactory& factory,
                                       const RenderProgress& progress = nullptr, std::stop_token stop = {});

// The same render without holding it: each tick's frames go to `sink` as they are mixed, before the fades
// at the end (which need the length: see ApplyEndFades). Renders are repeatable, so a first pass can find
// the shape and a second one write the frames with their fades. None when no device opens, a stop was
// requested or the sink refused; a missing wave is in the shape, with no frames.
std::optional<RenderShape> StreamSong(const Song& song, const RenderSettings& settings, MixdownFactory& factory,
                                      const RenderSink& sink, const RenderProgress& progress = nullptr,
                                      std::stop_token stop = {});

// Applies the fades at the render's end (the tail's cut, then the settings' fade) to `count` frames that are
// frames first .. first + count − 1 of a render of this shape.
void ApplyEndFades(float* stereo, int64_t first, int64_t count, const RenderShape& shape,
                   const RenderSettings& settings);
