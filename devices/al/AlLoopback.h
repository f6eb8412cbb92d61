// An OpenAL device that renders into memory instead of a sound card, one Update's worth of frames at a
// time, so that tests, benchmarks and the WAV export run the real mixer deterministically.
#pragma once

#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/Mixdown.h"

class AlAudio;

// Which threads see the renderer's context.
enum class AlContextScope {
    Process,  // made current for the whole process (alcMakeContextCurrent), as the tests have it
    Thread,   // current only on the thread that makes the renderer (ALC_EXT_thread_local_context), so that a
              // render on a worker thread never takes the process's context from the live output
};

class AlLoopbackRenderer {
public:
    static constexpr int kSampleRate = 44100;  // the default rate: stereo float frames per second
    static constexpr int kUpdatesPerSecond = 51;

    // Opens a loopback device at `sampleRate` and makes its context current in `scope`; `Audio()` is null
    // when that fails (no loopback extension, a rate the mixer refuses, no thread-local contexts).
    explicit AlLoopbackRenderer(int sampleRate = kSampleRate, AlContextScope scope = AlContextScope::Process);
    // Closes the device; release every sample loaded through it first. A thread-scoped renderer is destroyed
    // on the thread that made it.
    ~AlLoopbackRenderer();
    AlLoopbackRenderer(const AlLoopbackRenderer&) = delete;
    AlLoopbackRenderer& operator=(const AlLoopbackRenderer&) = delete;

    AudioDevice* Audio();
    int SampleRate() const { return sampleRate_; }

    // Frames of Update t at 44100 Hz: floor((t + 1) · 44100 / 51) − floor(t · 44100 / 51), so 51 Updates are
    // 44100 frames.
    static int FramesOfUpdate(long t);

    // Renders the next Update's frames (864 or 865 at 44100 Hz), appending interleaved left/right samples to
    // `out`.
    void RenderUpdate(std::vector<float>& out);
    // Renders `frames` frames into `out` (2 × frames floats).
    void Render(int frames, float* out);

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
    std::unique_ptr<AlAudio> audio_;
    int sampleRate_ = kSampleRate;
    AlContextScope scope_ = AlContextScope::Process;
    long update_ = 0;
};

// Mixdown devices over thread-scoped loopback renderers (see platform/Mixdown.h).
class AlMixdownFactory : public MixdownFactory {
public:
    std::unique_ptr<MixdownDevice> Open(int sampleRate) override;
};

// The live sound's mixer: a loopback device at the output's rate whose context is current for the whole
// process, so the main thread loads the waves into it and the sound thread plays and mixes it. None when it
// cannot be made.
std::unique_ptr<MixdownDevice> OpenLiveMixer(int sampleRate);
