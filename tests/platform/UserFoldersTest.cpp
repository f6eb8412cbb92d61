// The user's config and music folders, the songs folder of an installed program, and the first start's copy of
// the shipped songs into it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/FileReplace.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "tests/platform/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Lists only the entries directly in the folder, not below it. A set makes the comparison
// independent of the iterator's order, and its size shows whether a temporary file or folder was
// left behind.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(UserConfigFolderOf, IsAnAbsoluteXdgConfigHomeElseDotConfigInHome) {
    struct Case {
        String xdgConfigHome;
        String home;
        String folder;
    };
    // The rows set the rule. An absolute XDG_CONFIG_HOME wins, with trailing slashes trimmed.
    // Otherwise an absolute home gets /.config appended, so "/home/u/" gives /home/u/.config and
    // "/" gives /.config. With neither one absolute, the result is empty.
    const Case cases[] = {
        {u"/cfg", u"/home/u", u"/cfg"},
        {u"/cfg//", u"/home/u", u"/cfg"},
        {u"", u"/home/u", u"/home/u/.config"},
        {u"", u"/home/u/", u"/home/u/.config"},
        {u"relative/cfg", u"/home/u", u"/home/u/.config"},  // a relative one is to be ignored
        {u"/cfg", u"", u"/cfg"},
        {u"", u"", u""},
        {u"", u"relative", u""},
        {u"", u"/", u"/.config"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserConfigFolderOf(c.xdgConfigHome, c.home), c.folder)
            << EncodeUtf8(c.xdgConfigHome) << " | " << EncodeUtf8(c.home);
    }
}

TEST(MusicFolderOf, ReadsTheLastXdgMusicDirLineAsTheFileWritesIt) {
    struct Case {
        const char* why;
        String text;
        String home;
        std::optional<String> folder;
    };
    // Comment lines, one quoted line per folder and the $HOME prefix, in the layout of a generated
    // file.
    const String writtenByXdgUserDirs =
        u"# This file is written by xdg-user-dirs-update\n"
        u"# If you want to change or add directories, just edit the line you're\n"
        u"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        u"XDG_MUSIC_DIR=\"$HOME/Musik\"\n"
        u"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";
    // A line counts only if it starts, after blanks, with exactly XDG_MUSIC_DIR and an equals
    // sign, and the last such line decides even when it switches the folder off. The value may be
    // quoted with backslash escapes, or bare with trailing blanks dropped. It must be absolute or
    // begin with $HOME followed by a slash or nothing, and a path equal to the home folder means
    // no music folder at all.
    const Case cases[] = {
        {"the file as the tool writes it", writtenByXdgUserDirs, u"/home/u", u"/home/u/Musik"},
        {"no file, no line", u"", u"/home/u", std::nullopt},
        {"only other folders", u"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", u"/home/u", std::nullopt},
        {"an absolute path", u"XDG_MUSIC_DIR=\"/srv/music\"", u"/home/u", u"/srv/music"},
        {"unquoted", u"XDG_MUSIC_DIR=$HOME/Music\n", u"/home/u", u"/home/u/Music"},
        {"unquoted with trailing blanks", u"XDG_MUSIC_DIR=/srv/m  \t\n", u"/home/u", u"/srv/m"},
        {"blanks around the equals sign", u"  XDG_MUSIC_DIR = \"$HOME/M\"\n", u"/home/u", u"/home/u/M"},
        {"escaped quote and space", u"XDG_MUSIC_DIR=\"$HOME/My \\\"Tunes\\\"\"", u"/home/u", u"/home/u/My \"Tunes\""},
        {"a name with non-ASCII letters", u"XDG_MUSIC_DIR=\"$HOME/M\u00FCsik \U0001F3B5\"", u"/home/u",
         u"/home/u/M\u00FCsik \U0001F3B5"},
        {"a trailing slash", u"XDG_MUSIC_DIR=\"$HOME/Music/\"", u"/home/u", u"/home/u/Music"},
        {"Windows line ends", u"XDG_MUSIC_DIR=\"$HOME/Music\"\r\n", u"/home/u", u"/home/u/Music"},
        {"the last line counts", u"XDG_MUSIC_DIR=\"$HOME/A\"\nXDG_MUSIC_DIR=\"$HOME/B\"\n", u"/home/u", u"/home/u/B"},
        {"a commented line", u"#XDG_MUSIC_DIR=\"$HOME/Old\"\n", u"/home/u", std::nullopt},
        {"a commented line after a real one", u"XDG_MUSIC_DIR=\"$HOME/A\"\n# XDG_MUSIC_DIR=\"/x\"", u"/home/u",
         u"/home/u/A"},
        {"switched off: the home folder itself", u"XDG_MUSIC_DIR=\"$HOME\"\n", u"/home/u", std::nullopt},
        {"switched off with a slash", u"XDG_MUSIC_DIR=\"$HOME/\"\n", u"/home/u/", std::nullopt},
        {"switched off after an earlier line", u"XDG_MUSIC_DIR=\"/srv/m\"\nXDG_MUSIC_DIR=\"$HOME\"", u"/home/u",
         std::nullopt},
        {"a relative path is ignored", u"XDG_MUSIC_DIR=\"Music\"\n", u"/home/u", std::nullopt},
        {"another variable", u"XDG_MUSIC_DIR=\"$HOMES/Music\"\n", u"/home/u", std::nullopt},
        {"a longer name", u"XDG_MUSIC_DIRS=\"/srv/m\"\n", u"/home/u", std::nullopt},
        {"no equals sign", u"XDG_MUSIC_DIR \"/srv/m\"\n", u"/home/u", std::nullopt},
        {"$HOME without a home", u"XDG_MUSIC_DIR=\"$HOME/Music\"\n", u"", std::nullopt},
        {"an absolute path needs no home", u"XDG_MUSIC_DIR=\"/srv/m\"\n", u"", u"/srv/m"},
        {"a trailing slash on the home", u"XDG_MUSIC_DIR=\"$HOME/Music\"\n", u"/home/u/", u"/home/u/Music"},
    };
    for (const Case& c : cases) EXPECT_EQ(MusicFolderOf(c.text, c.home), c.folder) << c.why;
}

