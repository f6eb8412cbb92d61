// The OpenAL audio device: 32 channels, each owning at most one source, playing loaded buffers.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <memory>

#include "platform/Audio.h"

class AlAudio : public NxAudio {
public:
    // Opens the default output (then "Generic Hardware", then "Generic Software") and makes its context
    // current; prints an error line for each step that fails and then plays nothing.
    AlAudio();
    // Uses a device and context that are already open and current (the loopback renderer); they stay the
    // caller's to close, after this device is gone.
    AlAudio(ALCdevice* device, ALCcontext* context);
    // Releases the sources and the buffers of destroyed samples. Release the samples first.
    ~AlAudio() override;

    std::shared_ptr<NxSample> loadSample(const String& path) override;
    int playSample(const std::shared_ptr<NxSample>& sample, int channel, int flags) override;
    void stopChannelSound(int channel) override;
    void pauseChannel(int channel) override;
    void resumeChannel(int channel) override;
    int channelStatus(int channel) override;
    void setChannelGain(int channel, float volume) override;
    void setChannelBalance(int channel, float pan) override;
    void setChannelSpeed(int channel, float rate) override;

private:
    struct Channel {
        ALuint source = 0;                 // created on first use, may be handed to another channel
        std::shared_ptr<NxSample> sample;  // kept alive while the channel refers to it
        int flags = 0;
        int state = 0;  // 0 stopped, 1 playing, 2 paused, as last known
    };

    void finishStartup();
    ALuint sourceFor(int channel);
    void deleteDiscardedBuffers();

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::array<Channel, kAudioChannelCount> channels_{};
};
