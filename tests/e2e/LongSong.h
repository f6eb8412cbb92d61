// The longest song there is, for tests that need the program busy for a while (an F3 export to interrupt).
#pragma once

#include <string>

// The longest song there is: 99 positions of speed 16, one note at the top of its one pattern: about 16
// minutes of sound, so F3's write lasts long enough to be interrupted.
inline std::string LongestSongText() {
    std::string text = "VLX1";
    text += static_cast<char>(99);
    text += static_cast<char>(16);
    text += static_cast<char>(1);
    for (int column = 0; column < 16; ++column) {
        std::string cells(32, column < 4 ? '.' : '0');
        if (column % 4 == 0) cells[0] = "y812"[column / 4];
        text += cells;
    }
    text += std::string(256, '\0');
    std::string instruments(249, '\0');
    instruments[8] = 4;  // instrument 1: triangle, ENV 8
    instruments[12] = 8;
    return text + instruments;
}
