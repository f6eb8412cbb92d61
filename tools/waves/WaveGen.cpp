// Writes the seven wave files into the folder given as the only argument.
#include <cstdio>
#include <string>

#include "tools/waves/WaveShapes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
        return 2;
    }
    // Each wave is encoded as a WAV at kWaveSampleRate and written to the folder under its own
    // name; the first failure ends the run, leaving the files already written in place.
    for (const WaveFile& wave : AllWaves()) {
        std::string path = std::string(argv[1]) + "/" + wave.name;
        std::vector<uint8_t> bytes = EncodeWav(wave.samples, kWaveSampleRate);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // A failed close also counts as failure, since fclose can report buffered bytes that were
        // never written.
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
