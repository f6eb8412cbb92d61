#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/Tracker.h"
#include "app/core/Song.h"
#include "app/export/WavExport.h"
#include "app/files/SongCommands.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "tests/fakes/ScriptedDialogs.h"
#include "tests/files/SongFixtures.h"
#include "tests/platform/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    if (!fs::is_directory(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Limits the size of files this process may write, as a full disk does; writes past it fail with EFBIG
// instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

String Text(const std::string& utf8) { return DecodeFileName(utf8); }

// Every file, folder and link below `folder` with its bytes (links as "-> target"), links not followed.
std::map<std::string, std::string> TreeOf(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink()) {
            tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else {
            tree[name] = entry.is_regular_file() ? ReadBytes(entry.path()) : "(folder)";
        }
    }
    return tree;
}

const String kConfirmQuestion = u"There might be an existing File ! Do you really want to continue ?";

// The OK/Cancel text of a save that writes `file`: the question, then the file's path on its own line.
String ConfirmTextFor(const fs::path& file) { return kConfirmQuestion + u"\n" + ProgramPath(file); }

}  // namespace

// Real files in a temporary folder that stands in for the program's folder, with data/songs in it, scripted
// requesters, and a tracker at its start values; run under the "C" and a UTF-8 character locale.
class SongCommands : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        if (IsSkipped()) return;
        tracker_ = MakeTracker();
        fs::create_directories(songs());
    }

    Song& song() { return tracker_->song; }
    EditorState& editor() { return tracker_->editor; }
    UndoHistory& undo() { return tracker_->undo; }

    fs::path songs() const { return folder() / "data" / "songs"; }
    // The path the requester gives for a file below the temporary folder.
    String chosen(const std::string& relative) const { return ProgramPath(folder() / relative); }
    String saveConfirmed(const String& name) {
        dialogs_.okCancelAnswers.push_back(true);
        return String(StatusTextOf(SaveSong(dialogs_, song(), name, editor().loadedFile)));
    }
    String loadAnswering(const String& path) {
        dialogs_.fileAnswers.push_back(path);
        return load();
    }
    String load() {
        return String(StatusTextOf(LoadSong(dialogs_, song(), undo(), editor().songName, editor().loadedFile)));
    }

    ScriptedDialogs dialogs_;
    std::unique_ptr<Tracker> tracker_;
};
INSTANTIATE_FILE_TEST(SongCommands);

TEST_P(SongCommands, SaveWithoutANameAsksNothingAndWritesNothing) {
    EXPECT_EQ(StatusTextOf(SaveSong(dialogs_, song(), u"", editor().loadedFile)), u"Enter a Name...");
    EXPECT_TRUE(dialogs_.asked.empty());
    EXPECT_TRUE(FilesIn(songs()).empty());
}

