// Installs the demo song into a songs folder, unless a file of its name is already there: a song the
// user saved under that name, or the demo as the user changed it, is never overwritten.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/core/Song.h"
#include "app/files/SongCommands.h"
#include "platform/Paths.h"
#include "tools/songs/DemoSong.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <songs folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path target = std::filesystem::path(argv[1]) / kDemoSongFileName;
    std::error_code error;
    if (std::filesystem::exists(target, error)) return 0;

    auto song = std::make_unique<Song>();
    ResetSong(*song);
    ComposeDemoSong(*song);
    // Written the way a save writes, so an interrupted build leaves no half song.
    if (!WriteSongFile(DecodeFileName(target.string()), *song)) {
        std::fprintf(stderr, "cannot write %s\n", target.c_str());
        return 1;
    }
    return 0;
}
