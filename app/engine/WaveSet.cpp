// Wave loading and the voices' channels.
#include "app/engine/WaveSet.h"

#include "platform/Audio.h"

void LoadWaveSet() {}

void StopAllVoices() {
    for (int channel : {1, 2, 3, 4, 6, 5, 8, 7}) stopChannelSound(channel);
}