// The OK/Cancel box is asked only when something has the name the save writes, and then Cancel writes
// nothing; with nothing there the save goes ahead unasked, as if OK were pressed.
TEST_P(SongCommands, SaveAsksOnlyOverSomethingThereAndCancelKeepsIt) {
    struct Case {
        const char* why;
        std::function<void(const fs::path& file)> plant;
        bool asked;
    };
    const Case cases[] = {
        {"nothing there", [](const fs::path&) {}, false},
        {"a song there", [](const fs::path& file) { WriteBytes(file, "VLX1 the previous song"); }, true},
        {"an empty file there", [](const fs::path& file) { WriteBytes(file, ""); }, true},
        {"a link to a missing file", [&](const fs::path& file) { fs::create_symlink(folder() / "gone", file); }, true},
    };
    for (const Case& c : cases) {
        fs::remove_all(songs());
        fs::create_directories(songs());
        const fs::path file = songs() / "tune.dat";
        c.plant(file);
        const std::map<std::string, std::string> before = TreeOf(songs());
        dialogs_ = ScriptedDialogs();
        dialogs_.okCancelAnswers = {false};
        const String status(StatusTextOf(SaveSong(dialogs_, song(), u"tune.dat", editor().loadedFile)));
        if (c.asked) {
            EXPECT_EQ(status, u"Save Failed...") << c.why;
            ASSERT_EQ(dialogs_.asked.size(), 1u) << c.why;
            EXPECT_EQ(dialogs_.asked[0].kind, u"okcancel");
            EXPECT_EQ(dialogs_.asked[0].title, u"File Operation");
            EXPECT_EQ(dialogs_.asked[0].text, ConfirmTextFor(fs::canonical(songs()) / "tune.dat"));
            EXPECT_FALSE(dialogs_.asked[0].flag);
            EXPECT_EQ(TreeOf(songs()), before) << c.why;
        } else {
            EXPECT_EQ(status, u"File Saved...") << c.why;
            EXPECT_TRUE(dialogs_.asked.empty()) << c.why;
            EXPECT_EQ(ReadBytes(file), NewSongBytes()) << c.why;
        }
    }
    EXPECT_FALSE(fs::exists(folder() / "gone")) << "cancelled: nothing written where the link leads";
}

TEST_P(SongCommands, NewSongSavedAtOnceIsThe1024ByteFile) {
    EXPECT_EQ(saveConfirmed(u"tune.dat"), u"File Saved...");
    EXPECT_EQ(ReadBytes(songs() / "tune.dat"), NewSongBytes());
    EXPECT_EQ(FilesIn(songs()), std::set<std::string>{"tune.dat"});  // no temporary file left behind

    song().speed = 9;
    EXPECT_EQ(saveConfirmed(u"tune.dat"), u"File Saved...");
    std::string expected = NewSongBytes();
    expected[5] = '\x09';
    EXPECT_EQ(ReadBytes(songs() / "tune.dat"), expected);
    EXPECT_EQ(dialogs_.asked.size(), 1u) << "asked before the second save only, over the first one's file";
}

TEST_P(SongCommands, SaveIntoAnExistingSubfolder) {
    fs::create_directory(songs() / "drafts");
    EXPECT_EQ(saveConfirmed(u"drafts/tune"), u"File Saved...");
    EXPECT_EQ(ReadBytes(songs() / "drafts" / "tune"), NewSongBytes());
    EXPECT_EQ(FilesIn(songs() / "drafts"), std::set<std::string>{"tune"});
}

struct SaveFailureCase {
    const char* name;
    const char* songName;
    std::function<void(const fs::path& songs)> prepare;
};

// Every save that cannot complete says "Saving Failed!", keeps the file that was there and leaves no
// temporary file; the program carries on (nothing is thrown).
TEST_P(SongCommands, FailedSavesKeepTheOldFile) {
    const std::string old = "VLX1 the previous song";
    const SaveFailureCase cases[] = {
        {"songs folder missing", "tune.dat", [](const fs::path& s) { fs::remove_all(s); }},
        {"subfolder missing", "drafts/tune.dat", [](const fs::path&) {}},
        {"songs folder is a file", "tune.dat",
         [](const fs::path& s) {
             fs::remove_all(s);
             WriteBytes(s, "not a folder");
         }},
        {"name is a folder", "tune.dat",
         [&](const fs::path& s) {
             fs::create_directory(s / "tune.dat");
             WriteBytes(s / "tune.dat" / "inside", old);
         }},
        {"name ends in a slash", "drafts/", [](const fs::path& s) { fs::create_directory(s / "drafts"); }},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder() / "data");
        fs::create_directories(songs());
        WriteBytes(songs() / "old.dat", old);
        c.prepare(songs());
        std::set<std::string> before = FilesIn(songs());

        String status;
        EXPECT_NO_THROW(status = saveConfirmed(Text(c.songName))) << c.name;
        EXPECT_EQ(status, u"Saving Failed!") << c.name;
        EXPECT_EQ(FilesIn(songs()), before) << c.name;
        if (fs::is_directory(songs())) {
            EXPECT_EQ(ReadBytes(songs() / "old.dat"), old) << c.name;
        }
        if (fs::is_directory(songs() / "tune.dat")) {
            EXPECT_EQ(ReadBytes(songs() / "tune.dat" / "inside"), old);
        }
    }
}

