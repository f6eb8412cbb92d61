// The real program's window, pixel by pixel: exact colours of the panels and glyphs where the layout puts them,
// and what it draws when its images are missing or broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "tests/e2e/TrackerProcess.h"

namespace {

const std::map<std::string, std::string> kSilentAudio = {{"ALSOFT_DRIVERS", "null"}};

constexpr uint32_t kBackground = 0x563C6A;
constexpr uint32_t kHeaderBar = 0x262626;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kOrderHighlight = 0x473555;
constexpr uint32_t kText = 0x9490A4;
constexpr uint32_t kBeatRow = 0x716E7E;  // 113.8, 110.8, 126.2 truncated
constexpr uint32_t kDimText = 0x808080;
constexpr uint32_t kStatus = 0xAB2568;   // 171.6, 37.2, 104.4 truncated
constexpr uint32_t kMarks = 0x8F1F57;
constexpr uint32_t kMeterFloor = 0x515D95;  // 79 + 2, 95 − 2, 151 − 2

// The program's font image, to know which pixels of a cell are ink.
class FontImage {
public:
    explicit FontImage(const std::string& path) {
        int channels = 0;
        if (stbi_uc* pixels = stbi_load(path.c_str(), &width_, &height_, &channels, 4)) {
            rgba_.assign(pixels, pixels + static_cast<size_t>(width_) * height_ * 4);
            stbi_image_free(pixels);
        }
    }
    bool loaded() const { return !rgba_.empty(); }
    bool ink(char c, int x, int y) const {
        const int column = 11 * (static_cast<unsigned char>(c) - 32) + x;
        return rgba_[(static_cast<size_t>(y) * width_ + column) * 4 + 3] != 0;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
};

std::string Hex(uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", colour);
    return text;
}

// Every pixel of every cell of `text` at (x, y): the ink colour where the glyph has ink, the paper elsewhere.
// Rows above the window are skipped.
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
                    return ::testing::AssertionFailure() << "\"" << text << "\" character " << i << " pixel " << px
                                                         << "," << py << " is " << Hex(shot.at(px, py)) << ", not "
                                                         << Hex(expected);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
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

// Screenshots until the condition holds; the last one either way.
Screenshot WaitForScreen(TrackerProcess& tracker, const std::function<bool(const Screenshot&)>& ready,
                         double timeoutSeconds = 15) {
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

const std::string kLogo[5] = {"[ [ [[[ [[  [[[", "[ [ [ [ [ [ [ [", "[ [ [ [ [ [ [ [", "[ [ [ [ [ [ [[[",
                              " [  [[[ [ [  [["};

}  // namespace

TEST(TrackerScreen, FreshWindowShowsEveryPanelAndTextInExactColours) {
    FontImage font(std::string(TRACKER_DATA_DIR) + "/tilufont.png");
    ASSERT_TRUE(font.loaded());
    TrackerProcess tracker;
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    const Screenshot shot = WaitForScreen(tracker, BackgroundShown);
    ASSERT_EQ(shot.width, 640);

    struct PointCase {
        const char* name;
        int x, y;
        uint32_t colour;
    };
    const PointCase points[] = {
        {"background", 630, 300, kBackground},
        {"left edge beside the header", 0, 5, kBackground},
        {"header bar", 635, 7, kHeaderBar},
        {"grid area between channels", 104, 390, kBlack},
        {"grid area below the last line", 200, 397, kBlack},
        {"divider", 304, 200, kBackground},
        {"order highlight", 378, 20, kOrderHighlight},
        {"instrument name box", 620, 135, kBlack},
        {"song name box", 380, 455, kBlack},
        {"spinner arrow, untinted", 568, 149, 0xEEEAF6},
    };
    for (const auto& p : points) EXPECT_EQ(Hex(shot.at(p.x, p.y)), Hex(p.colour)) << p.name;

    for (int x : {407, 429, 451, 473}) {
        EXPECT_TRUE(AreaIs(shot, x, 346, 16, 2, kMeterFloor)) << "meter at " << x;
        EXPECT_TRUE(AreaIs(shot, x, 345, 16, 1, kBackground)) << "above meter at " << x;
    }

    EXPECT_TRUE(TextDrawn(shot, font, "Description:", 442, 106, kText, kBackground));
    EXPECT_TRUE(TextDrawn(shot, font, "play home", 520, 323, kText, kBackground));
    EXPECT_TRUE(TextDrawn(shot, font, "Layout DE", 520, 440, kText, kBackground));
    EXPECT_TRUE(TextDrawn(shot, font, "  INSTRUMENT:01", 385, 144, kText, kBackground));
    EXPECT_TRUE(TextDrawn(shot, font, "CHN1  CHN2", 44, -1, kDimText, kHeaderBar));
    EXPECT_TRUE(TextDrawn(shot, font, "Standby...", 473, -1, kStatus, kHeaderBar));
    EXPECT_TRUE(TextDrawn(shot, font, "---00 ---00", 44, 72, kText, kBlack)) << "grid line 05";
    EXPECT_TRUE(TextDrawn(shot, font, "---00 ---00", 44, 60, kBeatRow, kBlack)) << "grid line 04";
    EXPECT_TRUE(TextDrawn(shot, font, "05: 00", 308, 72, kText, kBlack)) << "order list line 05";
    EXPECT_TRUE(TextDrawn(shot, font, "on", 44, 408, kText, kBackground));
    // The grid cursor's block lies behind the first "-" of channel 1 on line 00.
    EXPECT_TRUE(TextDrawn(shot, font, "-", 44, 12, kBeatRow, kMarks));
    for (int row = 0; row < 5; ++row) {
        EXPECT_TRUE(TextDrawn(shot, font, kLogo[row], 425, 40 + 12 * row, kText, kBackground)) << "logo row " << row;
    }

    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
}

TEST(TrackerScreen, PlayLabelTurnsToStopWhilePlaying) {
    FontImage font(std::string(TRACKER_DATA_DIR) + "/tilufont.png");
    TrackerProcess tracker;
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    WaitForScreen(tracker, BackgroundShown);
    ASSERT_TRUE(tracker.key("F2"));
    Screenshot shot = WaitForScreen(tracker, [&](const Screenshot& s) {
        return TextDrawn(s, font, "stop home", 520, 323, kText, kBackground);
    });
    EXPECT_TRUE(TextDrawn(shot, font, "Playing...", 473, -1, kStatus, kHeaderBar));
    ASSERT_TRUE(tracker.key("space"));
    shot = WaitForScreen(tracker, [&](const Screenshot& s) {
        return TextDrawn(s, font, "play home", 520, 323, kText, kBackground);
    });
    EXPECT_TRUE(TextDrawn(shot, font, "Standby...", 473, -1, kStatus, kHeaderBar));
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
}

struct BrokenImagesCase {
    const char* name;
    std::function<void(const std::string& data)> damage;
    bool text;    // some font can still be loaded
    bool arrows;  // the button image can be loaded
};

TEST(TrackerScreen, MissingOrBrokenImagesFallBackOrDrawWithoutThem) {
    namespace fs = std::filesystem;
    auto garbage = [](const std::string& path) { std::ofstream(path, std::ios::binary) << "not an image at all"; };
    const BrokenImagesCase cases[] = {
        {"undecodable program font: the fallback font draws the same text",
         [&](const std::string& data) { garbage(data + "/tilufont.png"); }, true, true},
        {"program font narrower than 96 pixels",
         [](const std::string& data) {
             fs::copy_file(data + "/button1.png", data + "/tilufont.png", fs::copy_options::overwrite_existing);
         },
         true, true},
        {"no fonts and a broken button image",
         [&](const std::string& data) {
             fs::remove(data + "/tilufont.png");
             fs::remove(data + "/tilu_font.png");
             garbage(data + "/button1.png");
         },
         false, false},
    };
    FontImage font(std::string(TRACKER_DATA_DIR) + "/tilufont.png");
    for (const auto& c : cases) {
        TrackerProcess tracker;
        c.damage(tracker.runFolder() + "/data");
        tracker.start(kSilentAudio);
        ASSERT_NE(tracker.waitForWindow(), 0u) << c.name << tracker.standardOutput();
        const Screenshot shot = WaitForScreen(tracker, BackgroundShown);
        EXPECT_EQ(Hex(shot.at(635, 7)), Hex(kHeaderBar)) << c.name;
        EXPECT_TRUE(AreaIs(shot, 407, 346, 16, 2, kMeterFloor)) << c.name;
        if (c.text) {
            EXPECT_TRUE(TextDrawn(shot, font, "Description:", 442, 106, kText, kBackground)) << c.name;
        } else {
            EXPECT_TRUE(AreaIs(shot, 442, 106, 11 * 12, 12, kBackground)) << c.name;
            EXPECT_TRUE(AreaIs(shot, 425, 40, 11 * 15, 60, kBackground)) << c.name << ": logo";
        }
        EXPECT_EQ(shot.at(568, 149) == 0xEEEAF6, c.arrows) << c.name;
        EXPECT_TRUE(tracker.running()) << c.name;
        tracker.requestClose();
        EXPECT_EQ(tracker.waitForExit(), 0) << c.name;
    }
}
