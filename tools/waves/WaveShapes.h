// The seven waves the voices play: their sample rate and the 16-bit mono samples of each file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 64-frame cycle at 16744 Hz repeats at 261.625 Hz, middle C (261.626 Hz when tuned from A 440), so rate
// 1.0 plays a C. Every wave is stored at this rate.
constexpr int kWaveSampleRate = 16744;
constexpr int kCycleFrames = 64;

struct WaveFile {
    std::string name;
    std::vector<int16_t> samples;  // mono
};

// A single cycle of 64 frames of a periodic shape (phase 0..1 → −1..1), limited to the harmonics the table
// can hold so that it loops without a click and aliases little when played fast.
std::vector<int16_t> BandLimitedCycle(double (*shape)(double phase), int frames = kCycleFrames);

// The seven files in their load order: ramp_64, ramp_b_64, ramp_c_64, saw_64, fx2b, tri_64, hnoise.
std::vector<WaveFile> AllWaves();

// The bytes of a 16-bit mono PCM WAV file.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);
