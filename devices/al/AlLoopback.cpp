// The loopback renderer over the ALC_SOFT_loopback extension.
#include "devices/al/AlLoopback.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <iterator>

#include "devices/al/AlAudio.h"

struct AlLoopbackRenderer::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;
};

// Each early return leaves audio_ null, which is how Audio() reports failure; whatever device or
// context was opened before the return is closed by the destructor, since it checks each handle.
AlLoopbackRenderer::AlLoopbackRenderer(int sampleRate, AlContextScope scope)
    : handles_(std::make_unique<Handles>()), sampleRate_(sampleRate), scope_(scope) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return;
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    handles_->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !handles_->renderSamples) return;
    if (scope == AlContextScope::Thread) {
        if (!alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")) return;
        handles_->setThreadContext =
            reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
        if (!handles_->setThreadContext) return;
    }
    handles_->device = openLoopback(nullptr);
    if (!handles_->device) return;
    // The rate is checked only once the device is open, because the format query needs it; a rate
    // of zero or below fails here without asking the device.
    if (sampleRate <= 0 || !formatSupported(handles_->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) return;
    // Stereo float at the rate, without the output limiter or HRTF, so the samples are the plain mix. A
    // thread-scoped renderer (an export) asks for no more sources than the device has channels and for no
    // effect sends, which the tracker never uses: the context then sets up far fewer voices, which is most of
    // the cost of opening it. The mix is the same.
    // clang-format off
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                                 ALC_HRTF_SOFT, ALC_FALSE,
                                 0, 0, 0, 0, 0, 0,
                                 0};
    // For a thread-scoped renderer these six values replace the six zero slots at the end of
    // attributes.
    const ALCint fewVoices[] = {ALC_MONO_SOURCES, kAudioChannelCount,
                                ALC_STEREO_SOURCES, 0,
                                ALC_MAX_AUXILIARY_SENDS, 0};
    // clang-format on
    std::vector<ALCint> chosen(std::begin(attributes), std::end(attributes));
    // attributes has 17 entries, ten for the five pairs, six zero slots and the terminator, so
    // end() - 7 is index 10, the first zero slot, and the terminator at index 16 stays in place;
    // for process scope the zero at index 10 ends the list right after the HRTF pair.
    if (scope == AlContextScope::Thread) std::copy(std::begin(fewVoices), std::end(fewVoices), chosen.end() - 7);
    handles_->context = alcCreateContext(handles_->device, chosen.data());
    if (!handles_->context) return;
    // A thread scope makes the context current only on this thread, so a process-wide current
    // context elsewhere is left alone.
    const bool current = scope == AlContextScope::Thread ? handles_->setThreadContext(handles_->context)
                                                         : alcMakeContextCurrent(handles_->context);
    if (!current) return;
    // AlAudio takes the device and context as already open and current and does not close them;
    // they are closed by this renderer's destructor.
    audio_ = std::make_unique<AlAudio>(handles_->device, handles_->context);
}

AlLoopbackRenderer::~AlLoopbackRenderer() {
    // AlAudio is released first because it deletes its sources and buffers, which needs the
    // context to still exist and be current.
    audio_.reset();
    if (handles_->context) {
        if (scope_ == AlContextScope::Thread) {
            if (handles_->setThreadContext) handles_->setThreadContext(nullptr);
        } else {
            alcMakeContextCurrent(nullptr);
        }
        alcDestroyContext(handles_->context);
    }
    if (handles_->device) alcCloseDevice(handles_->device);
}

AudioDevice* AlLoopbackRenderer::Audio() { return audio_.get(); }

// The vector grows by two floats per frame for interleaved left and right, and the mix is written
// into the new tail: 100 floats and 64 frames give 228 floats, with the mix from index 100; when
// the renderer failed to open, the tail stays zero from the resize.
void AlLoopbackRenderer::RenderAppending(int frames, std::vector<float>& out) {
    const size_t at = out.size();
    out.resize(at + 2 * static_cast<size_t>(frames));
    Render(frames, out.data() + at);
}

void AlLoopbackRenderer::Render(int frames, float* out) {
    // With no audio device, or zero or fewer frames, out is left as it is.
    if (audio_ && frames > 0) handles_->renderSamples(handles_->device, out, frames);
}

namespace {

// Audio() dereferences the renderer's device without a check, so the factories below hand out only
// devices for which Opened() holds.
class AlMixdownDevice : public MixdownDevice {
public:
    AlMixdownDevice(int sampleRate, AlContextScope scope) : renderer_(sampleRate, scope) {}
    bool Opened() { return renderer_.Audio() != nullptr; }
    AudioDevice& Audio() override { return *renderer_.Audio(); }
    int SampleRate() const override { return renderer_.SampleRate(); }
    void Render(int frames, float* out) override { renderer_.Render(frames, out); }

private:
    AlLoopbackRenderer renderer_;
};

}  // namespace

// Thread scope: the context is current only on the calling thread, which is also where the device
// must be destroyed.
std::unique_ptr<MixdownDevice> AlMixdownFactory::Open(int sampleRate) {
    auto device = std::make_unique<AlMixdownDevice>(sampleRate, AlContextScope::Thread);
    if (!device->Opened()) return nullptr;
    return device;
}

// Process scope, so a context made current here is seen by every thread, as the live mixer's
// loading and playing threads need.
std::unique_ptr<MixdownDevice> OpenLiveMixer(int sampleRate) {
    auto device = std::make_unique<AlMixdownDevice>(sampleRate, AlContextScope::Process);
    if (!device->Opened()) return nullptr;
    return device;
}