// A full disk: the file size limit stops the new file when its last buffered bytes are handed on for a small
// song, and in the middle of writing for a long one.
TEST_P(SongCommands, FullDiskKeepsTheOldFileAndTheProgramGoesOn) {
    struct Case {
        const char* name;
        bool richSong;
        rlim_t limit;
    };
    const Case cases[] = {{"new song, 512 bytes free", false, 512}, {"long song, 8 KiB free", true, 8192}};
    std::string old(20000, 'x');
    for (const auto& c : cases) {
        ResetSong(song());
        if (c.richSong) rich::Fill(song());
        WriteBytes(songs() / "tune.dat", old);
        String status;
        {
            FileSizeLimit full(c.limit);
            EXPECT_NO_THROW(status = saveConfirmed(u"tune.dat")) << c.name;
        }
        EXPECT_EQ(status, u"Saving Failed!") << c.name;
        EXPECT_EQ(ReadBytes(songs() / "tune.dat"), old) << c.name;
        EXPECT_EQ(FilesIn(songs()), std::set<std::string>{"tune.dat"}) << c.name;
    }
    EXPECT_EQ(saveConfirmed(u"tune.dat"), u"File Saved...");  // with room again the same save succeeds
}

// A songs folder the user may not write to. The save runs in a child process; as root, which writes through
// any folder's permissions, the child first becomes the unprivileged user "nobody".
TEST_P(SongCommands, ReadOnlySongsFolderKeepsTheOldFile) {
    const std::string old = "VLX1 the previous song";
    WriteBytes(songs() / "tune.dat", old);
    const auto everyoneReads = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path& f : {folder(), folder() / "data"}) fs::permissions(f, everyoneReads);
    fs::permissions(songs(), everyoneReads & ~fs::perms::owner_write);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        String status;
        try {
            status = saveConfirmed(u"tune.dat");
        } catch (...) {
            _exit(3);
        }
        _exit(status == u"Saving Failed!" ? 0 : 1);
    }
    int wait = 0;
    ASSERT_EQ(waitpid(child, &wait, 0), child);
    fs::permissions(songs(), everyoneReads);
    ASSERT_TRUE(WIFEXITED(wait));
    EXPECT_EQ(WEXITSTATUS(wait), 0) << "1: another status, 2: could not drop root, 3: the save threw";
    EXPECT_EQ(ReadBytes(songs() / "tune.dat"), old);
    EXPECT_EQ(FilesIn(songs()), std::set<std::string>{"tune.dat"});
}

TEST_P(SongCommands, LoadsTheChosenFileAndNamesTheSongAfterIt) {
    std::string bytes = NewSongBytes();
    bytes[5] = '\x09';
    bytes[7 + 32 + 2] = 'e';  // channel 2, pattern 0, row 2
    WriteBytes(songs() / "tune.dat", bytes);
    editor().songName = u"before";

    EXPECT_EQ(loadAnswering(chosen("data/songs/tune.dat")), u"File Loaded...");
    EXPECT_EQ(editor().songName, u"tune.dat");
    EXPECT_EQ(song().speed, 9);
    EXPECT_EQ(Column(song(), ColumnKind::Note, 2)[CellIndex(0, 2)], u'e');
    ASSERT_EQ(dialogs_.asked.size(), 1u);
    const auto& question = dialogs_.asked[0];
    EXPECT_EQ(question.kind, u"file");
    EXPECT_EQ(question.title, u"Select a File from DATA/SONGS/ to Load!");
    EXPECT_EQ(question.text, u"SongData:dat");
    EXPECT_EQ(question.path, u"data/songs/");
    EXPECT_FALSE(question.flag);
}

