// Saves that cannot replace what a plain write could not, keep links, permissions and owners, cannot be
// redirected through their temporary file, and survive the file-size limit; loads that refuse files no song
// can be. Real files in a temporary folder.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/Tracker.h"
#include "app/files/SongCommands.h"
#include "app/files/SongFile.h"
#include "platform/FileReplace.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "tests/fakes/ScriptedDialogs.h"
#include "tests/files/SongFixtures.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/FileTestSupport.h"

namespace fs = std::filesystem;

// The largest song text: every column stores all 256 patterns, all 31 names are set; each character takes
// at most 3 bytes of UTF-8, and a byte-order mark 3 more. The loader's bound must hold it.
static_assert(3 * (NamesOffset(kMaxStoredPatterns) + (kInstrumentNameCount - 1) * kInstrumentNameLength) + 3 <=
                  static_cast<int>(kMaxSongFileBytes),
              "the song loader must accept the largest song file");

namespace {

constexpr uid_t kNobody = 65534;
constexpr std::chrono::seconds kNoHang{10};

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

mode_t ModeOf(const fs::path& path) {
    struct stat status = {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

uid_t OwnerOf(const fs::path& path) {
    struct stat status = {};
    stat(path.c_str(), &status);
    return status.st_uid;
}

// Runs `body` in a child process as the unprivileged user "nobody" (we may be root, who writes through any
// permission); the child's exit status is body's result: 0 passes.
int RunAsNobody(const std::function<int()>& body) {
    ChildResult result = RunInChild([&] {
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(90);
        _exit(body());
    });
    return result.exited ? result.exitStatus : 100 + result.signal;
}

}  // namespace

class SafeSave : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        if (IsSkipped()) return;
        tracker_ = MakeTracker();
        fs::create_directories(songs());
        fs::create_directories(elsewhere());
        rich::Fill(song());
    }

    Song& song() { return tracker_->song; }
    fs::path songs() const { return folder() / "data" / "songs"; }
    fs::path elsewhere() const { return folder() / "elsewhere"; }
    std::string songBytes() { return EncodeUtf8(ComposeSongText(song())); }

    String saveConfirmed(const String& name) {
        dialogs_.okCancelAnswers.push_back(true);
        return String(StatusTextOf(SaveSong(dialogs_, song(), name, tracker_->editor.loadedFile)));
    }
    String loadAnswering(const String& path) {
        dialogs_.fileAnswers.push_back(path);
        return String(StatusTextOf(
            LoadSong(dialogs_, song(), tracker_->undo, tracker_->editor.songName, tracker_->editor.loadedFile)));
    }
    bool write(const fs::path& path) { return WriteSongFile(ProgramPath(path), song()); }

    ScriptedDialogs dialogs_;
    std::unique_ptr<Tracker> tracker_;
};
INSTANTIATE_FILE_TEST(SafeSave);

// A save replaces a file only where a plain write would have written it. Run as "nobody" in a songs folder
// anyone may write to, so only the file's own protection stands in the way.
TEST_P(SafeSave, WriteProtectedFileIsNotReplaced) {
    struct Case {
        const char* name;
        uid_t owner;
        mode_t mode;
        bool saves;
    };
    const Case cases[] = {
        {"own file, write-protected", kNobody, 0444, false},
        {"another user's file", 0, 0644, false},
        {"own writable file", kNobody, 0644, true},
    };
    for (const fs::path& f : {folder(), folder() / "data"}) fs::permissions(f, fs::perms(0755));
    fs::permissions(songs(), fs::perms(0777));
    const std::string old = "VLX1 the previous song";
    for (const auto& c : cases) {
        WriteBytes(songs() / "tune.dat", old);
        ASSERT_EQ(chown((songs() / "tune.dat").c_str(), c.owner, c.owner == 0 ? 0 : kNobody), 0);
        ASSERT_EQ(chmod((songs() / "tune.dat").c_str(), c.mode), 0);

        int status = RunAsNobody([&] { return saveConfirmed(u"tune.dat") == u"File Saved..." ? 0 : 1; });
        EXPECT_EQ(status, c.saves ? 0 : 1) << c.name << " (90: could not become nobody, 100+: signal)";
        EXPECT_EQ(ReadBytes(songs() / "tune.dat"), c.saves ? songBytes() : old) << c.name;
        EXPECT_EQ(ModeOf(songs() / "tune.dat"), c.mode) << c.name;
        EXPECT_EQ(OwnerOf(songs() / "tune.dat"), c.owner) << c.name;
        EXPECT_EQ(FilesIn(songs()), std::set<std::string>{"tune.dat"}) << c.name;
    }
}

