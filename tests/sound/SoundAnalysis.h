// Measurements on rendered sound: spectrum peaks, levels and periodicity, computed from the samples alone.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

// Magnitude of the Hann-windowed spectrum of `samples` (at `rate` per second) at `hz`.
inline double SpectrumAt(const std::vector<float>& samples, double rate, double hz) {
    const size_t n = samples.size();
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
    std::complex<double> turn = 1, sum = 0;
    for (size_t i = 0; i < n; ++i) {
        double window =
            0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1));
        sum += static_cast<double>(samples[i]) * window * turn;
        turn *= step;
        if (i % 4096 == 0) turn /= std::abs(turn);  // keep the rotation on the unit circle
    }
    return std::abs(sum);
}

// The frequency of the strongest spectrum peak between `lowHz` and `highHz`, searched in steps of `stepHz`;
// frequencies within `excludeHz` of `avoidHz` are skipped.
inline double PeakFrequency(const std::vector<float>& samples, double rate, double lowHz, double highHz,
                            double stepHz = 0.05, double avoidHz = 0, double excludeHz = 0) {
    double best = lowHz, bestMagnitude = -1;
    for (double hz = lowHz; hz <= highHz; hz += stepHz) {
        if (excludeHz > 0 && std::fabs(hz - avoidHz) < excludeHz) continue;
        double m = SpectrumAt(samples, rate, hz);
        if (m > bestMagnitude) {
            bestMagnitude = m;
            best = hz;
        }
    }
    return best;
}

inline double Rms(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, samples.size());
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

inline double Peak(const std::vector<float>& samples, size_t from, size_t to) {
    double peak = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i)
        peak = std::max(peak, std::fabs(static_cast<double>(samples[i])));
    return peak;
}

// The left channel of interleaved stereo frames.
inline std::vector<float> LeftOf(const std::vector<float>& stereo) {
    std::vector<float> left;
    for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
}
