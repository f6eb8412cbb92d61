// Module-level audio operations over the installed device.
#include "platform/Audio.h"

#include "platform/Paths.h"

namespace {
AudioDevice* installedDevice = nullptr;
}

void SetAudioDevice(AudioDevice* device) { installedDevice = device; }

AudioDevice* InstalledAudio() { return installedDevice; }

std::shared_ptr<Sound> LoadSoundFile(const String& path) {
    if (!installedDevice) return nullptr;
    auto sample = installedDevice->LoadSample(ResolveDataPath(path));
    if (!sample) return nullptr;
    return std::make_shared<Sound>(std::move(sample));
}

void PlayOnChannel(const Sound* sound, int channel, int flags) {
    if (!installedDevice || !sound || !sound->sample) return;
    installedDevice->PlaySample(sound->sample, channel, flags);
}

void StopChannelSound(int channel) {
    if (installedDevice) installedDevice->StopChannelSound(channel);
}

void SetChannelSpeed(int channel, float rate) {
    if (installedDevice) installedDevice->SetChannelSpeed(channel, rate);
}

void SetChannelGain(int channel, float volume) {
    if (installedDevice) installedDevice->SetChannelGain(channel, volume);
}
