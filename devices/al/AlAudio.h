// The OpenAL audio device: 32 channels, each owning at most one source, playing loaded buffers.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Audio.h"

// Buffers of destroyed samples of one device, waiting until no source plays them. Shared by the device and
// its samples, so samples that outlive the device at exit can still hand in their buffers. Each device has
// its own: buffer names are per device, and devices may live on different threads.
struct AlDiscardedBuffers {
    std::mutex mutex;
    std::vector<ALuint> names;
};

class AlAudio : public AudioDevice {
public:
    // Opens the default output (then "Generic Hardware", then "Generic Software") and makes its context
    // current; prints an error line for each step that fails and then plays nothing.
    AlAudio();
    // Uses a device and context that are already open and current (the loopback renderer); they stay the
    // caller's to close, after this device is gone.
    AlAudio(ALCdevice* device, ALCcontext* context);
    // Releases the sources and the buffers of destroyed samples. Release the samples first.
    ~AlAudio() override;

    std::shared_ptr<AudioSample> LoadSample(const String& path) override;
    int PlaySample(const std::shared_ptr<AudioSample>& sample, int channel, int flags) override;
    void StopChannelSound(int channel) override;
    void PauseChannel(int channel) override;
    void ResumeChannel(int channel) override;
    int ChannelStatus(int channel) override;
    void SetChannelGain(int channel, float volume) override;
    void SetChannelBalance(int channel, float pan) override;
    void SetChannelSpeed(int channel, float rate) override;

private:
    struct Channel {
        ALuint source = 0;                    // created on first use, may be handed to another channel
        std::shared_ptr<AudioSample> sample;  // kept alive while the channel refers to it
        int flags = 0;
        int state = 0;  // 0 stopped, 1 playing, 2 paused, as last known
    };

    void FinishStartup();
    ALuint SourceFor(int channel);
    void DeleteDiscardedBuffers();

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::shared_ptr<AlDiscardedBuffers> discarded_ = std::make_shared<AlDiscardedBuffers>();
    std::array<Channel, kAudioChannelCount> channels_{};
};
