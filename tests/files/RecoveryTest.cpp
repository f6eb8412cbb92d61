// The recovery copy of an unsaved song: when it is written, when it goes away, how the next start offers it
// back, and what happens to a damaged one. Real files in a temporary folder; a whole tracker over fakes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/TrackerApp.h"
#include "app/core/Clicks.h"
#include "app/core/Layout.h"
#include "app/files/Recovery.h"
#include "tests/fakes/FakeDevices.h"
#include "tests/files/SongFixtures.h"
#include "tests/platform/FileTestSupport.h"

namespace fs = std::filesystem;

// A tracker whose recovery folder is "<temporary>/share/vonq-tracker/" (not yet there), over the songs
// folder of the temporary folder.
class Recovery : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        if (IsSkipped()) return;
        fs::create_directories(songs());
        WriteBytes(folder() / "other.dat", OtherSongBytes());
    }

    fs::path songs() const { return folder() / "data" / "songs"; }
    fs::path recoveryFolder() const { return folder() / "share" / "vonq-tracker"; }
    fs::path copyFile() const { return recoveryFolder() / "recovery.dat"; }
    fs::path nameFile() const { return recoveryFolder() / "recovery.name"; }

    // A new tracker (as after a start of the program): Create, then one Update.
    void StartTracker() {
        app_.reset();
        fakes_.host = NoHost();
        fakes_.input.Reset();
        app_ = std::make_unique<TrackerApp>(fakes_.devices(), ProgramPath(recoveryFolder()) + u"/");
        app_->Create();
        RunUpdates(1);
    }
    // The song named "tune.dat", with a "q" typed on row 0 of channel 1 in the last Update.
    void StartAndEdit() {
        StartTracker();
        state().editor.songName = u"tune.dat";
        Hit(KeyCode::kSpace);
        RunUpdates(1);
        fakes_.input.TypedChar('q');
        RunUpdates(1);
        ASSERT_TRUE(state().saved.unsaved);
    }

    Tracker& state() { return app_->State(); }
    char16_t Note(int channel, int row) { return Column(state().song, ColumnKind::Note, channel)[row]; }
    void RunUpdates(int count) {
        for (int i = 0; i < count; ++i) fakes_.RunUpdate(*app_);
    }
    void Hit(int code) { fakes_.Hit(code); }
    void Close() {
        Hit(KeyCode::kCloseKey);
        RunUpdates(1);
    }
    // The note cell of the copy's song file (a one-pattern song: 32 cells per column after 7 header bytes).
    std::optional<char> CopiedNote(int channel, int row) const {
        const std::string bytes = ReadBytes(copyFile());
        if (bytes.size() != NewSongBytes().size()) return std::nullopt;
        return bytes[7 + 32 * (channel - 1) + row];
    }

    FakeDevices fakes_;
    std::unique_ptr<TrackerApp> app_;
};
INSTANTIATE_FILE_TEST(Recovery);

// 510 Updates are 10 seconds at 51 Updates per second. The Update of the edit counts as the first.
TEST_P(Recovery, CopyIsWrittenTenSecondsAfterAChangeAndAtMostEveryTenSeconds) {
    StartTracker();
    RunUpdates(2 * kRecoveryIntervalUpdates);
    EXPECT_FALSE(fs::exists(recoveryFolder())) << "nothing unsaved, no copy";

    StartAndEdit();
    RunUpdates(kRecoveryIntervalUpdates - 2);
    EXPECT_FALSE(fs::exists(copyFile()));
    RunUpdates(1);
    EXPECT_EQ(CopiedNote(1, 0), 'q');
    EXPECT_EQ(ReadBytes(nameFile()), "tune.dat");

    fakes_.input.TypedChar('w');  // row 1, right after the write
    RunUpdates(1);
    RunUpdates(kRecoveryIntervalUpdates - 2);
    EXPECT_EQ(CopiedNote(1, 1), '.');
    RunUpdates(1);
    EXPECT_EQ(CopiedNote(1, 1), 'w');
    EXPECT_TRUE(fakes_.dialogs.asked.empty());
}