// Real config folders in a temporary folder, which also stands for the home folder.
class UserSongsFolderTest : public FileTest {
protected:
    // home() and config() are program paths, the form the code under test takes; userDirs() is the
    // filesystem path the rows write to.
    String home() const { return ProgramPath(folder() / "home"); }
    String config() const { return ProgramPath(folder() / "home" / ".config"); }
    fs::path userDirs() const { return folder() / "home" / ".config" / "user-dirs.dirs"; }
};

TEST_P(UserSongsFolderTest, IsTheMusicFolderOfUserDirsElseMusicInHome) {
    struct Case {
        const char* why;
        std::function<void(const fs::path& userDirs)> prepare;
        std::string folder;  // below the temporary folder; "" for none
    };
    // Every row but the named music folder ends in home/Music. A switched-off or missing line, and
    // a folder, a FIFO or an oversized file where user-dirs.dirs belongs, all give the default.
    // The FIFO row passes only if the file is never opened for a blocking read. The large row
    // hides a valid line after 70000 bytes, so a reader that took the whole file would find Big
    // instead.
    const Case cases[] = {
        {"no file", [](const fs::path&) {}, "home/Music/vonq-tracker"},
        {"the music folder named", [](const fs::path& f) { WriteBytes(f, "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"); },
         "home/Musik/vonq-tracker"},
        {"switched off", [](const fs::path& f) { WriteBytes(f, "XDG_MUSIC_DIR=\"$HOME\"\n"); },
         "home/Music/vonq-tracker"},
        {"no music line", [](const fs::path& f) { WriteBytes(f, "XDG_VIDEOS_DIR=\"$HOME/V\"\n"); },
         "home/Music/vonq-tracker"},
        {"a folder in its place", [](const fs::path& f) { fs::create_directories(f); }, "home/Music/vonq-tracker"},
        {"a FIFO in its place (never waited on)", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "home/Music/vonq-tracker"},
        {"too large to be the file",
         [](const fs::path& f) { WriteBytes(f, std::string(70000, '#') + "\nXDG_MUSIC_DIR=\"$HOME/Big\"\n"); },
         "home/Music/vonq-tracker"},
    };
    // Each row starts from an existing .config folder and ends by removing whatever it placed,
    // with remove_all so that the folder row is cleared too.
    for (const Case& c : cases) {
        fs::create_directories(userDirs().parent_path());
        c.prepare(userDirs());
        EXPECT_EQ(UserSongsFolderOf(config(), home()), ProgramPath(folder() / c.folder)) << c.why;
        fs::remove_all(userDirs());
    }
}