// Through links the save writes the file linked to, as a plain write would, and the links stay.
TEST_P(SafeSave, SavingThroughALinkReplacesItsTargetAndKeepsTheLink) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& songs, const fs::path& elsewhere)> prepare;
        const char* written;  // below the temporary folder
    };
    const Case cases[] = {
        {"relative link",
         [](const fs::path& s, const fs::path&) { fs::create_symlink("../../elsewhere/a.dat", s / "tune.dat"); },
         "elsewhere/a.dat"},
        {"absolute link", [](const fs::path& s, const fs::path& e) { fs::create_symlink(e / "a.dat", s / "tune.dat"); },
         "elsewhere/a.dat"},
        {"chain of two links",
         [](const fs::path& s, const fs::path& e) {
             fs::create_symlink(e / "a.dat", e / "middle");
             fs::create_symlink("../../elsewhere/middle", s / "tune.dat");
         },
         "elsewhere/a.dat"},
        {"link to a file not yet there",
         [](const fs::path& s, const fs::path&) { fs::create_symlink("../../elsewhere/new.dat", s / "tune.dat"); },
         "elsewhere/new.dat"},
        {"link within the songs folder",
         [](const fs::path& s, const fs::path&) {
             fs::create_directory(s / "drafts");
             fs::create_symlink("drafts/a.dat", s / "tune.dat");
         },
         "data/songs/drafts/a.dat"},
    };
    for (const auto& c : cases) {
        fs::remove_all(songs());
        fs::remove_all(elsewhere());
        fs::create_directories(songs());
        fs::create_directories(elsewhere());
        WriteBytes(elsewhere() / "a.dat", "VLX1 the previous song");
        c.prepare(songs(), elsewhere());
        const fs::path linkTarget = fs::read_symlink(songs() / "tune.dat");
        const std::set<std::string> before = FilesIn(elsewhere());

        EXPECT_TRUE(write(songs() / "tune.dat")) << c.name;
        EXPECT_TRUE(fs::is_symlink(songs() / "tune.dat")) << c.name;
        EXPECT_EQ(fs::read_symlink(songs() / "tune.dat"), linkTarget) << c.name;
        EXPECT_EQ(ReadBytes(folder() / c.written), songBytes()) << c.name;
        std::set<std::string> after = FilesIn(elsewhere());
        after.erase("new.dat");
        EXPECT_EQ(after, before) << c.name << ": no temporary file left";
    }
}

TEST_P(SafeSave, SavingThroughALinkedFolderWritesIntoTheRealFolder) {
    fs::remove_all(songs());
    fs::create_symlink(elsewhere(), songs());
    WriteBytes(elsewhere() / "tune.dat", "VLX1 the previous song");
    EXPECT_TRUE(write(songs() / "tune.dat"));
    EXPECT_TRUE(fs::is_symlink(songs()));
    EXPECT_EQ(ReadBytes(elsewhere() / "tune.dat"), songBytes());
    EXPECT_EQ(FilesIn(elsewhere()), std::set<std::string>{"tune.dat"});
}

// The replacement keeps the old file's permission bits and owner; a new file gets what a plain create
// would: 0666 less the umask.
TEST_P(SafeSave, ReplacementKeepsPermissionsAndOwner) {
    struct Case {
        mode_t mode;
        uid_t owner;
    };
    const Case cases[] = {{0640, 0}, {0600, 0}, {0604, 0}, {0755, 0}, {0444, 0}, {0640, kNobody}};
    for (const auto& c : cases) {
        fs::path file = songs() / "tune.dat";
        WriteBytes(file, "VLX1 the previous song");
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        ASSERT_EQ(chown(file.c_str(), c.owner, c.owner), 0);
        EXPECT_TRUE(write(file)) << std::oct << c.mode;
        EXPECT_EQ(ModeOf(file), c.mode) << std::oct << c.mode;
        EXPECT_EQ(OwnerOf(file), c.owner) << std::oct << c.mode;
        EXPECT_EQ(ReadBytes(file), songBytes());
        fs::remove(file);
    }
    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        mode_t previous = umask(mask);
        fs::path file = songs() / "new.dat";
        EXPECT_TRUE(write(file));
        umask(previous);
        EXPECT_EQ(ModeOf(file), 0666 & ~mask) << std::oct << mask;
        fs::remove(file);
    }
}

