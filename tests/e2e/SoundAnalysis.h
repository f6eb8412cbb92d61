// Reading the program's mixed output from a WAV file and finding its notes: where sound starts and stops,
// and the fundamental frequency of each stretch.
#pragma once

#include <string>
#include <vector>

// Mono samples in −1..1 and their rate.
struct Recording {
    int sampleRate = 0;
    std::vector<float> samples;
};

// Reads a 16-bit PCM WAV file, mixing its channels down to mono. Sizes left unfinished by a process that
// did not close its device (0 or 0xFFFFFFFF) are taken as "to the end of the file". Empty when unreadable.
Recording ReadWaveFile(const std::string& path);

// The data offset of a WAV file: bytes before the first sample.
long WaveDataOffset(const std::string& path);

// A stretch of sound between silences, in samples.
struct Segment {
    size_t begin = 0;
    size_t end = 0;
};

// Stretches whose short-time level stays above `threshold` (RMS, 0..1), at least `minimumSeconds` long,
// merged across silences shorter than `bridgeSeconds`.
std::vector<Segment> FindSoundSegments(const Recording& recording, size_t from, double threshold, double minimumSeconds,
                                       double bridgeSeconds);

// Fundamental frequency in Hz of samples [begin, end), by autocorrelation refined over many periods;
// 0 when no clear period between 40 Hz and 4 kHz is found.
double EstimatePitch(const Recording& recording, size_t begin, size_t end);
