// Audio channels: the seam between the sound engine and the audio device. The real device plays through
// OpenAL; tests install a recording fake.
#pragma once

#include <memory>

#include "platform/String.h"

// A loaded sound held by the device (an OpenAL buffer for the real one).
class AudioSample {
public:
    virtual ~AudioSample() = default;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::shared_ptr<AudioSample> LoadSample(const String& path) = 0;  // none when the file cannot be read
    virtual int PlaySample(const std::shared_ptr<AudioSample>& sample, int channel, int flags) = 0;  // 0 or -1
    virtual void StopChannelSound(int channel) = 0;
    virtual void PauseChannel(int channel) = 0;
    virtual void ResumeChannel(int channel) = 0;
    virtual int ChannelStatus(int channel) = 0;  // 0 stopped, 1 playing, 2 paused
    virtual void SetChannelGain(int channel, float volume) = 0;
    virtual void SetChannelBalance(int channel, float pan) = 0;  // radians
    virtual void SetChannelSpeed(int channel, float rate) = 0;   // 1.0 = the sample's recorded pitch
};

constexpr int kAudioChannelCount = 32;  // channels 0..31

// A sound the application holds; wraps one device sample.
class Sound {
public:
    explicit Sound(std::shared_ptr<AudioSample> loaded) : sample(std::move(loaded)) {}
    std::shared_ptr<AudioSample> sample;
};

// The device when there is none: loads nothing, plays nothing, every channel stopped.
class NullAudioDevice : public AudioDevice {
public:
    std::shared_ptr<AudioSample> LoadSample(const String&) override { return nullptr; }
    int PlaySample(const std::shared_ptr<AudioSample>&, int, int) override { return -1; }
    void StopChannelSound(int) override {}
    void PauseChannel(int) override {}
    void ResumeChannel(int) override {}
    int ChannelStatus(int) override { return 0; }
    void SetChannelGain(int, float) override {}
    void SetChannelBalance(int, float) override {}
    void SetChannelSpeed(int, float) override {}
};

// Loads a sound from the data folder (or a file path); none on failure.
std::shared_ptr<Sound> LoadSoundFile(AudioDevice& audio, const String& path);
// Plays the sound on the channel, looping for any nonzero flags; nothing for a none sound.
void PlayOnChannel(AudioDevice& audio, const Sound* sound, int channel, int flags);