namespace {

enum class Ending { Save, CloseAnsweringNo, CloseSavingFirst, LoadAnsweringNo, UndoBack, CloseCancelled };
struct EndingCase {
    const char* label;
    Ending ending;
    bool copyRemains;
};
constexpr EndingCase kEndingCases[] = {
    {"save", Ending::Save, false},
    {"close, no", Ending::CloseAnsweringNo, false},
    {"close, yes and saved", Ending::CloseSavingFirst, false},
    {"load, no", Ending::LoadAnsweringNo, false},
    {"undo back to the saved song", Ending::UndoBack, false},
    {"close, cancel", Ending::CloseCancelled, true},
};

}  // namespace

TEST_P(Recovery, CopyGoesAwayWithASaveALoadOrACleanExit) {
    for (const EndingCase& c : kEndingCases) {
        SCOPED_TRACE(c.label);
        fakes_.dialogs = ScriptedDialogs();
        StartAndEdit();
        RunUpdates(kRecoveryIntervalUpdates);
        ASSERT_TRUE(fs::exists(copyFile()));
        switch (c.ending) {
            case Ending::Save:
                fakes_.dialogs.okCancelAnswers = {true};
                Hit(KeyCode::F(11));
                RunUpdates(1);
                ASSERT_EQ(state().transport.statusText, u"File Saved...");
                break;
            case Ending::CloseAnsweringNo:
                fakes_.dialogs.yesNoCancelAnswers = {0};
                Close();
                break;
            case Ending::CloseSavingFirst:
                fakes_.dialogs.yesNoCancelAnswers = {1};
                fakes_.dialogs.okCancelAnswers = {true};
                Close();
                break;
            case Ending::LoadAnsweringNo:
                fakes_.dialogs.yesNoCancelAnswers = {0};
                fakes_.dialogs.fileAnswers = {ProgramPath(folder() / "other.dat")};
                Hit(KeyCode::F(12));
                RunUpdates(1);
                ASSERT_EQ(state().transport.statusText, u"File Loaded...");
                break;
            case Ending::UndoBack:
                fakes_.input.PointerMoved(kUndoButton.left + 5, kUndoButton.top + 5);
                Hit(KeyCode::kLeftButton);
                RunUpdates(1);
                break;
            case Ending::CloseCancelled:
                fakes_.dialogs.yesNoCancelAnswers = {-1};
                Close();
                break;
        }
        EXPECT_EQ(fs::exists(copyFile()), c.copyRemains);
        EXPECT_EQ(fs::exists(nameFile()), c.copyRemains);
        fs::remove_all(recoveryFolder());
    }
}

namespace {

struct OfferCase {
    int answer;  // to "Restore the unsaved song lost tune.dat?": 1 yes, 0 no, -1 cancel
    bool restored;
};
constexpr OfferCase kOfferCases[] = {{1, true}, {0, false}, {-1, true}};

}  // namespace

TEST_P(Recovery, NextStartOffersTheCopyBackWithItsNameAsUnsaved) {
    for (const OfferCase& c : kOfferCases) {
        SCOPED_TRACE(c.answer);
        fs::create_directories(recoveryFolder());
        WriteBytes(copyFile(), OtherSongBytes());
        WriteBytes(nameFile(), "lost tune.dat");
        fakes_.dialogs = ScriptedDialogs();
        fakes_.dialogs.yesNoCancelAnswers = {c.answer};
        StartTracker();

        ASSERT_EQ(fakes_.dialogs.asked.size(), 1u);
        EXPECT_EQ(fakes_.dialogs.asked[0].kind, u"yesnocancel");
        EXPECT_EQ(fakes_.dialogs.asked[0].title, u"Recovery");
        EXPECT_EQ(fakes_.dialogs.asked[0].text, u"Restore the unsaved song lost tune.dat?");
        EXPECT_EQ(Note(2, 4), c.restored ? u'e' : u'.');
        EXPECT_EQ(state().editor.songName, c.restored ? u"lost tune.dat" : u"");
        EXPECT_EQ(state().saved.unsaved, c.restored);
        EXPECT_EQ(fs::exists(copyFile()), c.restored) << "kept until the song is saved";
        if (c.restored) {
            fakes_.dialogs.okCancelAnswers = {true};
            Hit(KeyCode::F(11));
            RunUpdates(1);
            EXPECT_EQ(ReadBytes(songs() / "lost tune.dat").substr(0, 4), "VLX1");
            EXPECT_FALSE(fs::exists(copyFile()));
        }
        fs::remove_all(recoveryFolder());
    }
}