// With an empty home, a $HOME line gives nothing, but an absolute music line still gives its
// vonq-tracker folder; an empty config folder gives nothing either.
TEST_P(UserSongsFolderTest, WithoutAHomeOnlyAnAbsoluteMusicFolderIsKnown) {
    fs::create_directories(userDirs().parent_path());
    EXPECT_EQ(UserSongsFolderOf(config(), u""), u"");
    EXPECT_EQ(UserSongsFolderOf(u"", u""), u"");
    WriteBytes(userDirs(), "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(UserSongsFolderOf(config(), u""), u"");
    WriteBytes(userDirs(), "XDG_MUSIC_DIR=\"/srv/music\"\n");
    EXPECT_EQ(UserSongsFolderOf(config(), u""), u"/srv/music/vonq-tracker");
}

INSTANTIATE_FILE_TEST(UserSongsFolderTest);

class MakeFolderTest : public FileTest {};

// A music folder named in user-dirs.dirs may lie several missing folders down: every one of them is made.
TEST_P(MakeFolderTest, MakesEveryMissingFolderOnThePath) {
    // A 022 mask lets 0755 reach the disk unchanged, so the mode check below is exact; the old
    // mask is put back at the end.
    const mode_t mask = ::umask(022);
    const fs::path home = folder() / "home";
    fs::create_directories(home);
    const fs::path songs = home / "media" / "audio" / "Music" / "vonq-tracker";
    ASSERT_TRUE(MakeFolderWithParents(ProgramPath(songs), 0755));
    for (const fs::path& level :
         {home / "media", home / "media" / "audio", home / "media" / "audio" / "Music", songs}) {
        // lstat is used so that a level which is a link is seen as a link, not as the folder it
        // leads to.
        struct stat status {};
        ASSERT_EQ(::lstat(level.c_str(), &status), 0) << level;
        EXPECT_TRUE(S_ISDIR(status.st_mode)) << level;
        EXPECT_EQ(status.st_mode & 0777, 0755u) << level;
    }
    // Calling again on an existing folder succeeds, and . segments and doubled or trailing slashes
    // are taken as the path they stand for.
    EXPECT_TRUE(MakeFolderWithParents(ProgramPath(songs), 0755)) << "already there";
    EXPECT_TRUE(MakeFolderWithParents(ProgramPath(home / "a" / "." / "b//c/"), 0700));
    EXPECT_TRUE(fs::is_directory(home / "a" / "b" / "c"));
    // A relative path is refused before anything is made, so nothing appears under the working
    // directory.
    EXPECT_FALSE(MakeFolderWithParents(u"relative/folder", 0755));
    EXPECT_FALSE(fs::exists("relative"));
    ::umask(mask);
}

// A link to a folder is the user's (the music folder moved to another drive): the songs go where it leads. A
// link to nowhere, at the last level or any level above, stays a link and nothing is made where it leads; a
// file on the path stays a file.
TEST_P(MakeFolderTest, NothingIsEverMadeThroughALink) {
    const fs::path music = folder() / "Music";
    fs::create_directories(music);
    fs::create_directories(folder() / "elsewhere");
    fs::create_directory_symlink(folder() / "elsewhere", music / "linked");
    // A link that leads to a real folder counts as that folder, at the last level and above it,
    // and the new levels are made inside its target.
    EXPECT_TRUE(MakeFolderWithParents(ProgramPath(music / "linked"), 0755));
    EXPECT_TRUE(MakeFolderWithParents(ProgramPath(music / "linked" / "new" / "vonq-tracker"), 0755));
    EXPECT_TRUE(fs::is_directory(folder() / "elsewhere" / "new" / "vonq-tracker"));

    fs::create_symlink(folder() / "planted", music / "vonq-tracker");
    fs::create_symlink(folder() / "planted-above", music / "above");
    WriteBytes(music / "file", "x");
    // Five refusals: a dangling link as the last level, a dangling link one or two levels up, a
    // plain file as the last level, and a file with a level below it.
    const fs::path refused[] = {music / "vonq-tracker", music / "above" / "vonq-tracker",
                                music / "above" / "deeper" / "vonq-tracker", music / "file",
                                music / "file" / "vonq-tracker"};
    for (const fs::path& path : refused) {
        EXPECT_FALSE(MakeFolderWithParents(ProgramPath(path), 0755)) << path;
    }
    // symlink_status is used because exists on the link would follow it. The link targets must
    // still be absent, the links still links and the file untouched.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder() / "planted")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder() / "planted-above")));
    EXPECT_TRUE(fs::is_symlink(music / "vonq-tracker"));
    EXPECT_TRUE(fs::is_symlink(music / "above"));
    EXPECT_EQ(ReadBytes(music / "file"), "x");
}

INSTANTIATE_FILE_TEST(MakeFolderTest);

// The shipped songs in "from", the user's songs folder "to".
class CopyMissingFilesTest : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        // When the base set-up skipped the test, no folder is made.
        if (IsSkipped()) return;
        fs::create_directories(from());
        fs::create_directories(to());
    }
    fs::path from() const { return folder() / "share" / "songs"; }
    fs::path to() const { return folder() / "Music" / "vonq-tracker"; }
    void Copy() { CopyMissingFiles(ProgramPath(from()), ProgramPath(to())); }
};

