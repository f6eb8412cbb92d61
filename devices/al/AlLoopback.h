// An OpenAL device that renders into memory instead of a sound card, one Update's worth of frames at a
// time, so that tests and benchmarks run the real mixer deterministically.
#pragma once

#include <memory>
#include <vector>

#include "platform/Audio.h"

class AlAudio;

class AlLoopbackRenderer {
public:
    static constexpr int kSampleRate = 44100;  // stereo float frames per second
    static constexpr int kUpdatesPerSecond = 51;

    // Opens a loopback device and makes its context current; `Audio()` is null when that fails.
    AlLoopbackRenderer();
    // Closes the device; release every sample loaded through it first.
    ~AlLoopbackRenderer();
    AlLoopbackRenderer(const AlLoopbackRenderer&) = delete;
    AlLoopbackRenderer& operator=(const AlLoopbackRenderer&) = delete;

    AudioDevice* Audio();

    // Frames of Update t: floor((t + 1) · 44100 / 51) − floor(t · 44100 / 51), so 51 Updates are 44100 frames.
    static int FramesOfUpdate(long t);

    // Renders the next Update's frames (864 or 865), appending interleaved left/right samples to `out`.
    void RenderUpdate(std::vector<float>& out);
    // Renders `frames` frames into `out` (2 × frames floats).
    void Render(int frames, float* out);

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
    std::unique_ptr<AlAudio> audio_;
    long update_ = 0;
};