TEST_P(SongCommands, CancelledRequesterLeavesTheSongAndItsName) {
    song().speed = 7;
    editor().songName = u"mine";
    EXPECT_EQ(load(), u"Loading Failed!");
    EXPECT_EQ(editor().songName, u"mine");
    EXPECT_EQ(song().speed, 7);
}

// The song P = 300 patterns long: beyond the 256 there are.
std::string OutOfRangeSongBytes() {
    const std::string bytes = NewSongBytes();
    return bytes.substr(0, 6) + "\xC4\xAC" + bytes.substr(7);
}

TEST_P(SongCommands, UnreadableChoicesLeaveTheSongAndItsNameUnchanged) {
    rich::Fill(song());
    editor().songName = u"mine";
    WriteBytes(songs() / "empty.dat", "");
    WriteBytes(songs() / "short.dat", NewSongBytes().substr(0, 1000));
    WriteBytes(songs() / "foreign.dat", "P3\n2 2\n255\n" + std::string(2000, '\x7f'));
    WriteBytes(songs() / "range.dat", OutOfRangeSongBytes());
    fs::create_directory(songs() / "folder.dat");
    for (const char* name : {"missing.dat", "empty.dat", "short.dat", "foreign.dat", "range.dat", "folder.dat"}) {
        EXPECT_EQ(loadAnswering(chosen(std::string("data/songs/") + name)), u"Loading Failed!") << name;
        EXPECT_EQ(editor().songName, u"mine") << name;
        rich::Check(song());
    }
}

// After a failed load the song in memory still belongs to the file it was loaded from: its name, the file a
// save writes and its undo history are those of that file, and the file the load refused is never written.
TEST_P(SongCommands, FailedLoadKeepsTheLoadedFileAndTheHistory) {
    fs::create_directory(folder() / "elsewhere");
    WriteBytes(folder() / "elsewhere" / "mine.dat", NewSongBytes());
    ASSERT_EQ(loadAnswering(chosen("elsewhere/mine.dat")), u"File Loaded...");
    Column(song(), ColumnKind::Note, 1)[0] = u'q';
    CommitUndo(undo(), song(), {u"Note"});  // as a note entry's Update does
    const LoadedSongFile loaded = editor().loadedFile;

    const std::string foreign = "P3\n2 2\n255\n" + std::string(2000, '\x7f');
    const std::string truncated = NewSongBytes().substr(0, 1000);
    WriteBytes(songs() / "foreign.dat", foreign);
    WriteBytes(songs() / "short.dat", truncated);
    WriteBytes(songs() / "range.dat", OutOfRangeSongBytes());
    for (const String& answer :
         {String(), chosen("data/songs/foreign.dat"), chosen("data/songs/short.dat"), chosen("data/songs/range.dat")}) {
        EXPECT_EQ(loadAnswering(answer), u"Loading Failed!") << EncodeUtf8(answer);
        EXPECT_EQ(editor().songName, u"mine.dat") << EncodeUtf8(answer);
        EXPECT_EQ(editor().loadedFile.songName, loaded.songName);
        EXPECT_EQ(editor().loadedFile.path, loaded.path);
        EXPECT_EQ(undo().applied, 1u) << EncodeUtf8(answer);
    }

    song().speed = 9;
    EXPECT_EQ(saveConfirmed(editor().songName), u"File Saved...");
    EXPECT_EQ(ReadBytes(folder() / "elsewhere" / "mine.dat")[5], '\x09');
    EXPECT_EQ(ReadBytes(songs() / "foreign.dat"), foreign);
    EXPECT_EQ(ReadBytes(songs() / "short.dat"), truncated);
    EXPECT_EQ(ReadBytes(songs() / "range.dat"), OutOfRangeSongBytes());
    EXPECT_FALSE(fs::exists(songs() / "mine.dat"));

    EXPECT_TRUE(RestoreUndo(undo(), song()));
    EXPECT_EQ(Column(song(), ColumnKind::Note, 1)[0], u'.');
}

