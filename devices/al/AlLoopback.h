// An OpenAL device that renders into memory instead of a sound card, as many frames at a time as asked for,
// so that tests, benchmarks and the WAV export run the real mixer deterministically.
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
    // Opens a loopback device at `sampleRate` (stereo float frames per second) and makes its context current
    // in `scope`; `Audio()` is null when that fails (no loopback extension, a rate the mixer refuses, no
    // thread-local contexts).
    explicit AlLoopbackRenderer(int sampleRate, AlContextScope scope = AlContextScope::Process);
    // Closes the device; release every sample loaded through it first. A thread-scoped renderer is destroyed
    // on the thread that made it.
    ~AlLoopbackRenderer();
    AlLoopbackRenderer(const AlLoopbackRenderer&) = delete;
    AlLoopbackRenderer& operator=(const AlLoopbackRenderer&) = delete;

    AudioDevice* Audio();
    int SampleRate() const { return sampleRate_; }

    // Renders `frames` frames, appending interleaved left/right samples to `out`.
    void RenderAppending(int frames, std::vector<float>& out);
    // Renders `frames` frames into `out` (2 × frames floats).
    void Render(int frames, float* out);

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
    std::unique_ptr<AlAudio> audio_;
    int sampleRate_ = 0;
    AlContextScope scope_ = AlContextScope::Process;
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
