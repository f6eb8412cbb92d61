// The loopback renderer over the ALC_SOFT_loopback extension.
#include "devices/al/AlLoopback.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "devices/al/AlAudio.h"

struct AlLoopbackRenderer::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

AlLoopbackRenderer::AlLoopbackRenderer() : handles_(std::make_unique<Handles>()) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return;
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    handles_->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !handles_->renderSamples) return;
    handles_->device = openLoopback(nullptr);
    if (!handles_->device) return;
    // Stereo float at 44100 Hz, without the output limiter or HRTF, so the samples are the plain mix.
    // clang-format off
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, kSampleRate,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                                 ALC_HRTF_SOFT, ALC_FALSE,
                                 0};
    // clang-format on
    handles_->context = alcCreateContext(handles_->device, attributes);
    if (!handles_->context || !alcMakeContextCurrent(handles_->context)) return;
    audio_ = std::make_unique<AlAudio>(handles_->device, handles_->context);
}

AlLoopbackRenderer::~AlLoopbackRenderer() {
    audio_.reset();
    if (handles_->context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(handles_->context);
    }
    if (handles_->device) alcCloseDevice(handles_->device);
}

AudioDevice* AlLoopbackRenderer::Audio() { return audio_.get(); }

int AlLoopbackRenderer::FramesOfUpdate(long t) {
    return static_cast<int>((t + 1) * kSampleRate / kUpdatesPerSecond - t * kSampleRate / kUpdatesPerSecond);
}

void AlLoopbackRenderer::RenderUpdate(std::vector<float>& out) {
    int frames = FramesOfUpdate(update_++);
    size_t at = out.size();
    out.resize(at + 2 * static_cast<size_t>(frames));
    Render(frames, out.data() + at);
}

void AlLoopbackRenderer::Render(int frames, float* out) {
    if (audio_) handles_->renderSamples(handles_->device, out, frames);
}
