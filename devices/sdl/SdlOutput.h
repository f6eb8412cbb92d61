// A sound output over SDL's audio callback: SDL's sound thread asks for each block as the device needs it,
// at the device's own rate, with a buffer of about 20 ms.
//
// Threads: made and destroyed on the main thread; the render function runs on SDL's sound thread, which
// SDL runs at raised priority. SDL's own signal handlers are left out, so the program's stay in force.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/SoundOutput.h"

class SdlOutput : public SoundOutput {
public:
    // Opens the default output of SDL's audio (its driver may be chosen with SDL_AUDIODRIVER); stays closed,
    // silently, when none opens. At its own rate near 48000 Hz, or exactly at `rate` when one is given (SDL
    // converts to the device's).
    explicit SdlOutput(int rate = 0);
    ~SdlOutput() override;
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    bool Opened() const { return device_ != 0; }
    int SampleRate() const override { return rate_; }
    int BlockFrames() const { return blockFrames_; }
    void Start(RenderFunction render) override;
    bool Lost() const override;
    // SDL does not tell when the device ran dry; a block asked for more than two blocks' time after the one
    // before it is counted as one.
    int Underruns() const override { return lateBlocks_.load(); }

private:
    static void Callback(void* self, uint8_t* stream, int length);

    uint32_t device_ = 0;
    int rate_ = 48000;
    int blockFrames_ = 512;
    RenderFunction render_;
    std::atomic<bool> started_{false};
    std::atomic<int> lateBlocks_{0};
    std::chrono::steady_clock::time_point lastBlock_{};  // SDL's sound thread only
};
