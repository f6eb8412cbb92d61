// The tracker's clock: Updates per second, the default sample rate, and the frame each tick starts on.
#pragma once

#include <cstdint>

// Time is counted in Updates: one sequencer tick per Update, 51 per second, live and in a render alike.
constexpr int kUpdatesPerSecond = 51;

// Stereo frames per second of the sound and of a WAV export when no other rate is asked for.
constexpr int kDefaultSampleRate = 44100;

// The first frame of tick `tick` at `sampleRate`: floor(tick × rate / 51), so 51 ticks are one second.
constexpr int64_t TickStartFrame(int64_t tick, int sampleRate) { return tick * sampleRate / kUpdatesPerSecond; }

// Frames of tick `tick` at `sampleRate`: 864 or 865 at 44100 Hz.
constexpr int64_t FramesOfTick(int64_t tick, int sampleRate) {
    return TickStartFrame(tick + 1, sampleRate) - TickStartFrame(tick, sampleRate);
}