// Links planted under the names a temporary file could have, the old fixed one among them, are never
// written through: the temporary file is created exclusively under a name no entry has.
TEST_P(SafeSave, PlantedLinksAtTemporaryNamesNeverRedirectTheSave) {
    const std::string victim = "outside file";
    WriteBytes(elsewhere() / "victim", victim);
    const char* planted[] = {".tune.dat.saving", ".vonq-XXXXXX", ".vonq-000000", ".vonq-aaaaaa"};
    for (const char* name : planted) fs::create_symlink(elsewhere() / "victim", songs() / name);
    fs::create_symlink(elsewhere() / "created", songs() / ".vonq-zzzzzz");  // a dangling one
    const std::set<std::string> before = FilesIn(songs());

    for (int save = 0; save < 20; ++save) EXPECT_EQ(saveConfirmed(u"tune.dat"), u"File Saved...");
    EXPECT_EQ(ReadBytes(songs() / "tune.dat"), songBytes());
    EXPECT_EQ(ReadBytes(elsewhere() / "victim"), victim);
    EXPECT_EQ(FilesIn(elsewhere()), std::set<std::string>{"victim"});
    for (const char* name : planted) {
        EXPECT_TRUE(fs::is_symlink(songs() / name)) << name;
        EXPECT_EQ(fs::read_symlink(songs() / name), elsewhere() / "victim") << name;
    }
    std::set<std::string> expected = before;
    expected.insert("tune.dat");
    EXPECT_EQ(FilesIn(songs()), expected);
}

// While a replacement is written its file has no name, so a process killed meanwhile (even by SIGKILL) leaves
// nothing in the folder; the complete file appears under the target's name at once, the old one until then.
TEST_P(SafeSave, AFileBeingWrittenHasNoNameUntilItIsComplete) {
    WriteBytes(songs() / "tune.dat", "VLX1 the previous song");
    {
        FileReplacement replacement;
        ASSERT_TRUE(replacement.Begin(ProgramPath(songs() / "tune.dat")));
        ASSERT_TRUE(replacement.Append("VLX1 half"));
        EXPECT_EQ(FilesIn(songs()), std::set<std::string>{"tune.dat"}) << "no temporary name while writing";
        EXPECT_EQ(ReadBytes(songs() / "tune.dat"), "VLX1 the previous song");
        ASSERT_TRUE(replacement.Append(" and the rest"));
        ASSERT_TRUE(replacement.Commit());
    }
    EXPECT_EQ(ReadBytes(songs() / "tune.dat"), "VLX1 half and the rest");
    {
        FileReplacement abandoned;
        ASSERT_TRUE(abandoned.Begin(ProgramPath(songs() / "new.dat")));
        ASSERT_TRUE(abandoned.Append("never finished"));
    }
    EXPECT_EQ(FilesIn(songs()), std::set<std::string>{"tune.dat"});
}

// Without /proc to link an unnamed file through, the replacement falls back to a file with a temporary
// name, and lands the same way. Run in a child with /proc unmounted in a mount namespace of its own; skipped
// where the child may not make one.
TEST_P(SafeSave, WithoutProcTheReplacementUsesANamedTemporaryFile) {
    constexpr int kNoNamespace = 90;
    const ChildResult result = RunInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::umount2("/proc", MNT_DETACH) != 0) {
            _exit(kNoNamespace);
        }
        FileReplacement replacement;
        if (!replacement.Begin(ProgramPath(songs() / "tune.dat")) || !replacement.Append("VLX1 new")) _exit(1);
        bool named = false;
        for (const std::string& name : FilesIn(songs())) named = named || name.starts_with(".vonq-");
        if (!named) _exit(2);
        _exit(replacement.Commit() ? 0 : 3);
    });
    if (result.exited && result.exitStatus == kNoNamespace) GTEST_SKIP() << "no mount namespace for the child";
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << "1: no replacement, 2: no named temporary file, 3: no commit";
    EXPECT_EQ(ReadBytes(songs() / "tune.dat"), "VLX1 new");
    EXPECT_EQ(FilesIn(songs()), std::set<std::string>{"tune.dat"});
}

