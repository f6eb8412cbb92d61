// Wave loading and the voices' channels.
#include "app/engine/WaveSet.h"

WaveSet waveSet;

bool WavePairOf(int, const c_Sound*&, const c_Sound*&) { return false; }

void LoadWaveSet() {}

void StopAllVoices() {
    for (int channel : {1, 2, 3, 4, 6, 5, 8, 7}) stopChannelSound(channel);
}
