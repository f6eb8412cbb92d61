// Module-level audio operations over the installed device.
#include "platform/Audio.h"

#include "platform/Paths.h"

namespace {
NxAudio* installedDevice = nullptr;
}

void SetAudioDevice(NxAudio* device) { installedDevice = device; }

NxAudio* AudioDevice() { return installedDevice; }

std::shared_ptr<c_Sound> loadSoundFile(const String& path) {
    if (!installedDevice) return nullptr;
    auto sample = installedDevice->loadSample(resolveDataPath(path));
    if (!sample) return nullptr;
    return std::make_shared<c_Sound>(std::move(sample));
}

void playOnChannel(const c_Sound* sound, int channel, int flags) {
    if (!installedDevice || !sound || !sound->sample) return;
    installedDevice->playSample(sound->sample, channel, flags);
}

void stopChannelSound(int channel) {
    if (installedDevice) installedDevice->stopChannelSound(channel);
}

void setChannelSpeed(int channel, float rate) {
    if (installedDevice) installedDevice->setChannelSpeed(channel, rate);
}

void setChannelGain(int channel, float volume) {
    if (installedDevice) installedDevice->setChannelGain(channel, volume);
}
