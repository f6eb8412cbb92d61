// The real program's window, pixel by pixel: exact colours of the panels and glyphs where the layout puts them,
// and what it draws when its images are missing or broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"

using namespace screen_check;

namespace {

// OpenAL Soft's null driver, so the program runs and plays without a sound device.
const std::map<std::string, std::string> kSilentAudio = {{"ALSOFT_DRIVERS", "null"}};

// Five rows of 15 characters each. This is the area (165 × 60 at 425, 40) checked for plain
// background when no font loads.
const std::string kLogo[5] = {"[ [ [[[ [[  [[[", "[ [ [ [ [ [ [ [", "[ [ [ [ [ [ [ [", "[ [ [ [ [ [ [[[",
                              " [  [[[ [ [  [["};

}  // namespace

TEST(TrackerScreen, FreshWindowShowsEveryPanelAndTextInExactColours) {
    // The font is read here rather than through ProgramFont, so a missing image fails this
    // assertion first.
    FontImage font(std::string(TRACKER_DATA_DIR) + "/tilufont.png");
    ASSERT_TRUE(font.loaded());
    TrackerProcess tracker;
    tracker.start(kSilentAudio);
    // A zero result fails the test and prints the program's output.
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    const Screenshot shot = WaitForScreen(tracker, BackgroundShown);
    // Every position below assumes the 640-wide layout.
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
    // Colours are compared as hex strings, so a failure shows both values readably together with
    // the point's name.
    for (const auto& p : points) EXPECT_EQ(Hex(shot.at(p.x, p.y)), Hex(p.colour)) << p.name;

    // Four meters sit 22 pixels apart. Rows 346 and 347 are the floor colour, and the row just
    // above must be background.
    for (int x : {407, 429, 451, 473}) {
        EXPECT_TRUE(AreaIs(shot, x, 346, 16, 2, kMeterFloor)) << "meter at " << x;
        EXPECT_TRUE(AreaIs(shot, x, 345, 16, 1, kBackground)) << "above meter at " << x;
    }

    EXPECT_TRUE(TextDrawn(shot, font, "Description:", 442, 106, kText, kBackground));
    EXPECT_TRUE(TextDrawn(shot, font, "play home", 520, 323, kText, kBackground));
    EXPECT_TRUE(TextDrawn(shot, font, "Layout DE", 520, 440, kText, kBackground));
    EXPECT_TRUE(TextDrawn(shot, font, "  INSTRUMENT:01", 385, 144, kText, kBackground));
    // Header text starts at y = -1, like the status line.
    EXPECT_TRUE(TextDrawn(shot, font, "CHN1  CHN2", 44, -1, kDimText, kHeaderBar));
    EXPECT_TRUE(TextDrawn(shot, font, "Standby...", 473, -1, kStatus, kHeaderBar));
    EXPECT_TRUE(TextDrawn(shot, font, "---00 ---00", 44, 72, kText, kBlack)) << "grid line 05";
    EXPECT_TRUE(TextDrawn(shot, font, "---00 ---00", 44, 60, kBeatRow, kBlack)) << "grid line 04";
    EXPECT_TRUE(TextDrawn(shot, font, "05: 00", 308, 72, kText, kBlack)) << "order list line 05";
    EXPECT_TRUE(TextDrawn(shot, font, "on", 44, 408, kText, kBackground));
    // The grid cursor's block lies behind the first "-" of channel 1 on line 00.
    EXPECT_TRUE(TextDrawn(shot, font, "-", 44, 12, kBeatRow, kMarks));
    for (int row = 0; row < 5; ++row) {
        // Logo rows are 12 pixels apart, starting at y = 40.
        EXPECT_TRUE(TextDrawn(shot, font, kLogo[row], 425, 40 + 12 * row, kText, kBackground)) << "logo row " << row;
    }

    tracker.requestClose();
    // Closing through the window must end the program with exit code 0.
    EXPECT_EQ(tracker.waitForExit(), 0);
}

TEST(TrackerScreen, PlayLabelTurnsToStopWhilePlaying) {
    FontImage font(std::string(TRACKER_DATA_DIR) + "/tilufont.png");
    TrackerProcess tracker;
    tracker.start(kSilentAudio);
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    WaitForScreen(tracker, BackgroundShown);
    // After F2 the label must read "stop home" and the status "Playing..."; space must bring back
    // both standby texts.
    ASSERT_TRUE(tracker.key("F2"));
    Screenshot shot = WaitForScreen(
        tracker, [&](const Screenshot& s) { return TextDrawn(s, font, "stop home", 520, 323, kText, kBackground); });
    EXPECT_TRUE(TextDrawn(shot, font, "Playing...", 473, -1, kStatus, kHeaderBar));
    ASSERT_TRUE(tracker.key("space"));
    shot = WaitForScreen(
        tracker, [&](const Screenshot& s) { return TextDrawn(s, font, "play home", 520, 323, kText, kBackground); });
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
    // Writes plain text where an image is expected, so the image decoder rejects the file.
    auto garbage = [](const std::string& path) { std::ofstream(path, std::ios::binary) << "not an image at all"; };
    const BrokenImagesCase cases[] = {
        {"undecodable program font: the fallback font draws the same text",
         [&](const std::string& data) { garbage(data + "/tilufont.png"); }, true, true},
        {"program font narrower than 96 pixels",
         [](const std::string& data) {
             // Copies the button image over the program font, the image that case's name describes
             // as narrower than 96 pixels.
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
    // The reference glyphs come from TRACKER_DATA_DIR, which damage never touches; it alters only
    // each run folder's data.
    FontImage font(std::string(TRACKER_DATA_DIR) + "/tilufont.png");
    for (const auto& c : cases) {
        TrackerProcess tracker;
        // Damage is done before start, so the program meets the broken files while it loads.
        c.damage(tracker.runFolder() + "/data");
        tracker.start(kSilentAudio);
        ASSERT_NE(tracker.waitForWindow(), 0u) << c.name << tracker.standardOutput();
        const Screenshot shot = WaitForScreen(tracker, BackgroundShown);
        EXPECT_EQ(Hex(shot.at(635, 7)), Hex(kHeaderBar)) << c.name;
        EXPECT_TRUE(AreaIs(shot, 407, 346, 16, 2, kMeterFloor)) << c.name;
        if (c.text) {
            EXPECT_TRUE(TextDrawn(shot, font, "Description:", 442, 106, kText, kBackground)) << c.name;
        } else {
            // 11 × 12 is the width of "Description:" (12 characters). The logo is 11 × 15 wide and
            // 5 rows of 12 high.
            EXPECT_TRUE(AreaIs(shot, 442, 106, 11 * 12, 12, kBackground)) << c.name;
            EXPECT_TRUE(AreaIs(shot, 425, 40, 11 * 15, 60, kBackground)) << c.name << ": logo";
        }
        // The untinted arrow colour appears exactly when the button image loads; in the other
        // cases it must not appear.
        EXPECT_EQ(shot.at(568, 149) == 0xEEEAF6, c.arrows) << c.name;
        // Broken images must not end the program: it is still running once its screen has been
        // checked.
        EXPECT_TRUE(tracker.running()) << c.name;
        tracker.requestClose();
        EXPECT_EQ(tracker.waitForExit(), 0) << c.name;
    }
}