// Only regular files directly in from() are copied; the sub folder and its file are not, and a
// name already in to() keeps its content.
TEST_P(CopyMissingFilesTest, CopiesWhatIsMissingAndNeverTouchesWhatIsThere) {
    WriteBytes(from() / "vonq-demo.dat", "VLX1 demo");
    WriteBytes(from() / "second.dat", "VLX1 second");
    fs::create_directories(from() / "sub");
    WriteBytes(from() / "sub" / "deep.dat", "VLX1 deep");
    WriteBytes(to() / "second.dat", "VLX1 my changes");
    Copy();
    EXPECT_EQ(ReadBytes(to() / "vonq-demo.dat"), "VLX1 demo");
    EXPECT_EQ(ReadBytes(to() / "second.dat"), "VLX1 my changes");
    EXPECT_EQ(NamesIn(to()), (std::set<std::string>{"second.dat", "vonq-demo.dat"})) << "no folders, no leftovers";

    // The user changed the demo song: the next start keeps it; deleted, it comes back.
    WriteBytes(to() / "vonq-demo.dat", "VLX1 changed");
    Copy();
    EXPECT_EQ(ReadBytes(to() / "vonq-demo.dat"), "VLX1 changed");
    fs::remove(to() / "vonq-demo.dat");
    Copy();
    EXPECT_EQ(ReadBytes(to() / "vonq-demo.dat"), "VLX1 demo");
}

TEST_P(CopyMissingFilesTest, AnythingOfTheNameIsLeftAsItIs) {
    WriteBytes(from() / "vonq-demo.dat", "VLX1 demo");
    struct Case {
        const char* why;
        std::function<void(const fs::path& target)> plant;
        fs::file_type type;
    };
    const fs::path victim = folder() / "victim";
    // Each row puts something other than a regular file at the demo song's name before copying.
    // The copy must leave its type as it is, leave no temporary file beside it, and never write
    // through a link.
    const Case cases[] = {
        {"a link to a missing file", [&](const fs::path& t) { fs::create_symlink(victim, t); }, fs::file_type::symlink},
        {"a link to a file",
         [&](const fs::path& t) {
             WriteBytes(victim, "keep");
             fs::create_symlink(victim, t);
         },
         fs::file_type::symlink},
        {"a folder", [](const fs::path& t) { fs::create_directories(t); }, fs::file_type::directory},
        {"a FIFO", [](const fs::path& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, fs::file_type::fifo},
    };
    for (const Case& c : cases) {
        const fs::path target = to() / "vonq-demo.dat";
        c.plant(target);
        Copy();
        EXPECT_EQ(fs::symlink_status(target).type(), c.type) << c.why;
        EXPECT_EQ(NamesIn(to()).size(), 1u) << c.why << ": no temporary file left";
        // The victim exists only in the row that makes it, where its text must still be keep; in
        // the dangling-link row it must not appear with other content.
        if (fs::exists(victim)) {
            EXPECT_EQ(ReadBytes(victim), "keep") << c.why << ": written through the link";
        }
        // Cleared after each row so the next one starts with an empty songs folder.
        fs::remove_all(target);
        fs::remove_all(victim);
    }
}

TEST_P(CopyMissingFilesTest, CreateNewFileWritesOnlyANameNothingHas) {
    const fs::path file = to() / "new.dat";
    EXPECT_TRUE(CreateNewFile(ProgramPath(file), "first"));
    EXPECT_EQ(ReadBytes(file), "first");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // umask has no read-only form, so it is set to 0 and at once restored to learn the current
    // mask; the file must have 0666 less that mask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    // A second create on the same name fails and keeps the first content, and a missing parent
    // folder makes the call fail without creating that folder.
    EXPECT_FALSE(CreateNewFile(ProgramPath(file), "second"));
    EXPECT_EQ(ReadBytes(file), "first");
    EXPECT_FALSE(CreateNewFile(ProgramPath(folder() / "missing" / "x.dat"), "x"));
    // Only new.dat exists afterwards, so the failed calls left no temporary file.
    EXPECT_EQ(NamesIn(to()), std::set<std::string>{"new.dat"});
}

INSTANTIATE_FILE_TEST(CopyMissingFilesTest);

// The songs folder in use: beside the program it is the data folder's "songs", as it always was.
TEST(ProgramSongsFolder, BesideTheProgramIsDataSongsAndATestMayNameAnother) {
    // Beside the program, the songs folder is the application directory's data/songs and
    // inDataFolder is set. A songs override takes over and clears inDataFolder. Both overrides are
    // set back to empty Strings at the end.
    OverrideApplicationDirectory(u"/run");
    EXPECT_EQ(ProgramSongsFolder().path, u"/run/data/songs");
    EXPECT_TRUE(ProgramSongsFolder().inDataFolder);
    OverrideSongsFolder(u"/home/u/Music/vonq-tracker");
    EXPECT_EQ(ProgramSongsFolder().path, u"/home/u/Music/vonq-tracker");
    EXPECT_FALSE(ProgramSongsFolder().inDataFolder);
    OverrideSongsFolder(String());
    OverrideApplicationDirectory(String());
}
