// Screenshot checks shared by the end-to-end tests.
#include "tests/e2e/ScreenCheck.h"

#include <cstdio>
#include <cstdlib>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace screen_check {

namespace {

// A screenshot costs the test some milliseconds of processor time that the program may need: the screen is
// looked at about every third Update.
constexpr double kScreenPollSeconds = 0.05;

}  // namespace

// Decodes the file forced to 4 channels (RGBA) whatever it stores. If decoding fails, rgba_ stays
// empty, which is what loaded() reports.
FontImage::FontImage(const std::string& path) {
    int channels = 0;
    if (stbi_uc* pixels = stbi_load(path.c_str(), &width_, &height_, &channels, 4)) {
        // The size is worked out in size_t before multiplying, so width × height × 4 does not
        // overflow int. The decoder's buffer is freed once the bytes are copied.
        rgba_.assign(pixels, pixels + static_cast<size_t>(width_) * height_ * 4);
        stbi_image_free(pixels);
    }
}

bool FontImage::ink(char c, int x, int y) const {
    // Glyphs sit side by side in one row of 11-pixel-wide cells, starting at character 32. For
    // example, 'A' (65) is cell 33, so its column x is 363 + x. The unsigned char cast keeps
    // characters above 127 from going negative.
    const int column = 11 * (static_cast<unsigned char>(c) - 32) + x;
    // Ink is judged by the alpha byte (offset 3) only, not by the glyph's colour.
    return rgba_[(static_cast<size_t>(y) * width_ + column) * 4 + 3] != 0;
}

const FontImage& ProgramFont() {
    // A function-local static, so the image is read once on the first call and shared by every
    // later check.
    static const FontImage font(std::string(TRACKER_DATA_DIR) + "/tilufont.png");
    return font;
}

std::string Hex(uint32_t colour) {
    char text[8];
    // Prints six upper-case hex digits; kStatus prints as AB2568. The buffer holds those and the
    // terminator.
    std::snprintf(text, sizeof text, "%06X", colour);
    return text;
}

::testing::AssertionResult TextDrawn(const Screenshot& shot, const FontImage& font, const std::string& text, int x,
                                     int y, uint32_t ink, uint32_t paper) {
    // Each character fills an 11 × 12 cell, with cells 11 pixels apart from x. The first wrong
    // pixel ends the check, and the message names the character index, the position and both
    // colours.
    for (size_t i = 0; i < text.size(); ++i) {
        for (int cy = 0; cy < 12; ++cy) {
            for (int cx = 0; cx < 11; ++cx) {
                const int px = x + 11 * static_cast<int>(i) + cx;
                const int py = y + cy;
                // Only rows above the window are skipped, as the status line starts at y = -1.
                // Columns are not clipped.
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
                // Fails both when a glyph pixel lacks the ink colour and when a pixel outside the
                // glyph has it. Any other colour behind the glyph passes.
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
    // The status cells start at (473, -1), so their top row is skipped and 11 rows per cell are
    // compared.
    return TextDrawn(shot, ProgramFont(), text, kStatusX, kStatusY, kStatus, kHeaderBar);
}

::testing::AssertionResult AreaIs(const Screenshot& shot, int x, int y, int width, int height, uint32_t colour) {
    // The rectangle is half-open: columns x to x + width - 1 and rows y to y + height - 1.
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
    Screenshot shot;
    // Only a 640 × 475 capture is handed to ready. A capture of another size never satisfies the
    // wait, so ready can index fixed coordinates.
    const bool shown = WaitUntil(
        [&] {
            shot = tracker.screenshot();
            return shot.width == 640 && shot.height == 475 && ready(shot);
        },
        timeoutSeconds, kScreenPollSeconds);
    // On timeout the last capture is returned, so the caller's own checks report what the screen
    // actually showed.
    if (!shown) return shot;
    // One more frame, so the whole screen is the settled one.
    LetTimePass(0.1);
    return tracker.screenshot();
}

// (630, 300) is a point the layout leaves in the background colour.
bool BackgroundShown(const Screenshot& shot) { return shot.at(630, 300) == kBackground; }

// Grid line i spans y = 12 (i + 1) to 12 (i + 2); channel 1's note cell spans x = 44 to 54. The block is
// counted with a little tolerance in each channel, as text may be drawn over it.
bool CursorOnLine(const Screenshot& shot, int line) {
    int marks = 0;
    for (int y = 12 * (line + 1); y < 12 * (line + 2); ++y) {
        for (int x = 44; x < 55; ++x) {
            bool near = true;
            for (const int shift : {16, 8, 0}) {
                const int seen = static_cast<int>((shot.at(x, y) >> shift) & 0xFF);
                // Each of red, green and blue must be within 3 of the marks colour.
                near = near && std::abs(seen - static_cast<int>((kMarks >> shift) & 0xFF)) <= 3;
            }
            marks += near ? 1 : 0;
        }
    }
    return marks > 20;
}

bool NameEntryOpen(const Screenshot& shot) {
    // Rows 441 to 452 are the song name box's line (TypeIntoBox's default y), scanned across the
    // left half of the window.
    for (int y = 441; y < 453; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (shot.at(x, y) == kMarks) return true;
        }
    }
    return false;
}

::testing::AssertionResult TypeIntoBox(TrackerProcess& tracker, const std::string& text, int y) {
    auto boxLine = [y](const Screenshot& shot) {
        std::vector<uint32_t> pixels;
        // Copies the left 320 pixels of each of the box's 12 rows. A capture that is not 640 wide
        // yields an empty vector.
        for (int py = y; py < y + 12 && shot.width == 640; ++py) {
            pixels.insert(pixels.end(), shot.pixels.begin() + py * 640, shot.pixels.begin() + py * 640 + 320);
        }
        return pixels;
    };
    WaitForScreen(tracker, BackgroundShown);  // the window's first picture, so that a change is the box's
    for (const char c : text) {
        // The sample is taken before the key is sent, so any later difference comes from that
        // character.
        const std::vector<uint32_t> before = boxLine(tracker.screenshot());
        if (!tracker.type(std::string(1, c))) return ::testing::AssertionFailure() << "xdotool failed at " << c;
        const bool seen = WaitUntil([&] { return boxLine(tracker.screenshot()) != before; }, 10, kScreenPollSeconds);
        if (!seen) return ::testing::AssertionFailure() << "'" << c << "' never showed in the box";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WaitForEditingOnLine(TrackerProcess& tracker, int line, double timeoutSeconds) {
    const Screenshot shot = WaitForScreen(
        tracker, [&](const Screenshot& s) { return StatusShows(s, "Editing...") && CursorOnLine(s, line); },
        timeoutSeconds);
    // Returns the failing StatusShows result itself, so its message names the wrong pixel and
    // colours.
    if (!StatusShows(shot, "Editing...")) return StatusShows(shot, "Editing...");
    if (!CursorOnLine(shot, line)) return ::testing::AssertionFailure() << "the cursor is not on line " << line;
    return ::testing::AssertionSuccess();
}

}  // namespace screen_check
