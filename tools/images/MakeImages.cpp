// Writes the program's images into the data folder: the cell font, the padded fallback font and the spinner
// arrows; or, with --icon, the program's icon at one size.
// Usage: tracker_image_generator <data folder>
//        tracker_image_generator --icon <size in pixels> <png file>
#include <cstdio>
#include <cstdlib>
#include <string>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "tools/images/Images.h"

namespace {

constexpr int kLargestIcon = 1024;  // pixels; far above any size a desktop asks for

bool WritePng(const std::string& path, const Picture& picture) {
    if (stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4)) {
        return true;
    }
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

int WriteIcon(const std::string& sizeText, const std::string& path) {
    const int size = std::atoi(sizeText.c_str());
    if (size < 16 || size > kLargestIcon) {
        std::fprintf(stderr, "icon size %s is not from 16 to %d\n", sizeText.c_str(), kLargestIcon);
        return 2;
    }
    return WritePng(path, MakeIconPicture(size)) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--icon") return WriteIcon(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n       %s --icon <size> <png file>\n", argv[0], argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = WritePng(folder + "/tilufont.png", MakeFontPicture(0));
    ok = WritePng(folder + "/tilu_font.png", MakeFontPicture(1)) && ok;
    ok = WritePng(folder + "/button1.png", MakeButtonPicture()) && ok;
    return ok ? 0 : 1;
}
