// The program run from an installed tree, as a package lays it out: <prefix>/bin/vonq-tracker with its data in
// <prefix>/share/vonq-tracker and its requesters in <prefix>/lib/vonq-tracker. It finds its data there, keeps
// the songs in the user's music folder (with the demo song copied in at the first start), writes nothing under
// the prefix, and still works once the whole tree is moved elsewhere.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"
#include "tests/files/SongFixtures.h"
#include "tests/platform/DialogDriver.h"

namespace fs = std::filesystem;
using namespace screen_check;

namespace {

const std::string kConfirmTitle = "File Operation";
const std::string kLoadTitle = "Select a File from DATA/SONGS/ to Load!";
constexpr char kDemo[] = "vonq-demo.dat";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WaitForRegularFile(const fs::path& path, double seconds = 10) {
    return WaitUntil([&] { return fs::is_regular_file(path); }, seconds);
}

// Every file, folder and link below `folder`, with the bytes and the time of the last change of each file.
std::map<std::string, std::string> TreeOf(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink()) {
            tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            const auto changed = fs::last_write_time(entry.path()).time_since_epoch().count();
            tree[name] = std::to_string(changed) + " " + ReadFile(entry.path());
        } else {
            tree[name] = "(folder)";
        }
    }
    return tree;
}

::testing::AssertionResult StatusBecomes(TrackerProcess& tracker, const std::string& text) {
    const Screenshot shot = WaitForScreen(
        tracker, [&](const Screenshot& s) { return static_cast<bool>(StatusShows(s, text)); }, 10);
    return StatusShows(shot, text);
}

// A temporary folder holding the installation's prefix and the user's home folder.
class InstalledTreeE2e : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vonq-installed-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        Install(prefix());
    }
    void TearDown() override {
        std::error_code ignored;
        if (!std::getenv("VONQ_KEEP_E2E")) fs::remove_all(root_, ignored);
    }

    fs::path prefix() const { return root_ / "usr"; }
    fs::path home() const { return root_ / "home" / "user"; }

    // The tree a package installs, made by copying what the build made.
    static void Install(const fs::path& prefix) {
        fs::create_directories(prefix / "bin");
        fs::copy_file(TRACKER_EXECUTABLE, prefix / "bin" / "vonq-tracker");
        const fs::path share = prefix / "share" / "vonq-tracker";
        fs::create_directories(share / "songs");
        for (const auto& entry : fs::directory_iterator(TRACKER_DATA_DIR)) {
            if (entry.is_regular_file()) fs::copy_file(entry.path(), share / entry.path().filename());
        }
        fs::copy_file(fs::path(TRACKER_DATA_DIR) / "songs" / kDemo, share / "songs" / kDemo);
        fs::create_directories(prefix / "lib" / "vonq-tracker");
        fs::copy_file(TRACKER_DIALOGS_MODULE, prefix / "lib" / "vonq-tracker" / "vonq-tracker-dialogs.so");
    }

    // A user with a home folder of their own: config, data and music all below it.
    std::map<std::string, std::string> UserEnvironment() const {
        fs::create_directories(home());
        return {{"ALSOFT_DRIVERS", "null"},
                {"HOME", home().string()},
                {"XDG_CONFIG_HOME", (home() / ".config").string()},
                {"XDG_DATA_HOME", (home() / ".local" / "share").string()}};
    }

    // Starts the installed program, checks that it drew with the fonts of its share folder and that the demo
    // song waits in `songs`, then saves a song there with F11 and loads the demo song by its bare name in the
    // requester (so the requester opened in `songs`).
    void RunAndSaveInto(const fs::path& installedPrefix, const fs::path& songs) {
        TrackerProcess tracker((installedPrefix / "bin" / "vonq-tracker").string());
        tracker.start(UserEnvironment());
        ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardError();
        const Screenshot shot = WaitForScreen(tracker, BackgroundShown);
        EXPECT_TRUE(TextDrawn(shot, ProgramFont(), "Layout DE", 520, 440, kText, kBackground))
            << "the font of the share folder";
        ASSERT_TRUE(WaitForRegularFile(songs / kDemo));
        EXPECT_EQ(ReadFile(songs / kDemo), ReadFile(installedPrefix / "share" / "vonq-tracker" / "songs" / kDemo));

        ASSERT_TRUE(tracker.click(100, 450));
        ASSERT_TRUE(tracker.type("tune.dat"));
        ASSERT_TRUE(tracker.key("Return"));
        ASSERT_TRUE(tracker.key("F11"));  // a new file: written without a question
        EXPECT_TRUE(WaitForRegularFile(songs / "tune.dat"));
        EXPECT_TRUE(StatusBecomes(tracker, "File Saved..."));

        ASSERT_TRUE(tracker.key("F12"));
        ASSERT_TRUE(AnswerDialog(kLoadTitle, {"key ctrl+l", std::string("type --delay 20 ") + kDemo, "key Return"}));
        EXPECT_TRUE(StatusBecomes(tracker, "File Loaded..."));

        tracker.requestClose();
        EXPECT_EQ(tracker.waitForExit(), 0);
        EXPECT_EQ(tracker.standardError(), "");
    }

    fs::path root_;
};

}  // namespace

TEST_F(InstalledTreeE2e, FindsItsShareFolderAndKeepsTheSongsInTheUsersMusicFolder) {
    const auto installed = TreeOf(prefix());
    RunAndSaveInto(prefix(), home() / "Music" / "vonq-tracker");
    EXPECT_EQ(TreeOf(prefix()), installed) << "nothing written under the prefix";
    EXPECT_EQ(ReadFile(home() / "Music" / "vonq-tracker" / "tune.dat").substr(0, 4), "VLX1");
}

// Moved as a whole, the tree finds its data in its new place; a music folder named in user-dirs.dirs takes the
// place of ~/Music, and is made with every missing folder above it.
TEST_F(InstalledTreeE2e, MovedElsewhereItStillWorksAndFollowsUserDirs) {
    const fs::path moved = root_ / "opt" / "moved here";
    fs::create_directories(moved.parent_path());
    fs::rename(prefix(), moved);
    fs::create_directories(home() / ".config");
    std::ofstream(home() / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                         << "XDG_MUSIC_DIR=\"$HOME/Medien/Audio/Musik\"\n";
    const auto installed = TreeOf(moved);
    RunAndSaveInto(moved, home() / "Medien" / "Audio" / "Musik" / "vonq-tracker");
    EXPECT_EQ(TreeOf(moved), installed) << "nothing written under the prefix";
    EXPECT_FALSE(fs::exists(home() / "Music"));
}
