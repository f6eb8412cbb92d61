// Writes the program's images into the data folder: the cell font, the padded fallback font and the spinner
// arrows. Usage: tracker_image_generator <data folder>
#include <cstdio>
#include <string>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "tools/images/Images.h"

namespace {

bool WritePng(const std::string& path, const Picture& picture) {
    if (stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4)) {
        return true;
    }
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = WritePng(folder + "/tilufont.png", MakeFontPicture(0));
    ok = WritePng(folder + "/tilu_font.png", MakeFontPicture(1)) && ok;
    ok = WritePng(folder + "/button1.png", MakeButtonPicture()) && ok;
    return ok ? 0 : 1;
}
