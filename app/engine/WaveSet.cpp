// Wave loading and the voices' channels.
#include "app/engine/WaveSet.h"

WaveSet waveSet;

bool WavePairOf(int wav, const Sound*& waveA, const Sound*& waveB) {
    switch (wav) {
        case 1:
            waveA = waveSet.rampBWave.get();
            waveB = waveSet.sawWave.get();
            return true;
        case 2:
            waveA = waveSet.rampCWave.get();
            waveB = waveSet.sawWave.get();
            return true;
        case 3:
            waveA = waveSet.rampWave.get();
            waveB = waveSet.sawWave.get();
            return true;
        case 4:
            waveA = waveSet.triWave.get();
            waveB = nullptr;
            return true;
        case 5:
            waveA = waveSet.rampBWave.get();
            waveB = nullptr;
            return true;
        case 6:
            waveA = waveSet.fx2bWave.get();
            waveB = nullptr;
            return true;
        case 7:
            waveA = waveSet.noiseWave.get();
            waveB = nullptr;
            return true;
        default:
            return false;
    }
}

void LoadWaveSet() {
    waveSet.rampWave = LoadSoundFile(u"ramp_64.wav");
    waveSet.rampBWave = LoadSoundFile(u"ramp_b_64.wav");
    waveSet.rampCWave = LoadSoundFile(u"ramp_c_64.wav");
    waveSet.sawWave = LoadSoundFile(u"saw_64.wav");
    waveSet.fx2bWave = LoadSoundFile(u"fx2b.wav");
    waveSet.triWave = LoadSoundFile(u"tri_64.wav");
    waveSet.noiseWave = LoadSoundFile(u"hnoise.wav");
}

// The order of the stops is part of what the device sees; see WaveSet.StopAllVoicesStopsTheEightChannels.
void StopAllVoices() {
    for (int channel : {1, 2, 3, 4, 6, 5, 8, 7}) StopChannelSound(channel);
}
