// RIFF WAV files of rendered stereo sound: 16-bit PCM or 32-bit float.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/String.h"

// The most sample data a RIFF file can hold: its sizes are 32-bit, and the header comes on top.
constexpr int64_t kMaxWavDataBytes = 0xFFFFFFFFLL - 64;

enum class WavSampleFormat {
    Pcm16,    // 16-bit integer samples, rounded and limited to full scale
    Float32,  // 32-bit IEEE float samples, written as mixed
};

// The bytes of a WAV file holding the interleaved stereo samples (left, right, left, ...) at `sampleRate`.
// 16-bit samples are rounded to the nearest step and limited to −32768..32767; a float file keeps the
// samples as they are and carries the fact chunk its format asks for.
std::string EncodeWav(const std::vector<float>& stereo, int sampleRate, WavSampleFormat format);

// The header alone of a WAV file of `frames` stereo frames: what EncodeWav puts before the samples.
std::string EncodeWavHeader(int64_t frames, int sampleRate, WavSampleFormat format);

// Appends the samples' bytes as EncodeWav writes them.
void AppendWavSamples(std::string& out, const float* samples, size_t count, WavSampleFormat format);

// Samples whose magnitude lies above full scale (1.0): the ones a 16-bit file has to limit.
int64_t CountOverFullScale(const std::vector<float>& samples);

// The largest sample magnitude (1.0 is full scale).
float PeakLevel(const std::vector<float>& samples);

// Writes the file through a temporary file that is renamed into place once complete (see FileReplace.h), so
// an interrupted or failed write leaves nothing under `path`. False when it cannot be written, or when the
// samples are more than kMaxWavDataBytes.
bool WriteWavFile(const String& path, const std::vector<float>& stereo, int sampleRate, WavSampleFormat format);
