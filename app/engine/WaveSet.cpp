// Wave loading and the voices' channels.
#include "app/engine/WaveSet.h"

WaveSet waveSet;

bool WavePairOf(int wav, const c_Sound*& waveA, const c_Sound*& waveB) {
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
    waveSet.rampWave = loadSoundFile(u"ramp_64.wav");
    waveSet.rampBWave = loadSoundFile(u"ramp_b_64.wav");
    waveSet.rampCWave = loadSoundFile(u"ramp_c_64.wav");
    waveSet.sawWave = loadSoundFile(u"saw_64.wav");
    waveSet.fx2bWave = loadSoundFile(u"fx2b.wav");
    waveSet.triWave = loadSoundFile(u"tri_64.wav");
    waveSet.noiseWave = loadSoundFile(u"hnoise.wav");
}

// The order of the stops is part of what the device sees; see WaveSet.StopAllVoicesStopsTheEightChannels.
void StopAllVoices() {
    for (int channel : {1, 2, 3, 4, 6, 5, 8, 7}) stopChannelSound(channel);
}