// A load starts the history afresh from the loaded pattern: nothing of the song before it can be undone
// into the loaded one.
TEST_P(SongCommands, LoadStartsAnEmptyUndoHistory) {
    Column(song(), ColumnKind::Note, 1)[0] = u'q';
    CommitUndo(undo(), song(), {u"Note"});
    Column(song(), ColumnKind::Note, 1)[1] = u'w';
    CommitUndo(undo(), song(), {u"Note"});
    std::string bytes = NewSongBytes();
    bytes[7 + 32 + 2] = 'e';  // channel 2, pattern 0, row 2
    WriteBytes(songs() / "tune.dat", bytes);
    ASSERT_EQ(loadAnswering(chosen("data/songs/tune.dat")), u"File Loaded...");
    const TrackColumns loaded = song().columns;

    EXPECT_FALSE(RestoreUndo(undo(), song()));
    EXPECT_TRUE(song().columns == loaded);

    Column(song(), ColumnKind::Note, 3)[5] = u'r';
    CommitUndo(undo(), song(), {u"Note"});
    EXPECT_TRUE(RestoreUndo(undo(), song()));
    EXPECT_TRUE(song().columns == loaded);
    EXPECT_FALSE(RestoreUndo(undo(), song()));
    EXPECT_TRUE(song().columns == loaded);
}

TEST_P(SongCommands, SongLoadedFromASubfolderIsSavedBackThere) {
    fs::create_directory(songs() / "drafts");
    WriteBytes(songs() / "drafts" / "tune.dat", NewSongBytes());
    ASSERT_EQ(loadAnswering(chosen("data/songs/drafts/tune.dat")), u"File Loaded...");
    EXPECT_EQ(editor().songName, u"drafts/tune.dat");

    song().speed = 12;
    EXPECT_EQ(saveConfirmed(editor().songName), u"File Saved...");
    EXPECT_EQ(ReadBytes(songs() / "drafts" / "tune.dat")[5], '\x0c');
}

// A song loaded from another folder goes back to its own file, named in the OK/Cancel box; an unrelated
// song of the same name in the songs folder stays as it was. Another name saves into the songs folder.
TEST_P(SongCommands, SongLoadedFromAnotherFolderIsSavedBackToItsFile) {
    const std::string unrelated = "VLX1 an unrelated song";
    WriteBytes(songs() / "a.dat", unrelated);
    fs::create_directory(folder() / "elsewhere");
    WriteBytes(folder() / "elsewhere" / "a.dat", NewSongBytes());
    ASSERT_EQ(loadAnswering(chosen("elsewhere/a.dat")), u"File Loaded...");
    ASSERT_EQ(editor().songName, u"a.dat");

    song().speed = 9;
    EXPECT_EQ(saveConfirmed(editor().songName), u"File Saved...");
    ASSERT_EQ(dialogs_.asked.size(), 2u);
    EXPECT_EQ(dialogs_.asked[1].title, u"File Operation");
    EXPECT_EQ(dialogs_.asked[1].text, ConfirmTextFor(fs::canonical(folder() / "elsewhere") / "a.dat"));
    std::string expected = NewSongBytes();
    expected[5] = '\x09';
    EXPECT_EQ(ReadBytes(folder() / "elsewhere" / "a.dat"), expected);
    EXPECT_EQ(ReadBytes(songs() / "a.dat"), unrelated);

    song().speed = 10;
    EXPECT_EQ(saveConfirmed(u"b.dat"), u"File Saved...");
    EXPECT_EQ(dialogs_.asked.size(), 2u) << "a new file is written unasked";
    EXPECT_EQ(ReadBytes(songs() / "b.dat")[5], '\x0a');
    EXPECT_EQ(ReadBytes(folder() / "elsewhere" / "a.dat"), expected);
    EXPECT_EQ(ReadBytes(songs() / "a.dat"), unrelated);
}