// Programs running side by side each keep a copy of their own, and never offer, delete or overwrite one
// whose program still runs; when both crash, each song comes back, one start after the other.
TEST_P(Recovery, ProgramsSideBySideKeepACopyEachAndBothComeBack) {
    StartAndEdit();  // program A: "q" on row 0
    RunUpdates(kRecoveryIntervalUpdates);
    ASSERT_EQ(CopiedNote(1, 0), 'q');

    // Program B, started beside A over the same folder: A's copy is not offered; B's edit gets a copy of its
    // own, and A's stays as A wrote it.
    FakeDevices devicesB;
    auto programB = std::make_unique<TrackerApp>(devicesB.devices(), ProgramPath(recoveryFolder()) + u"/");
    programB->Create();
    EXPECT_TRUE(devicesB.dialogs.asked.empty()) << "a live program's copy is never offered";
    devicesB.Hit(KeyCode::kSpace);
    devicesB.RunUpdate(*programB);
    devicesB.input.TypedChar('w');
    for (int i = 0; i <= kRecoveryIntervalUpdates; ++i) devicesB.RunUpdate(*programB);
    const fs::path copyB = recoveryFolder() / "recovery-2.dat";
    ASSERT_TRUE(fs::exists(copyB));
    EXPECT_EQ(ReadBytes(copyB)[7], 'w');
    EXPECT_EQ(CopiedNote(1, 0), 'q');

    // Both crash. The next start offers A's song; restored, B's copy stays for the start after.
    programB.reset();
    app_.reset();
    fakes_.dialogs = ScriptedDialogs();
    fakes_.dialogs.yesNoCancelAnswers = {1};
    StartTracker();
    ASSERT_EQ(fakes_.dialogs.asked.size(), 1u);
    EXPECT_EQ(Note(1, 0), u'q');
    EXPECT_TRUE(fs::exists(copyB));
    app_.reset();
    fakes_.dialogs = ScriptedDialogs();
    fakes_.dialogs.yesNoCancelAnswers = {0, 1};  // No to A's song (discarded), Yes to B's
    StartTracker();
    ASSERT_EQ(fakes_.dialogs.asked.size(), 2u);
    EXPECT_EQ(Note(1, 0), u'w');
    EXPECT_FALSE(fs::exists(copyFile()));
    EXPECT_TRUE(fs::exists(copyB)) << "kept until the song is saved";
}

// When no copy can be kept the user is told once, on the status line: at start when the folder cannot be
// made or written (no home folder, a file in its way), or at the first write that fails.
TEST_P(Recovery, RecoveryOffIsSaidOnceNeverSilently) {
    WriteBytes(folder() / "a-file", "x");
    struct Case {
        String recoveryFolder;
        const char16_t* status;
    };
    const Case cases[] = {
        {u"", u"Recovery Off!"},
        {ProgramPath(folder() / "a-file" / "vonq-tracker") + u"/", u"Recovery Off!"},
        {ProgramPath(folder() / "not-yet" / "vonq-tracker") + u"/", u"Standby..."},
    };
    for (const Case& c : cases) {
        TrackerApp app(fakes_.devices(), c.recoveryFolder);
        app.Create();
        EXPECT_EQ(app.State().transport.statusText, c.status) << EncodeUtf8(c.recoveryFolder);
        EXPECT_FALSE(fs::exists(folder() / "not-yet")) << "the check makes nothing";
    }

    // A folder in the way of the copy's name file: the write fails, and says so once.
    fs::create_directories(nameFile());
    StartAndEdit();
    RunUpdates(kRecoveryIntervalUpdates);
    EXPECT_EQ(state().transport.statusText, u"Recovery Off!");
    state().transport.statusText = u"Editing...";
    RunUpdates(kRecoveryIntervalUpdates);
    EXPECT_EQ(state().transport.statusText, u"Editing...");
}

