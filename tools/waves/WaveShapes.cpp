// Wave synthesis: band-limited single cycles, a noise loop and an effect loop, and the WAV encoding.
#include "tools/waves/WaveShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kPeak = 0.9 * 32767;  // headroom for the resampler's overshoot

// The shapes of one cycle, phase 0..1. The ramps rise and the saw falls: a ramp on the main channel and the
// saw on the detuned companion add up to a pulse whose width drifts with the phase. The plain ramp starts
// half a cycle on, so that with no detune the pair is a square wave rather than silence.
double RisingRamp(double p) { return 2 * (p < 0.5 ? p + 0.5 : p - 0.5) - 1; }
double FallingSaw(double p) { return 1 - 2 * p; }
// A ramp that climbs in the first half and rests at the bottom in the second: hollow, nasal.
double HalfRamp(double p) { return p < 0.5 ? 4 * p - 1 : -1; }
// A ramp that climbs in the first quarter and holds at the top for the rest: a bright, buzzy pulse with a
// sloped front.
double QuickRamp(double p) { return p < 0.25 ? 8 * p - 1 : 1; }
double Triangle(double p) { return p < 0.25 ? 4 * p : (p < 0.75 ? 2 - 4 * p : 4 * p - 4); }

std::vector<int16_t> Scaled(const std::vector<double>& wave) {
    double peak = 0;
    for (double v : wave) peak = std::max(peak, std::fabs(v));
    std::vector<int16_t> samples;
    for (double v : wave) samples.push_back(static_cast<int16_t>(std::lround(v / peak * kPeak)));
    return samples;
}

// Noise for the drum and hiss sounds: 32768 frames, about two seconds at rate 1.0, so even at eight
// times the rate the loop repeats slower than a pitch can be heard. A fixed seed keeps builds identical.
std::vector<int16_t> NoiseLoop() {
    uint32_t state = 0x2545F491u;
    std::vector<double> wave(32768);
    for (double& v : wave) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        v = static_cast<double>(state) / 4294967295.0 * 2 - 1;
    }
    double mean = 0;
    for (double v : wave) mean += v / static_cast<double>(wave.size());
    for (double& v : wave) v -= mean;
    return Scaled(wave);
}

// A metallic bell-like timbre: a carrier of 8 cycles per 512 frames (the C of the other waves), frequency-
// modulated by 19 cycles per loop. Every partial is a whole number of cycles per loop, so it loops cleanly.
std::vector<int16_t> EffectLoop() {
    constexpr int kFrames = 512;
    std::vector<double> wave(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        double p = static_cast<double>(i) / kFrames;
        wave[i] = std::sin(kTwoPi * 8 * p + 2.2 * std::sin(kTwoPi * 19 * p));
    }
    return Scaled(wave);
}

void PutLittle(std::vector<uint8_t>& bytes, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& bytes, const char* tag) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<int16_t> BandLimitedCycle(double (*shape)(double phase), int frames) {
    // Fourier series of the shape from a finely sampled cycle, up to 3/4 of the table's Nyquist limit,
    // with Lanczos sigma factors against the ringing next to jumps.
    constexpr int kFine = 8192;
    const int harmonics = frames * 3 / 8;
    std::vector<double> wave(static_cast<size_t>(frames), 0.0);
    for (int k = 1; k <= harmonics; ++k) {
        double a = 0, b = 0;
        for (int j = 0; j < kFine; ++j) {
            double p = (j + 0.5) / kFine;
            a += shape(p) * std::cos(kTwoPi * k * p);
            b += shape(p) * std::sin(kTwoPi * k * p);
        }
        a *= 2.0 / kFine;
        b *= 2.0 / kFine;
        double x = std::numbers::pi * k / (harmonics + 1);
        double sigma = std::sin(x) / x;
        for (int i = 0; i < frames; ++i) {
            double p = static_cast<double>(i) / frames;
            wave[i] += sigma * (a * std::cos(kTwoPi * k * p) + b * std::sin(kTwoPi * k * p));
        }
    }
    return Scaled(wave);
}

std::vector<WaveFile> AllWaves() {
    return {
        {"ramp_64.wav", BandLimitedCycle(RisingRamp)},
        {"ramp_b_64.wav", BandLimitedCycle(HalfRamp)},
        {"ramp_c_64.wav", BandLimitedCycle(QuickRamp)},
        {"saw_64.wav", BandLimitedCycle(FallingSaw)},
        {"fx2b.wav", EffectLoop()},
        {"tri_64.wav", BandLimitedCycle(Triangle)},
        {"hnoise.wav", NoiseLoop()},
    };
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes;
    PutTag(bytes, "RIFF");
    PutLittle(bytes, 36 + dataBytes, 4);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutLittle(bytes, 16, 4);
    PutLittle(bytes, 1, 2);  // PCM
    PutLittle(bytes, 1, 2);  // mono
    PutLittle(bytes, static_cast<uint32_t>(sampleRate), 4);
    PutLittle(bytes, static_cast<uint32_t>(sampleRate) * 2, 4);
    PutLittle(bytes, 2, 2);
    PutLittle(bytes, 16, 2);
    PutTag(bytes, "data");
    PutLittle(bytes, dataBytes, 4);
    for (int16_t s : samples) PutLittle(bytes, static_cast<uint16_t>(s), 2);
    return bytes;
}
