// Wave loading and the voices' channels.
#include "app/engine/WaveSet.h"

bool WavePairOf(const WaveSet& waveSet, int wav, const Sound*& waveA, const Sound*& waveB) {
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

void LoadWaveSet(WaveSet& waveSet, AudioDevice& audio) {
    waveSet.rampWave = LoadSoundFile(audio, u"ramp_64.wav");
    waveSet.rampBWave = LoadSoundFile(audio, u"ramp_b_64.wav");
    waveSet.rampCWave = LoadSoundFile(audio, u"ramp_c_64.wav");
    waveSet.sawWave = LoadSoundFile(audio, u"saw_64.wav");
    waveSet.fx2bWave = LoadSoundFile(audio, u"fx2b.wav");
    waveSet.triWave = LoadSoundFile(audio, u"tri_64.wav");
    waveSet.noiseWave = LoadSoundFile(audio, u"hnoise.wav");
}

// The order of the stops is part of what the device sees; see WaveSet.StopAllVoicesStopsTheEightChannels.
void StopAllVoices(AudioDevice& audio) {
    for (int channel : {1, 2, 3, 4, 6, 5, 8, 7}) audio.StopChannelSound(channel);
}