TEST_P(SongCommands, FileOutsideTheSongsFolderLoadsAndKeepsItsFileName) {
    fs::create_directory(folder() / "elsewhere");
    std::string bytes = NewSongBytes();
    bytes[4] = '\x05';
    WriteBytes(folder() / "elsewhere" / "a.dat", bytes);
    EXPECT_EQ(loadAnswering(chosen("elsewhere/a.dat")), u"File Loaded...");
    EXPECT_EQ(editor().songName, u"a.dat");
    EXPECT_EQ(song().songLengthRows, 5 * 32);
}

// Save, start afresh, load: one check before and after, through real files with a non-ASCII file name.
TEST_P(SongCommands, RoundTripThroughTheFileKeepsEveryStoredField) {
    rich::Fill(song());
    rich::Check(song());
    EXPECT_EQ(saveConfirmed(u"lüd.dat"), u"File Saved...");
    EXPECT_TRUE(fs::exists(songs() / "l\xC3\xBC"
                                     "d.dat"));

    ResetSong(song());
    EXPECT_EQ(loadAnswering(chosen("data/songs/l\xC3\xBC"
                                   "d.dat")),
              u"File Loaded...");
    EXPECT_EQ(editor().songName, u"lüd.dat");
    rich::Check(song());
}

struct SongNameCase {
    std::u16string path;
    std::u16string name;
};

