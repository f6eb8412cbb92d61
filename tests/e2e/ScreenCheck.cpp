// Screenshot checks shared by the end-to-end tests.
#include "tests/e2e/ScreenCheck.h"

#include <chrono>
#include <cstdio>
#include <thread>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace screen_check {

FontImage::FontImage(const std::string& path) {
    int channels = 0;
    if (stbi_uc* pixels = stbi_load(path.c_str(), &width_, &height_, &channels, 4)) {
        rgba_.assign(pixels, pixels + static_cast<size_t>(width_) * height_ * 4);
        stbi_image_free(pixels);
    }
}

bool FontImage::ink(char c, int x, int y) const {
    const int column = 11 * (static_cast<unsigned char>(c) - 32) + x;
    return rgba_[(static_cast<size_t>(y) * width_ + column) * 4 + 3] != 0;
}

const FontImage& ProgramFont() {
    static const FontImage font(std::string(TRACKER_DATA_DIR) + "/tilufont.png");
    return font;
}

std::string Hex(uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", colour);
    return text;
}

::testing::AssertionResult TextDrawn(const Screenshot& shot, const FontImage& font, const std::string& text, int x,
                                     int y, uint32_t ink, uint32_t paper) {
    for (size_t i = 0; i < text.size(); ++i) {
        for (int cy = 0; cy < 12; ++cy) {
            for (int cx = 0; cx < 11; ++cx) {
                const int px = x + 11 * static_cast<int>(i) + cx;
                const int py = y + cy;
                if (py < 0) continue;
                const uint32_t expected = font.ink(text[i], cx, cy) ? ink : paper;
                if (shot.at(px, py) != expected) {
                    return ::testing::AssertionFailure()
                           << "\"" << text << "\" character " << i << " pixel " << px << "," << py << " is "
                           << Hex(shot.at(px, py)) << ", not " << Hex(expected);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult InkDrawn(const Screenshot& shot, const FontImage& font, const std::string& text, int x,
                                    int y, uint32_t ink) {
    for (size_t i = 0; i < text.size(); ++i) {
        for (int cy = 0; cy < 12; ++cy) {
            for (int cx = 0; cx < 11; ++cx) {
                const int px = x + 11 * static_cast<int>(i) + cx;
                const int py = y + cy;
                if (py < 0) continue;
                const bool inked = font.ink(text[i], cx, cy);
                if ((shot.at(px, py) == ink) != inked) {
                    return ::testing::AssertionFailure()
                           << "\"" << text << "\" character " << i << " pixel " << px << "," << py << " is "
                           << Hex(shot.at(px, py)) << (inked ? ", not the ink " : ", the ink ") << Hex(ink);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult StatusShows(const Screenshot& shot, const std::string& text) {
    return TextDrawn(shot, ProgramFont(), text, kStatusX, kStatusY, kStatus, kHeaderBar);
}

::testing::AssertionResult AreaIs(const Screenshot& shot, int x, int y, int width, int height, uint32_t colour) {
    for (int py = y; py < y + height; ++py) {
        for (int px = x; px < x + width; ++px) {
            if (shot.at(px, py) != colour) {
                return ::testing::AssertionFailure()
                       << "pixel " << px << "," << py << " is " << Hex(shot.at(px, py)) << ", not " << Hex(colour);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

Screenshot WaitForScreen(TrackerProcess& tracker, const std::function<bool(const Screenshot&)>& ready,
                         double timeoutSeconds) {
    const double deadline = MonotonicSeconds() + timeoutSeconds;
    Screenshot shot;
    while (MonotonicSeconds() < deadline) {
        shot = tracker.screenshot();
        if (shot.width == 640 && shot.height == 475 && ready(shot)) {
            // One more frame, so the whole screen is the settled one.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return tracker.screenshot();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return shot;
}

bool BackgroundShown(const Screenshot& shot) { return shot.at(630, 300) == kBackground; }

}  // namespace screen_check
