// Wave loading and the voices' channels.
#include "app/engine/WaveSet.h"

// WAV 1..3 pair a ramp variant on the main channel with the saw on the companion, and 4..7 play
// one wave with a null companion. The pointers come from the set's shared_ptrs, so they stay valid
// only while `waveSet` holds them; on false both out-parameters are left untouched.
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

namespace {

// Pairs a pointer to a WaveSet member with its file name, so loading and checking walk the same
// table.
struct WaveFile {
    std::shared_ptr<Sound> WaveSet::*wave;
    std::u16string_view file;
};

// Each WaveSet member appears once, and this order is both the load order and the order in which
// MissingWave looks.
constexpr WaveFile kWaveFiles[] = {
    {&WaveSet::rampWave, u"ramp_64.wav"},    {&WaveSet::rampBWave, u"ramp_b_64.wav"},
    {&WaveSet::rampCWave, u"ramp_c_64.wav"}, {&WaveSet::sawWave, u"saw_64.wav"},
    {&WaveSet::fx2bWave, u"fx2b.wav"},       {&WaveSet::triWave, u"tri_64.wav"},
    {&WaveSet::noiseWave, u"hnoise.wav"},
};

}  // namespace

// Each member is overwritten with whatever LoadSoundFile returns.
void LoadWaveSet(WaveSet& waveSet, AudioDevice& audio) {
    for (const WaveFile& w : kWaveFiles) waveSet.*w.wave = LoadSoundFile(audio, String(w.file));
}

// Reports only the first absent wave in table order: with ramp and saw both absent, it names
// "ramp_64.wav".
std::optional<String> MissingWave(const WaveSet& waveSet) {
    for (const WaveFile& w : kWaveFiles) {
        if (!(waveSet.*w.wave)) return String(w.file);
    }
    return std::nullopt;
}

// The order of the stops is part of what the device sees; see WaveSet.StopAllVoicesStopsTheEightChannels.
void StopAllVoices(AudioDevice& audio) {
    // Each of channels 1..8 is stopped exactly once, the four main channels before any companion.
    for (int channel : {1, 2, 3, 4, 6, 5, 8, 7}) audio.StopChannelSound(channel);
}