TEST(SongNameOfPath, KeepsThePathBelowTheLastSongsFolder) {
    const SongNameCase cases[] = {
        {u"/home/me/run/data/songs/tune.dat", u"tune.dat"},
        {u"/home/me/run/data/songs/drafts/tune.dat", u"drafts/tune.dat"},
        {u"/a/songs/b/songs/c.dat", u"c.dat"},
        {u"songs/x.dat", u"x.dat"},
        {u"/home/me/mysongs/sub/x.dat", u"x.dat"},  // a folder only ending in "songs" does not count
        {u"/home/me/Songs/sub/x.dat", u"x.dat"},    // nor one spelled otherwise
        {u"/home/me/elsewhere/x.dat", u"x.dat"},    // outside any songs folder: the file name
        {u"/home/me/songs.dat", u"songs.dat"},
        {u"x.dat", u"x.dat"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(SongNameOfPath(c.path), c.name) << EncodeUtf8(c.path);
}

// Names typed in the name box against a songs folder holding the subfolders "drafts" and "sub", a link "out"
// to a folder outside it and a link "inner" to "drafts". A name is saved where it leads inside the songs
// folder (a new file, so unasked), or refused with "Saving Failed!" before any question, and nothing anywhere
// is written.
TEST_P(SongCommands, NamesLeavingTheSongsFolderAreRefused) {
    const std::string longName = std::string(246, 'n') + ".dat";  // 250 bytes
    const String absolute = ProgramPath(folder() / "abs" / "x.dat");
    struct Case {
        String name;
        std::string savedAt;  // below the temporary folder; "" when refused
    };
    const Case cases[] = {
        {u"../x.dat", ""},
        {u"../../x", ""},
        {absolute, ""},
        {u"sub/../../x", ""},
        {u"out/x.dat", ""},
        {Text(longName), "data/songs/" + longName},
        {u"tune.dat", "data/songs/tune.dat"},
        {u"drafts/tune.dat", "data/songs/drafts/tune.dat"},
        {u"inner/x.dat", "data/songs/drafts/x.dat"},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder() / "data");
        fs::remove_all(folder() / "outside");
        fs::remove_all(folder() / "abs");
        fs::create_directories(songs() / "drafts");
        fs::create_directories(songs() / "sub");
        fs::create_directories(folder() / "outside");
        fs::create_directories(folder() / "abs");
        fs::create_directory_symlink(folder() / "outside", songs() / "out");
        fs::create_directory_symlink("drafts", songs() / "inner");
        const auto before = TreeOf(folder());
        dialogs_.asked.clear();
        const std::string name = EncodeUtf8(c.name);

        String status;
        EXPECT_NO_THROW(status = saveConfirmed(c.name)) << name;
        auto expected = before;
        EXPECT_TRUE(dialogs_.asked.empty()) << name;
        if (c.savedAt.empty()) {
            EXPECT_EQ(status, u"Saving Failed!") << name;
        } else {
            EXPECT_EQ(status, u"File Saved...") << name;
            expected[c.savedAt] = NewSongBytes();
        }
        EXPECT_EQ(TreeOf(folder()), expected) << name;
        dialogs_.okCancelAnswers.clear();
    }
}

struct SongFileCase {
    std::u16string name;
    std::optional<std::u16string> path;  // none: refused
};

TEST(SongFilePathOf, KeepsNamesInsideTheSongsFolder) {
    const std::u16string songs = u"/run/data/songs/";
    const SongFileCase cases[] = {
        {u"tune.dat", u"/run/data/songs/tune.dat"},
        {u"drafts/tune.dat", u"/run/data/songs/drafts/tune.dat"},
        {u"./tune.dat", u"/run/data/songs/./tune.dat"},
        {u"a..b.dat", u"/run/data/songs/a..b.dat"},  // ".." only counts as a whole component
        {u"..tune", u"/run/data/songs/..tune"},
        {u".hidden", u"/run/data/songs/.hidden"},
        {u"../x.dat", std::nullopt},
        {u"../../x", std::nullopt},
        {u"sub/../../x", std::nullopt},
        {u"sub/../x.dat", std::nullopt},  // stays inside, but ".." is refused wherever it stands
        {u"sub/..", std::nullopt},
        {u"..", std::nullopt},
        {u"/abs/x.dat", std::nullopt},
        {u"/", std::nullopt},
        {u"", std::nullopt},
        {u".", std::nullopt},
        {u"drafts/", std::nullopt},
        {u"drafts/.", std::nullopt},
        {std::u16string(u"a\0b.dat", 7), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SongFilePathOf(songs, c.name), c.path) << EncodeUtf8(c.name);
}

// Installed, the songs live in the user's own folder ("~/Music/vonq-tracker"), not in the data folder: saves,
// loads and F3 use it, and it is made (with the music folder) when missing.
class UserSongsFolder : public SongCommands {
protected:
    void SetUp() override {
        SongCommands::SetUp();
        if (IsSkipped()) return;
        fs::create_directories(folder() / "home");
        OverrideSongsFolder(ProgramPath(userSongs()));
    }
    void TearDown() override {
        OverrideSongsFolder(String());
        SongCommands::TearDown();
    }
    fs::path userSongs() const { return folder() / "home" / "Music" / "vonq-tracker"; }
};
INSTANTIATE_FILE_TEST(UserSongsFolder);

TEST_P(UserSongsFolder, SaveWritesIntoTheUsersFolderMadeWhenMissing) {
    ASSERT_FALSE(fs::exists(folder() / "home" / "Music"));
    EXPECT_EQ(saveConfirmed(u"tune.dat"), u"File Saved...");
    EXPECT_EQ(ReadBytes(userSongs() / "tune.dat"), NewSongBytes());
    EXPECT_EQ(saveConfirmed(u"tune.dat"), u"File Saved...");
    EXPECT_EQ(dialogs_.asked.at(0).text, ConfirmTextFor(fs::canonical(userSongs()) / "tune.dat"));
    EXPECT_TRUE(FilesIn(songs()).empty()) << "nothing goes to the data folder";

    fs::create_directory(userSongs() / "drafts");
    EXPECT_EQ(saveConfirmed(u"drafts/b.dat"), u"File Saved...");
    EXPECT_TRUE(fs::is_regular_file(userSongs() / "drafts" / "b.dat"));
    EXPECT_EQ(saveConfirmed(u"../b.dat"), u"Saving Failed!");
    fs::create_directory_symlink(folder(), userSongs() / "out");
    EXPECT_EQ(saveConfirmed(u"out/b.dat"), u"Saving Failed!") << "a linked folder leading out is refused";
    EXPECT_FALSE(fs::exists(folder() / "home" / "Music" / "b.dat"));
    EXPECT_FALSE(fs::exists(folder() / "b.dat"));
}

// The music folder named in user-dirs.dirs may be several folders down a path that is not there yet (a
// drive's folders not made yet): every missing folder is made and the save lands.
TEST_P(UserSongsFolder, SaveMakesEveryMissingFolderAboveTheUsersFolder) {
    const fs::path deep = folder() / "home" / "media" / "audio" / "Music" / "vonq-tracker";
    OverrideSongsFolder(ProgramPath(deep));
    EXPECT_EQ(saveConfirmed(u"tune.dat"), u"File Saved...");
    EXPECT_EQ(ReadBytes(deep / "tune.dat"), NewSongBytes());
    // A link to nowhere on the way is never made through: the save fails and nothing appears where it leads.
    fs::create_symlink(folder() / "planted", folder() / "home" / "linked");
    OverrideSongsFolder(ProgramPath(folder() / "home" / "linked" / "Music" / "vonq-tracker"));
    EXPECT_EQ(saveConfirmed(u"tune.dat"), u"Saving Failed!");
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder() / "planted")));
}

