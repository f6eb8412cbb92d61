// WAV reading, silence segmentation and autocorrelation pitch estimation for the end-to-end tests.
#include "tests/e2e/SoundAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// ParseLayout fills these fields. dataOffset stays -1 when no "data" chunk is found, and callers
// test it as the failure mark. The format fields stay 0 when no complete "fmt " chunk comes before
// the data.
struct WaveLayout {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    long dataOffset = -1;
    uint32_t dataSize = 0;
};

// The top byte is widened to uint32_t before the shift by 24, so bit 31 is not set in a signed
// int. For example, bytes AC 44 00 00 give 0x44AC, which is 17580.
uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Walks the chunks from byte 12, after "RIFF", the file size and "WAVE". Each chunk has an 8-byte
// header made of a four-letter id and a little-endian size. The walk stops at the first "data"
// chunk, so any chunk after it is never read.
WaveLayout ParseLayout(const std::vector<unsigned char>& bytes) {
    WaveLayout layout;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return layout;
    }
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const uint32_t size = Le32(chunk + 4);
        // The at + 24 check covers the bits-per-sample field at chunk bytes 22 and 23. A shorter
        // "fmt " chunk is passed over and leaves the fields at 0.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            layout.channels = Le16(chunk + 10);
            layout.sampleRate = static_cast<int>(Le32(chunk + 12));
            layout.bitsPerSample = Le16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The size is stored as written; ReadWaveFile decides what 0 or 0xFFFFFFFF means.
            layout.dataOffset = static_cast<long>(at + 8);
            layout.dataSize = size;
            return layout;
        }
        // Odd-sized chunks are followed by one pad byte, so a chunk of size 5 moves `at` forward
        // by 14.
        at += 8 + size + (size & 1);
    }
    return layout;
}

// Normalised autocorrelation of x at `lag` over the first `length` samples.
double Correlation(const float* x, size_t length, size_t lag) {
    // Only the length - lag overlapping samples are summed. Dividing by both parts' energies keeps
    // the result in -1..1. The result is 0 when either part is silent or when lag >= length, since
    // the loop then never runs.
    double sum = 0, energyA = 0, energyB = 0;
    for (size_t i = 0; i + lag < length; ++i) {
        sum += static_cast<double>(x[i]) * x[i + lag];
        energyA += static_cast<double>(x[i]) * x[i];
        energyB += static_cast<double>(x[i + lag]) * x[i + lag];
    }
    return (energyA > 0 && energyB > 0) ? sum / std::sqrt(energyA * energyB) : 0;
}

// The lag of the highest correlation within [from, to], refined by a parabola through its neighbours.
double PeakLag(const float* x, size_t length, size_t from, size_t to) {
    size_t best = from;
    // -2 lies below any correlation, so the first lag always sets best; on a tie the earlier lag
    // is kept.
    double bestValue = -2;
    for (size_t lag = from; lag <= to; ++lag) {
        double value = Correlation(x, length, lag);
        if (value > bestValue) {
            bestValue = value;
            best = lag;
        }
    }
    // Lags 0 and 1 are returned without the parabola.
    if (best <= 1) return static_cast<double>(best);
    const double left = Correlation(x, length, best - 1);
    const double right = Correlation(x, length, best + 1);
    const double curve = left - 2 * bestValue + right;
    // This is the vertex of the parabola through lags best-1, best and best+1, used only when it
    // opens downward. For example, left 0.8, best 1.0 and right 0.9 give curve -0.3 and shift
    // 0.167. The clamp keeps the result within half a lag of best.
    const double shift = curve < 0 ? 0.5 * (left - right) / curve : 0;
    return static_cast<double>(best) + std::clamp(shift, -0.5, 0.5);
}

}  // namespace

long WaveDataOffset(const std::string& path) { return ParseLayout(ReadBytes(path)).dataOffset; }

