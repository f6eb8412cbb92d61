// WAV encoding: the RIFF header, the format chunk of each sample format and the sample data, little-endian.
#include "app/export/WavFile.h"

#include <bit>
#include <cmath>

#include "platform/FileReplace.h"

namespace {

constexpr int kChannels = 2;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;

// Writes the low byte first, as every RIFF field is little-endian: 0x1234 goes out as 0x34, then
// 0x12.
void Put16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

int16_t ToPcm16(float sample) {
    // Scaling by 32767 maps 1.0 to 32767 and -1.0 to -32767, so -32768 is reached only by
    // limiting; nearbyint rounds in the current rounding mode, so 0.5 / 32767 becomes 0 by
    // ties-to-even in the default mode.
    const float scaled = std::nearbyint(sample * 32767.0f);
    // A NaN fails every comparison, so it lands here; -1.2 scales to -39320 and is limited to
    // -32768 the same way.
    if (!(scaled > -32768.0f)) return -32768;  // NaN included
    if (scaled > 32767.0f) return 32767;
    return static_cast<int16_t>(scaled);
}

}  // namespace

std::string EncodeWavHeader(int64_t frames, int sampleRate, WavSampleFormat format) {
    const bool isFloat = format == WavSampleFormat::Float32;
    const uint32_t bytesPerSample = isFloat ? 4 : 2;
    // Truncated to 32 bits; WriteWavFile rejects data above kMaxWavDataBytes before this runs. One
    // second at 44100 Hz in 16-bit gives 44100 * 2 * 2 = 176400.
    const uint32_t dataBytes = static_cast<uint32_t>(frames * kChannels * bytesPerSample);
    // A float file's format chunk has the extension size field, and a fact chunk with the frame count follows.
    const uint32_t formatBytes = isFloat ? 18 : 16;
    const uint32_t factBytes = isFloat ? 12 : 0;
    std::string out;
    out += "RIFF";
    // The RIFF size counts everything after its own 8 bytes: "WAVE", each chunk's 8-byte header
    // and body. For that 16-bit second: 4 + 24 + 0 + 8 + 176400 = 176436.
    Put32(out, 4 + (8 + formatBytes) + factBytes + (8 + dataBytes));
    out += "WAVE";
    out += "fmt ";
    Put32(out, formatBytes);
    Put16(out, isFloat ? kFormatFloat : kFormatPcm);
    Put16(out, kChannels);
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate) * kChannels * bytesPerSample);
    Put16(out, static_cast<uint16_t>(kChannels * bytesPerSample));
    Put16(out, static_cast<uint16_t>(bytesPerSample * 8));
    if (isFloat) {
        // The extension size field: zero, as no extension bytes follow.
        Put16(out, 0);
        out += "fact";
        Put32(out, 4);
        Put32(out, static_cast<uint32_t>(frames));
    }
    out += "data";
    Put32(out, dataBytes);
    return out;
}

void AppendWavSamples(std::string& out, const float* samples, size_t count, WavSampleFormat format) {
    const bool isFloat = format == WavSampleFormat::Float32;
    // The samples go into place in one pass over a buffer sized once.
    const size_t at = out.size();
    // `count` is samples, not frames; the bytes are placed through `to` rather than by appending.
    out.resize(at + count * (isFloat ? 4 : 2));
    char* to = out.data() + at;
    if (isFloat) {
        for (size_t i = 0; i < count; ++i) {
            // The float's bits go out unchanged, NaN and values above full scale included.
            const uint32_t bits = std::bit_cast<uint32_t>(samples[i]);
            for (int shift = 0; shift < 32; shift += 8) *to++ = static_cast<char>((bits >> shift) & 0xFF);
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            // Casting to uint16_t keeps the two's-complement bits, so -1 is written as 0xFF, 0xFF.
            const uint16_t bits = static_cast<uint16_t>(ToPcm16(samples[i]));
            *to++ = static_cast<char>(bits & 0xFF);
            *to++ = static_cast<char>(bits >> 8);
        }
    }
}

std::string EncodeWav(const std::vector<float>& stereo, int sampleRate, WavSampleFormat format) {
    std::string out = EncodeWavHeader(static_cast<int64_t>(stereo.size() / kChannels), sampleRate, format);
    // The reserve covers the header plus the samples, so the resize in AppendWavSamples does not
    // reallocate.
    out.reserve(out.size() + stereo.size() * (format == WavSampleFormat::Float32 ? 4 : 2));
    AppendWavSamples(out, stereo.data(), stereo.size(), format);
    return out;
}

int64_t CountOverFullScale(const std::vector<float>& samples) {
    int64_t count = 0;
    // Exactly 1.0 is not counted, and neither is NaN, since its comparison is false.
    for (float sample : samples) count += std::fabs(sample) > 1.0f ? 1 : 0;
    return count;
}

float PeakLevel(const std::vector<float>& samples) {
    float peak = 0;
    // fmax returns the other argument when one is NaN, so NaN samples leave the peak unchanged.
    for (float sample : samples) peak = std::fmax(peak, std::fabs(sample));
    return peak;
}

bool WriteWavFile(const String& path, const std::vector<float>& stereo, int sampleRate, WavSampleFormat format) {
    const int64_t bytesPerSample = format == WavSampleFormat::Float32 ? 4 : 2;
    // The check runs in 64 bits before anything is encoded; on false the file under `path` is not
    // touched.
    if (static_cast<int64_t>(stereo.size()) * bytesPerSample > kMaxWavDataBytes) return false;
    return ReplaceFileContents(path, EncodeWav(stereo, sampleRate, format));
}