// Ended by a signal, the program writes the copy at once, without waiting for the interval; with nothing
// unsaved it writes none.
TEST_P(Recovery, EndingWritesTheCopyAtOnce) {
    StartTracker();
    app_->Ending();
    EXPECT_FALSE(fs::exists(copyFile()));
    StartAndEdit();
    RunUpdates(3);
    EXPECT_FALSE(fs::exists(copyFile()));
    app_->Ending();
    EXPECT_EQ(CopiedNote(1, 0), 'q');
    EXPECT_EQ(ReadBytes(nameFile()), "tune.dat");
}

// A song loaded from a file outside the songs folder, edited, and lost in a crash comes back with that
// file: F11 saves to it, never to a song of the same name in the songs folder.
TEST_P(Recovery, ARestoredSongStillSavesToTheFileItWasLoadedFrom) {
    fs::create_directories(folder() / "elsewhere");
    const fs::path plain = folder() / "elsewhere" / "plain.dat";
    WriteBytes(plain, NewSongBytes());
    WriteBytes(songs() / "plain.dat", OtherSongBytes());  // an unrelated song of the same name
    StartTracker();
    state().editor.songName = u"plain.dat";
    state().editor.loadedFile = {u"plain.dat", ProgramPath(plain)};
    Hit(KeyCode::kSpace);
    RunUpdates(1);
    fakes_.input.TypedChar('q');
    RunUpdates(kRecoveryIntervalUpdates);
    ASSERT_EQ(CopiedNote(1, 0), 'q');
    EXPECT_EQ(ReadBytes(nameFile()), "plain.dat\n" + plain.string());

    app_.reset();  // the crash: no clean end, the copy stays
    fakes_.dialogs.yesNoCancelAnswers = {1};
    StartTracker();
    EXPECT_EQ(Note(1, 0), u'q');
    EXPECT_EQ(state().editor.loadedFile.path, ProgramPath(plain));
    fakes_.dialogs.okCancelAnswers = {true};
    Hit(KeyCode::F(11));
    RunUpdates(1);
    EXPECT_EQ(ReadBytes(plain)[7], 'q');
    EXPECT_EQ(ReadBytes(songs() / "plain.dat"), OtherSongBytes());
}