Recording ReadWaveFile(const std::string& path) {
    Recording recording;
    const std::vector<unsigned char> bytes = ReadBytes(path);
    const WaveLayout layout = ParseLayout(bytes);
    // Only 16-bit files with at least one channel are read; anything else returns an empty
    // Recording with sampleRate 0.
    if (layout.dataOffset < 0 || layout.bitsPerSample != 16 || layout.channels <= 0) return recording;
    // The data runs to the end of the file unless the header gives a usable size. A header written
    // as 0 by an unfinished recording is therefore read to the end.
    size_t available = bytes.size() - static_cast<size_t>(layout.dataOffset);
    if (layout.dataSize != 0 && layout.dataSize != 0xFFFFFFFFu)
        available = std::min<size_t>(available, layout.dataSize);
    // A frame holds one 16-bit sample per channel; a trailing partial frame is dropped by the loop
    // condition.
    const size_t frameBytes = 2 * static_cast<size_t>(layout.channels);
    recording.sampleRate = layout.sampleRate;
    recording.samples.reserve(available / frameBytes);
    for (size_t at = static_cast<size_t>(layout.dataOffset); at + frameBytes <= layout.dataOffset + available;
         at += frameBytes) {
        double mix = 0;
        // The channels are averaged and scaled by 1/32768, so -32768 becomes -1.0. Stereo samples
        // 16384 and -16384 mix to 0.
        for (int c = 0; c < layout.channels; ++c) mix += static_cast<int16_t>(Le16(bytes.data() + at + 2 * c));
        recording.samples.push_back(static_cast<float>(mix / layout.channels / 32768.0));
    }
    return recording;
}

std::vector<Segment> FindSoundSegments(const Recording& recording, size_t from, double threshold, double minimumSeconds,
                                       double bridgeSeconds) {
    // At 44100 Hz the window is 220 samples. The floor of 1 keeps the scan moving at rates below
    // 200 Hz.
    const size_t window = std::max<size_t>(1, static_cast<size_t>(recording.sampleRate) / 200);  // 5 ms
    const auto& x = recording.samples;
    std::vector<Segment> raw;
    bool inside = false;
    // The scan covers whole windows only, so a trailing partial window is ignored. A loud window
    // opens a raw segment or extends the current one, and a quiet window closes it.
    for (size_t start = from; start + window <= x.size(); start += window) {
        double energy = 0;
        for (size_t i = start; i < start + window; ++i) energy += static_cast<double>(x[i]) * x[i];
        const bool loud = std::sqrt(energy / static_cast<double>(window)) > threshold;
        if (loud && !inside) raw.push_back({start, start + window});
        if (loud) raw.back().end = start + window;
        inside = loud;
    }
    const auto bridge = static_cast<size_t>(bridgeSeconds * recording.sampleRate);
    const auto minimum = static_cast<size_t>(minimumSeconds * recording.sampleRate);
    std::vector<Segment> merged;
    for (const Segment& s : raw) {
        // Raw segments are in order and disjoint, so this subtraction cannot wrap. At 44100 Hz
        // with a bridge of 0.05 s (2205 samples), [0,4400) and [6160,8800) are 1760 apart and
        // merge into [0,8800).
        if (!merged.empty() && s.begin - merged.back().end < bridge) {
            merged.back().end = s.end;
        } else {
            merged.push_back(s);
        }
    }
    std::vector<Segment> result;
    // The length test comes after merging, so short bursts bridged into a longer stretch are kept.
    for (const Segment& s : merged) {
        if (s.end - s.begin >= minimum) result.push_back(s);
    }
    return result;
}

double EstimatePitch(const Recording& recording, size_t begin, size_t end) {
    if (recording.sampleRate <= 0 || end <= begin || end > recording.samples.size()) return 0;
    const float* x = recording.samples.data() + begin;
    const size_t length = end - begin;
    // Integer division gives the lag range. At 44100 Hz, shortest is 11 (4 kHz) and longest is
    // 1102 (40 Hz), so at least 4408 samples are needed.
    const auto shortest = static_cast<size_t>(recording.sampleRate / 4000);
    const auto longest = static_cast<size_t>(recording.sampleRate / 40);
    if (length < 4 * longest) return 0;
    // The first lag whose correlation comes close to the best one is the period (later peaks are multiples).
    std::vector<double> values(longest + 2, 0);
    double best = 0;
    for (size_t lag = shortest; lag <= longest + 1; ++lag) {
        values[lag] = Correlation(x, length, lag);
        if (lag <= longest) best = std::max(best, values[lag]);
    }
    if (best < 0.5) return 0;
    size_t period = 0;
    // The search starts one past shortest because values below shortest are left at 0 and must not
    // act as a neighbour.
    for (size_t lag = shortest + 1; lag <= longest && period == 0; ++lag) {
        if (values[lag] >= 0.9 * best && values[lag] >= values[lag - 1] && values[lag] >= values[lag + 1]) {
            period = lag;
        }
    }
    if (period == 0) return 0;
    // Refine over many periods: the peak near a lag of about a quarter of the stretch, divided back.
    const size_t periods = std::max<size_t>(1, length / 4 / period);
    const size_t around = periods * period;
    const double lag = PeakLag(x, length, around - period / 4, around + period / 4);
    return recording.sampleRate * static_cast<double>(periods) / lag;
}