// The temporary name is short, so a name up to the file-name limit of 255 bytes saves.
TEST_P(SafeSave, NamesUpToTheFileNameLimitSave) {
    std::string umlauts;
    for (int i = 0; i < 62; ++i) umlauts += "\xC3\xBC";  // "ü", two bytes each
    const std::string names[] = {std::string(250, 'a'), std::string(255, 'b'), std::string(126, 'x') + umlauts};
    for (const auto& name : names) {
        EXPECT_EQ(saveConfirmed(DecodeFileName(name)), u"File Saved...") << name.size() << " bytes";
        EXPECT_EQ(ReadBytes(songs() / name), songBytes()) << name.size() << " bytes";
    }
    EXPECT_EQ(FilesIn(songs()).size(), std::size(names));
}

// Under a file-size limit the write is refused: the program, which ignores SIGXFSZ from its start, says
// "Saving Failed!", keeps the old file and goes on. Each case runs in a child that starts as the program does.
TEST_P(SafeSave, FileSizeLimitFailsTheSaveAndTheProgramGoesOn) {
    const std::string old(20000, 'x');
    for (rlim_t limit : {rlim_t{512}, rlim_t{8192}}) {
        WriteBytes(songs() / "tune.dat", old);
        ChildResult result = RunInChild([&] {
            InstallCrashHandlers();
            rlimit size = {limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(90);
            String status = saveConfirmed(u"tune.dat");
            _exit(status == u"Saving Failed!" ? 0 : 1);
        });
        EXPECT_TRUE(result.exited) << limit << " bytes: ended by signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 0) << limit << " bytes";
        EXPECT_EQ(ReadBytes(songs() / "tune.dat"), old) << limit << " bytes";
        EXPECT_EQ(FilesIn(songs()), std::set<std::string>{"tune.dat"}) << limit << " bytes";
    }
}

// The largest file a song can be loads; files no song can be, and things that are no files, are refused
// quickly with the song in memory untouched.
TEST_P(SafeSave, LoaderTakesTheLargestSongAndRefusesWhatNoSongCanBe) {
    // Header with P = 256, every cell and name character three bytes long, order entries and instrument
    // values 255 (two bytes each), after a UTF-8 byte-order mark.
    String largest = String(kSongMagic) + u"\x63\x10" + String(1, char16_t{256});
    largest += String(static_cast<size_t>(kTrackColumnCount) * kCellsPerColumn, u'\uFFFF');
    largest += String(kOrderListLength + kStoredInstrumentValues, char16_t{255});
    largest += String((kInstrumentNameCount - 1) * kInstrumentNameLength, u'\uFFFF');
    const std::string largestBytes = "\xEF\xBB\xBF" + EncodeUtf8(largest);
    ASSERT_LE(largestBytes.size(), kMaxSongFileBytes);
    WriteBytes(songs() / "largest.dat", largestBytes);
    EXPECT_EQ(loadAnswering(ProgramPath(songs() / "largest.dat")), u"File Loaded...");
    EXPECT_EQ(song().orderList[0], 255);

    rich::Fill(song());
    const String before = ComposeSongText(song());
    WriteBytes(songs() / "above.dat", largestBytes + std::string(kMaxSongFileBytes + 1 - largestBytes.size(), ' '));
    ASSERT_EQ(::mkfifo((songs() / "fifo.dat").c_str(), 0644), 0);
    {
        std::FILE* sparse = std::fopen((songs() / "huge.dat").c_str(), "wb");
        ASSERT_NE(sparse, nullptr);
        ASSERT_EQ(::ftruncate(::fileno(sparse), off_t{1} << 30), 0);
        std::fclose(sparse);
    }
    for (const String& chosen : {ProgramPath(songs() / "above.dat"), ProgramPath(songs() / "fifo.dat"),
                                 ProgramPath(songs() / "huge.dat"), String(u"/dev/zero"), ProgramPath(songs())}) {
        ChildResult result = RunInChild(
            [&] {
                bool refused = loadAnswering(chosen) == u"Loading Failed!";
                _exit(refused && ComposeSongText(song()) == before ? 0 : 1);
            },
            std::string(), kNoHang);
        EXPECT_FALSE(result.timedOut) << EncodeUtf8(chosen);
        EXPECT_TRUE(result.exited && result.exitStatus == 0) << EncodeUtf8(chosen);
    }
}
