// Installs the demo song into a songs folder, unless a file of its name is already there: a song the
// user saved under that name, or the demo as the user changed it, is never overwritten.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/core/SongModel.h"
#include "app/files/SongFile.h"
#include "platform/String.h"
#include "tools/songs/DemoSong.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <songs folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path target = folder / kDemoSongFileName;
    std::error_code error;
    if (std::filesystem::exists(target, error)) return 0;

    ResetSongModel();
    ComposeDemoSong(song);
    const std::string bytes = EncodeUtf8(ComposeSongText(song));

    // Written beside the target and renamed into place, so an interrupted build leaves no half song.
    const std::filesystem::path temporary = folder / ".vonq-demo.dat.writing";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::fprintf(stderr, "cannot install %s: %s\n", target.c_str(), error.message().c_str());
        std::filesystem::remove(temporary, error);
        return 1;
    }
    return 0;
}