// Links planted under the copy's names are replaced by the copy, never written through; the folder the
// program makes is the user's alone, and so are the files.
TEST_P(Recovery, LinksPlantedUnderTheCopysNamesAreNeverWrittenThrough) {
    StartAndEdit();
    RunUpdates(kRecoveryIntervalUpdates);
    ASSERT_EQ(CopiedNote(1, 0), 'q');
    struct stat info {};
    ASSERT_EQ(::stat(recoveryFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(copyFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    WriteBytes(folder() / "victim.txt", "precious");
    fs::remove(nameFile());
    fs::create_symlink(folder() / "victim.txt", nameFile());
    fs::remove(copyFile());
    fs::create_symlink(folder() / "other.dat", copyFile());
    fakes_.input.TypedChar('w');
    RunUpdates(kRecoveryIntervalUpdates);
    EXPECT_EQ(ReadBytes(folder() / "victim.txt"), "precious");
    EXPECT_EQ(ReadBytes(folder() / "other.dat"), OtherSongBytes());
    EXPECT_FALSE(fs::is_symlink(nameFile()));
    EXPECT_FALSE(fs::is_symlink(copyFile()));
    EXPECT_EQ(CopiedNote(1, 1), 'w');
    EXPECT_EQ(ReadBytes(nameFile()), "tune.dat");
}

TEST_P(Recovery, ACopyWithoutItsNameComesBackUntitled) {
    fs::create_directories(recoveryFolder());
    WriteBytes(copyFile(), OtherSongBytes());
    fakes_.dialogs.yesNoCancelAnswers = {1};
    StartTracker();
    ASSERT_EQ(fakes_.dialogs.asked.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.asked[0].text, u"Restore the unsaved song untitled?");
    EXPECT_EQ(Note(2, 4), u'e');
    EXPECT_EQ(state().editor.songName, u"");
}

namespace {

enum class Damage { NotASong, Empty, Folder, Fifo, Oversized };
struct DamageCase {
    const char* label;
    Damage damage;
};
constexpr DamageCase kDamageCases[] = {
    {"not a song", Damage::NotASong}, {"empty", Damage::Empty},         {"a folder", Damage::Folder},
    {"a FIFO", Damage::Fifo},         {"oversized", Damage::Oversized},
};

void MakeDamagedCopy(const fs::path& path, Damage damage) {
    switch (damage) {
        case Damage::NotASong:
            WriteBytes(path, "VLX1 but not a song");
            break;
        case Damage::Empty:
            WriteBytes(path, "");
            break;
        case Damage::Folder:
            fs::create_directory(path);
            break;
        case Damage::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Damage::Oversized:
            WriteBytes(path, OtherSongBytes() + std::string(1024 * 1024, '0'));
            break;
    }
}

}  // namespace

// Whatever lies there, the start goes on with a new song, says the song is lost, and keeps the copy renamed
// so that nothing is destroyed; a second damaged copy takes the next free name.
TEST_P(Recovery, DamagedCopyIsOfferedAsLostAndKeptRenamed) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.label);
        fs::create_directories(recoveryFolder());
        MakeDamagedCopy(copyFile(), c.damage);
        WriteBytes(nameFile(), "lost tune.dat");
        const auto type = fs::symlink_status(copyFile()).type();
        const std::string bytes = c.damage == Damage::NotASong ? ReadBytes(copyFile()) : std::string();
        fakes_.dialogs = ScriptedDialogs();
        StartTracker();

        ASSERT_EQ(fakes_.dialogs.asked.size(), 1u);
        EXPECT_EQ(fakes_.dialogs.asked[0].kind, u"notice");
        EXPECT_EQ(fakes_.dialogs.asked[0].title, u"Recovery");
        const fs::path kept = recoveryFolder() / "recovery.dat.damaged";
        const String lost = u"The unsaved song lost tune.dat could not be read and is lost.";
        EXPECT_EQ(fakes_.dialogs.asked[0].text, lost + u" The damaged copy was kept as " + ProgramPath(kept) + u".");
        EXPECT_FALSE(fs::exists(fs::symlink_status(copyFile())));
        EXPECT_EQ(fs::symlink_status(kept).type(), type);
        if (c.damage == Damage::NotASong) {
            EXPECT_EQ(ReadBytes(kept), bytes);
        }
        EXPECT_EQ(ReadBytes(recoveryFolder() / "recovery.name.damaged"), "lost tune.dat");
        EXPECT_EQ(Note(1, 0), u'.');
        EXPECT_FALSE(state().saved.unsaved);

        // Another damaged copy at the next start keeps the first.
        WriteBytes(copyFile(), "still not a song");
        fakes_.dialogs = ScriptedDialogs();
        StartTracker();
        EXPECT_EQ(ReadBytes(recoveryFolder() / "recovery.dat.damaged-2"), "still not a song");
        EXPECT_EQ(fs::symlink_status(kept).type(), type);
        fs::remove_all(recoveryFolder());
    }
}

namespace {

struct FolderCase {
    const char* xdgDataHome;  // nullptr: unset
    const char* home;
    const char16_t* folder;
};
constexpr FolderCase kFolderCases[] = {
    {"/data/x", "/home/u", u"/data/x/vonq-tracker/"},
    {"/data/x/", "/home/u", u"/data/x/vonq-tracker/"},
    {nullptr, "/home/u", u"/home/u/.local/share/vonq-tracker/"},
    {"", "/home/u/", u"/home/u/.local/share/vonq-tracker/"},
    {"relative/x", "/home/u", u"/home/u/.local/share/vonq-tracker/"},
    {nullptr, nullptr, u""},
    {nullptr, "relative", u""},
};

}  // namespace

TEST(RecoveryFolder, IsTheXdgDataFolderOrTheOneInHome) {
    Environment xdg("XDG_DATA_HOME");
    Environment home("HOME");
    for (const FolderCase& c : kFolderCases) {
        xdg.Set(c.xdgDataHome);
        home.Set(c.home);
        EXPECT_EQ(DefaultRecoveryFolder(), c.folder)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}
