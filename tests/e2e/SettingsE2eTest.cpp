// The settings kept between starts, in the real program: the keyboard layout switched in the window, and the
// zoom of a --scale, both come back at the next start from the settings file of the config folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"

namespace fs = std::filesystem;
using namespace screen_check;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A temporary XDG_CONFIG_HOME shared by the starts of one test, removed at the end.
class ConfigHome {
public:
    ConfigHome() {
        char pattern[] = "/tmp/vonq-config-XXXXXX";
        if (::mkdtemp(pattern)) path_ = pattern;
    }
    ~ConfigHome() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    fs::path settings() const { return fs::path(path_) / "vonq-tracker" / "settings"; }
    std::map<std::string, std::string> environment() const {
        return {{"ALSOFT_DRIVERS", "null"}, {"XDG_CONFIG_HOME", path_}};
    }

private:
    std::string path_;
};

// Waits until the Layout field shows the label ("DE" or "US").
::testing::AssertionResult LayoutShows(TrackerProcess& tracker, const std::string& label) {
    const std::string text = "Layout " + label;
    const Screenshot shot = WaitForScreen(
        tracker,
        [&](const Screenshot& s) {
            return static_cast<bool>(TextDrawn(s, ProgramFont(), text, 520, 440, kText, kBackground));
        },
        10);
    return TextDrawn(shot, ProgramFont(), text, 520, 440, kText, kBackground);
}

}  // namespace

TEST(SettingsE2e, TheLayoutSwitchedInTheWindowIsTheNextStartsLayout) {
    ConfigHome config;
    {
        TrackerProcess tracker;
        tracker.start(config.environment());
        ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
        ASSERT_TRUE(LayoutShows(tracker, "DE"));
        EXPECT_FALSE(fs::exists(config.settings())) << "a start alone writes no settings";
        ASSERT_TRUE(tracker.click(590, 447));  // the right half of the Layout field (its middle does nothing)
        EXPECT_TRUE(LayoutShows(tracker, "US"));
        WaitForFile(config.settings().string(), 5);
        tracker.requestClose();
        EXPECT_EQ(tracker.waitForExit(), 0);
    }
    const std::string written = ReadFile(config.settings());
    EXPECT_EQ(written.front(), '#') << written;
    EXPECT_NE(written.find("\nlayout = US\n"), std::string::npos) << written;
    {
        TrackerProcess tracker;
        tracker.start(config.environment());
        ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
        EXPECT_TRUE(LayoutShows(tracker, "US")) << "without a click";
        tracker.requestClose();
        EXPECT_EQ(tracker.waitForExit(), 0);
    }
    EXPECT_EQ(ReadFile(config.settings()), written) << "an unchanged layout is not written again";
}

// The test's X server is 1280 x 1024: zoom 2 fits, and is not what the automatic choice gives there.
TEST(SettingsE2e, AScaleGivenOnceIsTheZoomOfTheStartsWithoutOne) {
    ConfigHome config;
    for (const bool scaleGiven : {true, false}) {
        TrackerProcess tracker;
        tracker.start(config.environment(),
                      scaleGiven ? std::vector<std::string>{"--scale", "2"} : std::vector<std::string>{});
        ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
        int width = 0, height = 0;
        EXPECT_TRUE(tracker.WindowSize(width, height));
        EXPECT_EQ(width, 1280) << (scaleGiven ? "--scale 2" : "no --scale");
        EXPECT_EQ(height, 950) << (scaleGiven ? "--scale 2" : "no --scale");
        tracker.requestClose();
        EXPECT_EQ(tracker.waitForExit(), 0);
    }
    EXPECT_NE(ReadFile(config.settings()).find("\nscale = 2\n"), std::string::npos);

    // The automatic zoom again: the stored value changed by hand (or the line removed).
    std::ofstream(config.settings()) << "layout = DE\nscale = auto\n";
    TrackerProcess tracker;
    tracker.start(config.environment());
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    int width = 0, height = 0;
    EXPECT_TRUE(tracker.WindowSize(width, height));
    EXPECT_EQ(width, 640);
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
}

// A settings file saved by an editor that starts it with a UTF-8 byte-order mark: its first line still counts.
TEST(SettingsE2e, AByteOrderMarkBeforeTheFirstSettingIsIgnored) {
    ConfigHome config;
    fs::create_directories(config.settings().parent_path());
    std::ofstream(config.settings(), std::ios::binary) << "\xEF\xBB\xBFlayout = US\n";
    TrackerProcess tracker;
    tracker.start(config.environment());
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    EXPECT_TRUE(LayoutShows(tracker, "US"));
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
}
