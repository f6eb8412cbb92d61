// SDL's audio callback as a sound output.
#include "devices/sdl/SdlOutput.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace {

constexpr int kWantedRate = 48000;
constexpr int kWantedBlockFrames = 1024;  // 21 ms at 48 kHz: the device's whole buffer

}  // namespace

SdlOutput::SdlOutput(int rate) {
    // Hints are set before the audio subsystem starts, because SDL reads them when it initialises.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "VONQ Tracker");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted{};
    wanted.freq = rate > 0 ? rate : kWantedRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kWantedBlockFrames;
    wanted.callback = &SdlOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // With a rate given, only the block size may change and SDL converts to the device's rate;
    // without one, the device's own rate is accepted too.
    const int changes =
        rate > 0 ? SDL_AUDIO_ALLOW_SAMPLES_CHANGE : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, changes);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    rate_ = got.freq;
    blockFrames_ = got.samples;
}

SdlOutput::~SdlOutput() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for a callback that runs
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlOutput::Start(RenderFunction render) {
    if (device_ == 0 || started_.load()) return;
    // render_ is assigned under the device lock, so a running callback never sees it half-made,
    // and started_ turns true only after it; unpausing comes last.
    SDL_LockAudioDevice(device_);
    render_ = std::move(render);
    started_.store(true);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

bool SdlOutput::Lost() const { return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

void SdlOutput::Callback(void* self, uint8_t* stream, int length) {
    auto& output = *static_cast<SdlOutput*>(self);
    // Each frame is two floats, so an 8192-byte request is 1024 frames.
    const int frames = length / static_cast<int>(2 * sizeof(float));
    auto* out = reinterpret_cast<float*>(stream);
    if (!output.started_.load()) {
        std::fill(out, out + 2 * frames, 0.0f);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // At 48000 Hz, 1024 frames last 21333 µs, so a gap over 42666 µs counts as one late block; the
    // first callback, with lastBlock_ still unset, never counts.
    const auto blockTime = std::chrono::microseconds(1000000LL * frames / output.rate_);
    if (output.lastBlock_ != std::chrono::steady_clock::time_point{} && now - output.lastBlock_ > 2 * blockTime) {
        output.lateBlocks_.fetch_add(1);
    }
    output.lastBlock_ = now;
    output.render_(frames, out);
}
