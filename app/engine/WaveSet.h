// The seven waves the voices play, and the voices' audio channels.
#pragma once

#include <memory>
#include <optional>

#include "platform/Audio.h"

// Loaded once by Create; a wave that failed to load is null and stays so.
struct WaveSet {
    std::shared_ptr<Sound> rampWave;   // "ramp_64.wav"
    std::shared_ptr<Sound> rampBWave;  // "ramp_b_64.wav"
    std::shared_ptr<Sound> rampCWave;  // "ramp_c_64.wav"
    std::shared_ptr<Sound> sawWave;    // "saw_64.wav"
    std::shared_ptr<Sound> fx2bWave;   // "fx2b.wav"
    std::shared_ptr<Sound> triWave;    // "tri_64.wav"
    std::shared_ptr<Sound> noiseWave;  // "hnoise.wav"
};

// Voice k (1..4) plays its main wave on channel k and its companion wave on channel k + 4.
constexpr int MainChannelOf(int voice) { return voice; }
constexpr int CompanionChannelOf(int voice) { return voice + 4; }

// The main and companion waves of an instrument's WAV value 1..7. Returns false for any other value, which
// leaves a voice's waves unchanged.
bool WavePairOf(const WaveSet& waveSet, int wav, const Sound*& waveA, const Sound*& waveB);

// Loads the seven wave files in their fixed order; a wave that fails to load stays absent.
void LoadWaveSet(WaveSet& waveSet, AudioDevice& audio);

// The file name of the first wave that is absent (missing or damaged in the data folder), or none when all
// seven loaded.
std::optional<String> MissingWave(const WaveSet& waveSet);

// Silences audio channels 1..8.
void StopAllVoices(AudioDevice& audio);
