// Loading and playing the application's sounds through an audio device.
#include "platform/Audio.h"

#include "platform/Paths.h"

std::shared_ptr<Sound> LoadSoundFile(AudioDevice& audio, const String& path) {
    auto sample = audio.LoadSample(ResolveDataPath(path));
    if (!sample) return nullptr;
    return std::make_shared<Sound>(std::move(sample));
}

void PlayOnChannel(AudioDevice& audio, const Sound* sound, int channel, int flags) {
    if (!sound || !sound->sample) return;
    audio.PlaySample(sound->sample, channel, flags);
}
