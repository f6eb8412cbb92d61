// Readers of sound files into plain sample data: PCM WAV and Ogg Vorbis. No audio device involved.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/String.h"

// Decoded sound: interleaved frames as the device takes them (8-bit unsigned or 16-bit signed little-endian).
struct DecodedSound {
    std::vector<uint8_t> data;  // frames × channels × bytesPerSample bytes
    int frames = 0;
    int channels = 0;
    int bytesPerSample = 0;
    int rate = 0;  // frames per second
};

// Files above this size are refused before they are read.
constexpr long kMaxSoundFileBytes = 64L << 20;
// Ogg streams that would decode to more frames than this are refused.
constexpr int kMaxDecodedFrames = 1 << 25;

// A RIFF/WAVE file with the "fmt " chunk first and plain PCM data; none for anything else, including chunk
// sizes that run past the end and zero channels, bits or rate.
std::optional<DecodedSound> DecodeWav(std::span<const uint8_t> bytes);

// An Ogg Vorbis stream decoded to 16-bit samples; none when it cannot be decoded or holds no frames.
std::optional<DecodedSound> DecodeOggVorbis(std::span<const uint8_t> bytes);

// Reads the file at a data-scheme or file path with the reader its extension names (".wav" or ".ogg",
// in any case); none when the file is missing, not a regular file (a FIFO, a device, a folder), of another
// extension, too large or undecodable.
std::optional<DecodedSound> ReadSoundFile(const String& path);
