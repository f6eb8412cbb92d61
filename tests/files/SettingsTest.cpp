// The settings file: its text, where it lives, what a start reads from files of every kind, and what a switch
// of the layout leaves on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/TrackerApp.h"
#include "app/files/Settings.h"
#include "tests/fakes/AppFixture.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr Settings kDefaults{KeyboardLayout::De, 0};

// What a file name holds for a test's eyes: the kind of thing there, and for a regular file (also one a link
// leads to) its bytes.
std::string Describe(const fs::path& path) {
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    std::string text = std::to_string(static_cast<int>(type));
    if (fs::is_regular_file(path, error)) text += "|" + ReadBytes(path);
    return text;
}

std::optional<Settings> SettingsOnDisk(const fs::path& path) {
    if (!fs::is_regular_file(path)) return std::nullopt;
    return ParseSettingsText(ReadBytes(path));
}

std::string Text(const Settings& s) { return ComposeSettingsText(s); }

}  // namespace

TEST(ParseSettingsText, ReadsValidFilesAndRefusesDamagedOnesWhole) {
    struct Case {
        const char* text;
        std::optional<Settings> settings;
    };
    const Case cases[] = {
        {"", kDefaults},
        {"layout = US\nscale = 2\n", Settings{KeyboardLayout::Us, 2}},
        {"# a comment\n\n   # indented comment\nlayout=US", Settings{KeyboardLayout::Us, 0}},
        {"\tlayout\t=\tde  \r\nscale = AUTO\r\n", kDefaults},
        {"Layout = us\nSCALE = 4", Settings{KeyboardLayout::Us, 4}},
        {"scale = 1", Settings{KeyboardLayout::De, 1}},
        {"layout = US\nlayout = DE\n", kDefaults},                         // the last value counts
        {"theme = dark\nlayout = US\n", Settings{KeyboardLayout::Us, 0}},  // a later version's setting
        {"layout = FR\n", std::nullopt},
        {"layout =\n", std::nullopt},
        {"scale = 0\n", std::nullopt},
        {"scale = 5\n", std::nullopt},
        {"scale = 2.0\n", std::nullopt},
        {"scale = 22\n", std::nullopt},
        {"layout = US\nthis is not a setting\n", std::nullopt},
        {"= US\n", std::nullopt},
        {"[general]\nlayout = US\n", std::nullopt},
        {"\x89PNG\r\n\x1A\n", std::nullopt},
        // A UTF-8 byte-order mark before the first line belongs to no setting.
        {"\xEF\xBB\xBFlayout = US\nscale = 2\n", Settings{KeyboardLayout::Us, 2}},
        {"\xEF\xBB\xBF# a comment\r\nscale = 3\r\n", Settings{KeyboardLayout::De, 3}},
        {"\xEF\xBB\xBF", kDefaults},
        {"\xEF\xBB\xBF= US\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseSettingsText(c.text), c.settings) << c.text;
    EXPECT_EQ(ParseSettingsText(std::string("layout = US\n\0", 13)), std::nullopt) << "a NUL byte";
}

TEST(ComposeSettingsText, IsACommentedFileThatReadsBackAsItsSettings) {
    for (KeyboardLayout layout : {KeyboardLayout::De, KeyboardLayout::Us}) {
        for (int scale = 0; scale <= 4; ++scale) {
            const Settings settings{layout, scale};
            const std::string text = ComposeSettingsText(settings);
            EXPECT_EQ(text.front(), '#');
            EXPECT_EQ(ParseSettingsText(text), settings) << text;
        }
    }
    EXPECT_NE(Text({KeyboardLayout::Us, 2}).find("\nlayout = US\nscale = 2\n"), std::string::npos);
    EXPECT_NE(Text(kDefaults).find("\nlayout = DE\nscale = auto\n"), std::string::npos);
}

TEST(DefaultSettingsFile, IsInTheXdgConfigFolderOrDotConfigInHome) {
    struct Case {
        const char* xdgConfigHome;  // nullptr: unset
        const char* home;
        const char16_t* file;
    };
    const Case cases[] = {
        {"/cfg", "/home/u", u"/cfg/vonq-tracker/settings"},
        {"/cfg/", nullptr, u"/cfg/vonq-tracker/settings"},
        {nullptr, "/home/u", u"/home/u/.config/vonq-tracker/settings"},
        {"", "/home/u", u"/home/u/.config/vonq-tracker/settings"},
        {"relative", "/home/u", u"/home/u/.config/vonq-tracker/settings"},
        {nullptr, nullptr, u""},
        {nullptr, "relative", u""},
    };
    Environment xdg("XDG_CONFIG_HOME");
    Environment home("HOME");
    for (const Case& c : cases) {
        xdg.Set(c.xdgConfigHome);
        home.Set(c.home);
        EXPECT_EQ(DefaultSettingsFile(), c.file)
            << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

// A tracker with its settings in a temporary config folder, started as the program starts it.
class SettingsFileTest : public AppTest {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vonq-settings-XXXXXX").native();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        AppTest::TearDown();
        fs::remove_all(folder_);
    }

    const fs::path& folder() const { return folder_; }
    fs::path file() const { return folder_ / "config" / "vonq-tracker" / "settings"; }
    String settingsFile() const { return ProgramPath(file()); }

    // Reads the settings as main does, hands them to a new tracker and runs its first Updates.
    void Start(int scaleGiven = 0) {
        ResetApp();
        app().StartWithSettings(settingsFile(), SettingsAtStart(settingsFile(), scaleGiven));
        RunCreate();
        RunUpdate();
        RunUpdate();
    }
    void SwitchLayout() {
        Click(590, 450);  // the right half of the Layout field
        RunUpdate();
    }

private:
    fs::path folder_;
};

TEST_F(SettingsFileTest, EveryKindOfFileStartsAndOnlyAValidFileIsEverWritten) {
    const fs::path elsewhere = folder() / "dotfiles" / "settings";
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> prepare;
        KeyboardLayout atStart;
        // What the file name holds after the switch of the layout.
        std::function<void(const fs::path& file)> afterSwitch;
    };
    const auto validWith = [](Settings expected) {
        return [expected](const fs::path& f) {
            EXPECT_EQ(fs::symlink_status(f).type(), fs::file_type::regular);
            EXPECT_EQ(SettingsOnDisk(f), expected);
        };
    };
    const Case cases[] = {
        {"no file", [](const fs::path&) {}, KeyboardLayout::De, validWith({KeyboardLayout::Us, 0})},
        {"a valid file", [](const fs::path& f) { WriteBytes(f, "layout = US\nscale = 3\n"); }, KeyboardLayout::Us,
         validWith({KeyboardLayout::De, 3})},
        {"an empty file", [](const fs::path& f) { WriteBytes(f, ""); }, KeyboardLayout::De,
         validWith({KeyboardLayout::Us, 0})},
        {"a damaged file", [](const fs::path& f) { WriteBytes(f, "layout = US\nscale = 9\n"); }, KeyboardLayout::De,
         validWith({KeyboardLayout::Us, 0})},
        {"a foreign file",
         [](const fs::path& f) { WriteBytes(f, std::string("\x89PNG\r\n\x1A\n\0\0layout = US", 21)); },
         KeyboardLayout::De, validWith({KeyboardLayout::Us, 0})},
        {"a file too large to be one",
         [](const fs::path& f) { WriteBytes(f, std::string(70000, '#') + "\nlayout = US\n"); }, KeyboardLayout::De,
         validWith({KeyboardLayout::Us, 0})},
        {"a folder in its place", [](const fs::path& f) { fs::create_directories(f); }, KeyboardLayout::De,
         [](const fs::path& f) {
             EXPECT_TRUE(fs::is_directory(f));
             EXPECT_TRUE(fs::is_empty(f));
         }},
        {"a FIFO in its place (never waited on)", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         KeyboardLayout::De, [](const fs::path& f) { EXPECT_EQ(fs::status(f).type(), fs::file_type::fifo); }},
        // A link is followed, as a song's is: the file it leads to is read, and replaced by the switch.
        {"a link to a valid file",
         [&](const fs::path& f) {
             fs::create_directories(elsewhere.parent_path());
             WriteBytes(elsewhere, "layout = US\nscale = 2\n");
             fs::create_symlink(elsewhere, f);
         },
         KeyboardLayout::Us,
         [&](const fs::path& f) {
             EXPECT_EQ(fs::symlink_status(f).type(), fs::file_type::symlink);
             EXPECT_EQ(SettingsOnDisk(elsewhere), (Settings{KeyboardLayout::De, 2}));
         }},
        {"a link to a file not yet there",
         [&](const fs::path& f) {
             fs::create_directories(elsewhere.parent_path());
             fs::create_symlink(elsewhere, f);
         },
         KeyboardLayout::De,
         [&](const fs::path& f) {
             EXPECT_EQ(fs::symlink_status(f).type(), fs::file_type::symlink);
             EXPECT_EQ(SettingsOnDisk(elsewhere), (Settings{KeyboardLayout::Us, 0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(file().parent_path());
        c.prepare(file());
        const std::string before = Describe(file());
        Start();
        EXPECT_EQ(editor().layout, c.atStart);
        EXPECT_EQ(Describe(file()), before) << "nothing is written at start";
        SwitchLayout();
        EXPECT_NE(editor().layout, c.atStart);
        c.afterSwitch(file());
        const auto leftovers = std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator());
        EXPECT_EQ(leftovers, 1) << "no temporary file left beside it";
        fs::remove_all(folder() / "config");
        fs::remove_all(elsewhere.parent_path());
    }
}

TEST_F(SettingsFileTest, TheSwitchedLayoutIsTheNextStartsAndSwitchingBackIsKeptToo) {
    Start();
    SwitchLayout();
    Start();
    EXPECT_EQ(editor().layout, KeyboardLayout::Us);
    SwitchLayout();
    Start();
    EXPECT_EQ(editor().layout, KeyboardLayout::De);
    EXPECT_EQ(SettingsOnDisk(file()), kDefaults);
}

// The folders are made as the config folders of the XDG layout are: readable by the user alone.
TEST_F(SettingsFileTest, TheFirstWriteMakesTheConfigFoldersPrivate) {
    Start();
    EXPECT_FALSE(fs::exists(folder() / "config")) << "a start alone makes nothing";
    SwitchLayout();
    for (const fs::path& made : {folder() / "config", file().parent_path()}) {
        struct stat status {};
        ASSERT_EQ(::stat(made.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 077, 0u) << made;
    }
}

// Another program changed the zoom meanwhile: the switch of the layout keeps it.
TEST_F(SettingsFileTest, ASwitchKeepsTheOtherValuesAsTheFileHoldsThemNow) {
    fs::create_directories(file().parent_path());
    WriteBytes(file(), Text({KeyboardLayout::De, 2}));
    Start();
    WriteBytes(file(), Text({KeyboardLayout::De, 4}));
    SwitchLayout();
    EXPECT_EQ(SettingsOnDisk(file()), (Settings{KeyboardLayout::Us, 4}));
}

// --scale given on the command line is remembered; a start without it uses the remembered one.
TEST_F(SettingsFileTest, AGivenScaleIsStoredAndAStartWithoutOneUsesIt) {
    struct Case {
        const char* stored;               // nullptr: no file
        int given;                        // 0: no --scale
        int scale;                        // the zoom the start asks for
        std::optional<Settings> written;  // none: the file is left as it was
    };
    const Case cases[] = {
        {nullptr, 0, 0, std::nullopt},
        {nullptr, 2, 2, Settings{KeyboardLayout::De, 2}},
        {"layout = US\nscale = 3\n", 0, 3, std::nullopt},
        {"layout = US\nscale = 3\n", 3, 3, std::nullopt},  // the same value is not written again
        {"layout = US\nscale = 3\n", 1, 1, Settings{KeyboardLayout::Us, 1}},
        {"layout = US\nscale = 9\n", 0, 0, std::nullopt},  // damaged: the defaults, untouched
        {"layout = US\nscale = 9\n", 2, 2, Settings{KeyboardLayout::De, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(no file)") + " --scale " + std::to_string(c.given));
        fs::create_directories(file().parent_path());
        if (c.stored) WriteBytes(file(), c.stored);
        const std::string before = Describe(file());
        EXPECT_EQ(SettingsAtStart(settingsFile(), c.given).scale, c.scale);
        if (c.written) {
            EXPECT_EQ(SettingsOnDisk(file()), c.written);
        } else {
            EXPECT_EQ(Describe(file()), before);
        }
        fs::remove_all(folder() / "config");
    }
    EXPECT_EQ(SettingsAtStart(String(), 3), (Settings{KeyboardLayout::De, 3})) << "no config folder known";
}

// A file the user may not read counts as none, and one the user may not replace stays as it is. Run as the
// unprivileged user "nobody" when the tests run as root, who reads and writes through any permission.
TEST_F(SettingsFileTest, AnUnreadableFileMeansTheDefaultsAndIsLeftAlone) {
    fs::create_directories(file().parent_path());
    WriteBytes(file(), "layout = US\n");
    const auto everyoneEnters = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path& f : {folder(), folder() / "config", file().parent_path()}) fs::permissions(f, everyoneEnters);
    fs::permissions(file(), fs::perms::none);
    const ChildResult result = RunInChild([&] {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        ResetApp();
        app().StartWithSettings(settingsFile(), SettingsAtStart(settingsFile(), 0));
        RunUpdate();
        if (editor().layout != KeyboardLayout::De) _exit(3);
        SwitchLayout();
        _exit(editor().layout == KeyboardLayout::Us ? 0 : 4);
    });
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0) << "2: could not drop root, 3: not the German layout at start, 4: no switch";
    EXPECT_EQ(ReadBytes(file()), "layout = US\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator()), 1);
}

// Without settings (the tests, and a program whose config folder is not known) nothing is read or written.
TEST_F(SettingsFileTest, ATrackerWithoutSettingsStartsGermanAndWritesNothing) {
    RunCreate();
    EXPECT_EQ(editor().layout, KeyboardLayout::De);
    SwitchLayout();
    EXPECT_EQ(editor().layout, KeyboardLayout::Us);
    EXPECT_TRUE(fs::is_empty(folder()));
}