TEST_P(UserSongsFolder, TheRequesterOpensInTheUsersFolderUnderTheSameTitle) {
    WriteBytes(folder() / "home" / "placeholder", "");
    EXPECT_EQ(loadAnswering(String()), u"Loading Failed!");
    ASSERT_EQ(dialogs_.asked.size(), 1u);
    EXPECT_EQ(dialogs_.asked[0].title, u"Select a File from DATA/SONGS/ to Load!");
    EXPECT_EQ(dialogs_.asked[0].path, ProgramPath(userSongs()) + u"/");
    EXPECT_TRUE(fs::is_directory(userSongs())) << "made for the requester to open in";
}

// A song of the user's folder is named by its path below it, so its name saves it back to the same file; a
// song from elsewhere is named as before.
TEST_P(UserSongsFolder, ASongIsNamedByItsPathBelowTheUsersFolder) {
    fs::create_directories(userSongs() / "drafts");
    WriteBytes(userSongs() / "drafts" / "tune.dat", NewSongBytes());
    ASSERT_EQ(loadAnswering(ProgramPath(userSongs() / "drafts" / "tune.dat")), u"File Loaded...");
    EXPECT_EQ(editor().songName, u"drafts/tune.dat");
    EXPECT_EQ(SongSaveTarget(u"drafts/tune.dat", {}), ProgramPath(fs::canonical(userSongs()) / "drafts" / "tune.dat"));

    fs::create_directories(folder() / "elsewhere" / "songs" / "old");
    WriteBytes(folder() / "elsewhere" / "songs" / "old" / "x.dat", NewSongBytes());
    ASSERT_EQ(loadAnswering(chosen("elsewhere/songs/old/x.dat")), u"File Loaded...");
    EXPECT_EQ(editor().songName, u"old/x.dat");
}

TEST_P(UserSongsFolder, F3WritesBesideWhereF11Would) {
    const std::optional<String> target = WavExportTarget(u"tune.dat", {});  // makes the folder, as F11 does
    EXPECT_EQ(target, ProgramPath(fs::canonical(userSongs()) / "tune.wav"));
    EXPECT_EQ(WavExportTarget(u"", {}), ProgramPath(fs::canonical(userSongs()) / "untitled.wav"));
    EXPECT_EQ(WavExportTarget(u"../x.dat", {}), std::nullopt);
}
