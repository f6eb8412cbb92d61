// Audio channels: the seam between the sound engine and the audio device. The real device plays through
// OpenAL; tests install a recording fake.
#pragma once

#include <memory>

#include "platform/String.h"

// A loaded sound held by the device (an OpenAL buffer for the real one).
class NxSample {
public:
    virtual ~NxSample() = default;
};

class NxAudio {
public:
    virtual ~NxAudio() = default;
    virtual std::shared_ptr<NxSample> loadSample(const String& path) = 0;  // none when the file cannot be read
    virtual int playSample(const std::shared_ptr<NxSample>& sample, int channel, int flags) = 0;  // 0 or -1
    virtual void stopChannelSound(int channel) = 0;
    virtual void pauseChannel(int channel) = 0;
    virtual void resumeChannel(int channel) = 0;
    virtual int channelStatus(int channel) = 0;  // 0 stopped, 1 playing, 2 paused
    virtual void setChannelGain(int channel, float volume) = 0;
    virtual void setChannelBalance(int channel, float pan) = 0;  // radians
    virtual void setChannelSpeed(int channel, float rate) = 0;   // 1.0 = the sample's recorded pitch
};

constexpr int kAudioChannelCount = 32;  // channels 0..31

// A sound the application holds; wraps one device sample.
class c_Sound {
public:
    explicit c_Sound(std::shared_ptr<NxSample> sample) : sample(std::move(sample)) {}
    std::shared_ptr<NxSample> sample;
};

// The device the module-level operations below use; none (the default) makes them do nothing.
void SetAudioDevice(NxAudio* device);
NxAudio* AudioDevice();

// Loads a sound from the data folder (or a file path); none on failure.
std::shared_ptr<c_Sound> loadSoundFile(const String& path);
// Plays the sound on the channel, looping for any nonzero flags; nothing for a none sound.
void playOnChannel(const c_Sound* sound, int channel, int flags);
void stopChannelSound(int channel);
void setChannelSpeed(int channel, float rate);
void setChannelGain(int channel, float volume);
