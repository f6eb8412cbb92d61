// The generated waves: single cycles that loop without a click, distinct shapes, noise without a pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>

#include "platform/SoundFileReader.h"
#include "tools/waves/WaveShapes.h"

namespace {

double Magnitude(const std::vector<int16_t>& s, int harmonic) {
    std::complex<double> sum;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * std::polar(1.0, -2 * std::numbers::pi * harmonic * static_cast<double>(i) /
                                                               static_cast<double>(s.size()));
    }
    return std::abs(sum);
}

double Correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t lag = 0) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        double x = a[i], y = b[(i + lag) % b.size()];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return ab / std::sqrt(aa * bb);
}

// Looped, the samples have no jump at the loop point: a jump would spread energy over the whole spectrum
// of the periodic signal, up to its Nyquist limit; these loops keep the top quarter empty. No offset either.
void ExpectSeamlessLoop(const WaveFile& wave) {
    const auto& s = wave.samples;
    const int nyquist = static_cast<int>(s.size() / 2);
    double total = 0, top = 0;
    for (int k = 1; k <= nyquist; ++k) {
        double energy = std::pow(Magnitude(s, k), 2);
        total += energy;
        if (k > nyquist * 3 / 4) top += energy;
    }
    EXPECT_LT(top, 1e-4 * total) << wave.name;
    EXPECT_LT(Magnitude(s, 0) / static_cast<double>(s.size()), 0.01 * 32767) << wave.name << " has no offset";
}

}  // namespace

TEST(Waves, SingleCyclesAreBandLimitedLoopsAtTheRecordedPitch) {
    for (const WaveFile& wave : AllWaves()) {
        if (wave.name.find("_64") == std::string::npos) continue;
        ASSERT_EQ(wave.samples.size(), 64u) << wave.name;
        ExpectSeamlessLoop(wave);
        // One cycle per 64 frames: the first harmonic is the strongest, so rate 1.0 sounds at 16744 / 64 Hz.
        double fundamental = Magnitude(wave.samples, 1);
        for (int k = 2; k <= 32; ++k) EXPECT_LT(Magnitude(wave.samples, k), fundamental) << wave.name << " " << k;
    }
}

const WaveFile& Named(const std::vector<WaveFile>& waves, const std::string& name) {
    for (const auto& w : waves) {
        if (w.name == name) return w;
    }
    throw std::runtime_error("no wave " + name);
}

TEST(Waves, TheThreeRampsHaveDistinctShapesAndNoneCancelsTheSaw) {
    const auto waves = AllWaves();
    const WaveFile* ramps[] = {&Named(waves, "ramp_64.wav"), &Named(waves, "ramp_b_64.wav"),
                               &Named(waves, "ramp_c_64.wav")};
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            // Not the same shape at any phase offset, nor its mirror image.
            for (size_t lag = 0; lag < 64; ++lag) {
                EXPECT_LT(std::fabs(Correlation(ramps[i]->samples, ramps[j]->samples, lag)), 0.95)
                    << ramps[i]->name << " and " << ramps[j]->name << " at lag " << lag;
            }
        }
    }
    // Each ramp plays beside the saw (WAV 1 to 3); started together with no detune, the pair still sounds.
    const auto& saw = Named(waves, "saw_64.wav").samples;
    for (const WaveFile* ramp : ramps) {
        double pair = 0, alone = 0;
        for (size_t i = 0; i < 64; ++i) {
            pair += std::pow(ramp->samples[i] + saw[i], 2);
            alone += std::pow(ramp->samples[i], 2);
        }
        EXPECT_GT(pair, 0.5 * alone) << ramp->name;
    }
}

TEST(Waves, NoiseAndEffectLoopsAreSeamlessAndTheNoiseHasNoPitch) {
    for (const WaveFile& wave : AllWaves()) {
        if (wave.name == "hnoise.wav") {
            // At least two seconds per loop at rate 1.0, and no repetition inside it.
            EXPECT_GE(static_cast<int>(wave.samples.size()), 2 * kWaveSampleRate - 1000);
            for (size_t lag = 1; lag < 2000; lag += 7) {
                EXPECT_LT(std::fabs(Correlation(wave.samples, wave.samples, lag)), 0.05) << "lag " << lag;
            }
        } else if (wave.name == "fx2b.wav") {
            EXPECT_EQ(wave.samples.size() % 64, 0u);
            ExpectSeamlessLoop(wave);
        }
    }
}

TEST(Waves, FilesAreMonoSixteenBitWavAtTheWaveRate) {
    for (const WaveFile& wave : AllWaves()) {
        auto sound = DecodeWav(EncodeWav(wave.samples, kWaveSampleRate));
        ASSERT_TRUE(sound.has_value()) << wave.name;
        EXPECT_EQ(sound->rate, kWaveSampleRate);
        EXPECT_EQ(sound->channels, 1);
        EXPECT_EQ(sound->bytesPerSample, 2);
        EXPECT_EQ(sound->frames, static_cast<int>(wave.samples.size()));
        EXPECT_EQ(sound->data[2], static_cast<uint8_t>(wave.samples[1] & 0xFF)) << "little-endian samples";
    }
    EXPECT_NEAR(kWaveSampleRate / 64.0, 261.626, 0.01) << "rate 1.0 plays middle C";
}
