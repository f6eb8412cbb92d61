// The guard on unsaved changes: what closing the window and loading another song do, for a song with and
// without changes and every answer to "Save changes to <name>?", against real files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/TrackerApp.h"
#include "app/core/Clicks.h"
#include "app/core/Layout.h"
#include "tests/fakes/FakeDevices.h"
#include "tests/files/SongFixtures.h"
#include "tests/platform/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kOldBytes = "the song as saved before";

}  // namespace

// A whole tracker over fakes and the real file system: data/songs holds "tune.dat" (not a song, so any save
// shows), and another song waits outside it. The song is named "tune.dat" and has run one Update.
class UnsavedGuard : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        if (IsSkipped()) return;
        StartTracker();
    }

    // The files as above and a new tracker, with no question asked yet.
    void StartTracker() {
        app_.reset();
        fakes_.dialogs = ScriptedDialogs();
        fakes_.host = NoHost();
        fakes_.input.Reset();
        fs::remove_all(songs());
        fs::create_directories(songs());
        fs::create_directories(folder() / "elsewhere");
        WriteBytes(songs() / "tune.dat", kOldBytes);
        WriteBytes(folder() / "elsewhere" / "other.dat", OtherSongBytes());
        app_ = std::make_unique<TrackerApp>(fakes_.devices());
        app_->Create();
        app_->State().editor.songName = u"tune.dat";
        RunUpdate();
    }

    fs::path songs() const { return folder() / "data" / "songs"; }
    Tracker& state() { return app_->State(); }
    char16_t Note(int channel, int row) { return Column(state().song, ColumnKind::Note, channel)[row]; }

    void RunUpdate() { fakes_.RunUpdate(*app_); }
    void Hit(int code) { fakes_.Hit(code); }
    void Click(int x, int y) { fakes_.Click(static_cast<float>(x), static_cast<float>(y)); }
    // The window's close button, as the host delivers it.
    void Close() {
        Hit(KeyCode::kCloseKey);
        RunUpdate();
    }
    // Space, then "q" typed into channel 1's note column at row 0.
    void EditOneNote() {
        Hit(KeyCode::kSpace);
        RunUpdate();
        fakes_.input.TypedChar('q');
        RunUpdate();
    }
    int Asked(const String& kind) const {
        int count = 0;
        for (const auto& question : fakes_.dialogs.asked) count += question.kind == kind ? 1 : 0;
        return count;
    }

    FakeDevices fakes_;
    std::unique_ptr<TrackerApp> app_;
};
INSTANTIATE_FILE_TEST(UnsavedGuard);

namespace {

enum class Action { Close, Load };
// How "Save changes to <name>?" is answered, and how the save it may start goes.
enum class Answer { NotAsked, YesAndSaved, YesButSaveCancelled, YesButSaveFails, No, Cancel };
enum class SongAfter { Fresh, Edited, Loaded };

struct GuardCase {
    const char* label;
    bool changed;
    Action action;
    Answer answer;
    bool ended;
    SongAfter song;
    bool written;        // "tune.dat" now holds the edited song instead of its old bytes
    const char* status;  // the status line afterwards; nullptr when the program ended
};

constexpr GuardCase kGuardCases[] = {
    {"unchanged, close", false, Action::Close, Answer::NotAsked, true, SongAfter::Fresh, false, nullptr},
    {"unchanged, load", false, Action::Load, Answer::NotAsked, false, SongAfter::Loaded, false, "File Loaded..."},
    {"close, yes, saved", true, Action::Close, Answer::YesAndSaved, true, SongAfter::Edited, true, nullptr},
    {"close, yes, save cancelled", true, Action::Close, Answer::YesButSaveCancelled, false, SongAfter::Edited, false,
     "Save Failed..."},
    {"close, yes, save fails", true, Action::Close, Answer::YesButSaveFails, false, SongAfter::Edited, false,
     "Saving Failed!"},
    {"close, no", true, Action::Close, Answer::No, true, SongAfter::Edited, false, nullptr},
    {"close, cancel", true, Action::Close, Answer::Cancel, false, SongAfter::Edited, false, "Editing..."},
    {"load, yes, saved", true, Action::Load, Answer::YesAndSaved, false, SongAfter::Loaded, true, "File Loaded..."},
    {"load, yes, save cancelled", true, Action::Load, Answer::YesButSaveCancelled, false, SongAfter::Edited, false,
     "Save Failed..."},
    {"load, yes, save fails", true, Action::Load, Answer::YesButSaveFails, false, SongAfter::Edited, false,
     "Saving Failed!"},
    {"load, no", true, Action::Load, Answer::No, false, SongAfter::Loaded, false, "File Loaded..."},
    {"load, cancel", true, Action::Load, Answer::Cancel, false, SongAfter::Edited, false, "Editing..."},
};

}  // namespace

TEST_P(UnsavedGuard, CloseAndLoadAskOnlyAboutUnsavedChangesAndFollowTheAnswer) {
    for (const GuardCase& c : kGuardCases) {
        SCOPED_TRACE(c.label);
        StartTracker();
        if (c.changed) EditOneNote();
        ASSERT_EQ(state().saved.unsaved, c.changed);
        switch (c.answer) {
            case Answer::NotAsked:
                break;
            case Answer::YesAndSaved:
                fakes_.dialogs.yesNoCancelAnswers = {1};
                fakes_.dialogs.okCancelAnswers = {true};
                break;
            case Answer::YesButSaveCancelled:
                fakes_.dialogs.yesNoCancelAnswers = {1};
                fakes_.dialogs.okCancelAnswers = {false};
                break;
            case Answer::YesButSaveFails:  // the name's folder does not exist
                state().editor.songName = u"missing/tune.dat";
                fakes_.dialogs.yesNoCancelAnswers = {1};
                fakes_.dialogs.okCancelAnswers = {true};
                break;
            case Answer::No:
                fakes_.dialogs.yesNoCancelAnswers = {0};
                break;
            case Answer::Cancel:
                fakes_.dialogs.yesNoCancelAnswers = {-1};
                break;
        }
        fakes_.dialogs.fileAnswers = {ProgramPath(folder() / "elsewhere" / "other.dat")};

        if (c.action == Action::Close) {
            Close();
        } else {
            Hit(KeyCode::F(12));
            RunUpdate();
        }

        EXPECT_EQ(Asked(u"yesnocancel"), c.changed ? 1 : 0);
        EXPECT_EQ(fakes_.host.quitRequested, c.ended);
        const bool loaded = c.song == SongAfter::Loaded;
        EXPECT_EQ(Asked(u"file"), loaded ? 1 : 0) << "the requester opens only when the load goes on";
        EXPECT_EQ(Note(1, 0), c.song == SongAfter::Edited ? u'q' : u'.');
        EXPECT_EQ(Note(2, 4), loaded ? u'e' : u'.');
        const std::string onDisk = ReadBytes(songs() / "tune.dat");
        if (c.written) {
            ASSERT_EQ(onDisk.size(), NewSongBytes().size());
            EXPECT_EQ(onDisk[7], 'q');
        } else {
            EXPECT_EQ(onDisk, kOldBytes);
        }
        EXPECT_FALSE(fs::exists(songs() / "missing"));
        if (c.status) {
            EXPECT_EQ(EncodeUtf8(state().transport.statusText), c.status);
        }
        if (!c.ended) {
            EXPECT_EQ(state().saved.unsaved, c.song == SongAfter::Edited);
        }
    }
}

TEST_P(UnsavedGuard, TheQuestionNamesTheSongOrCallsItUntitled) {
    EditOneNote();
    fakes_.dialogs.yesNoCancelAnswers = {-1, -1};
    Close();
    state().editor.songName = u"";
    Close();
    ASSERT_EQ(fakes_.dialogs.asked.size(), 2u);
    EXPECT_EQ(fakes_.dialogs.asked[0].title, u"Unsaved Changes");
    EXPECT_EQ(fakes_.dialogs.asked[0].text, u"Save changes to tune.dat?");
    EXPECT_EQ(fakes_.dialogs.asked[1].text, u"Save changes to untitled?");
    EXPECT_FALSE(fakes_.host.quitRequested);
}

// What only looks like a change: a new name, an instrument shown for the first time (its WAV and ENV are
// brought into their ranges on screen), an edit taken back with undo. The window then closes at once.
TEST_P(UnsavedGuard, RenamingViewingAndUndoneEditsAreNoChange) {
    const std::function<void()> kNoChanges[] = {
        [&] { state().editor.songName = u"another name.dat"; },
        [&] {
            Click(kInstrumentSpinner.x + kSpinnerHalfWidth + 8, kInstrumentSpinner.y + 8);
            RunUpdate();
            ASSERT_EQ(state().editor.currentInstrument, 2);
            ASSERT_EQ(InstrumentValue(state().song, 2, InstrumentField::WAV), 1);
        },
        [&] {
            EditOneNote();
            Click(kUndoButton.left + 5, kUndoButton.top + 5);
            RunUpdate();
            ASSERT_EQ(Note(1, 0), u'.');
        },
    };
    int index = 0;
    for (const auto& noChange : kNoChanges) {
        SCOPED_TRACE(index++);
        StartTracker();
        noChange();
        RunUpdate();
        EXPECT_FALSE(state().saved.unsaved);
        Close();
        EXPECT_TRUE(fakes_.host.quitRequested);
        EXPECT_TRUE(fakes_.dialogs.asked.empty());
    }
}

TEST_P(UnsavedGuard, ASaveOrALoadMakesTheSongSavedAgain) {
    EditOneNote();
    fakes_.dialogs.okCancelAnswers = {true};
    Hit(KeyCode::F(11));
    RunUpdate();
    ASSERT_EQ(state().transport.statusText, u"File Saved...");
    EXPECT_FALSE(state().saved.unsaved);

    fakes_.input.TypedChar('w');
    RunUpdate();
    EXPECT_TRUE(state().saved.unsaved);
    fakes_.dialogs.yesNoCancelAnswers = {0};
    fakes_.dialogs.fileAnswers = {ProgramPath(folder() / "elsewhere" / "other.dat")};
    Hit(KeyCode::F(12));
    RunUpdate();
    ASSERT_EQ(state().transport.statusText, u"File Loaded...");
    EXPECT_FALSE(state().saved.unsaved);
    Close();
    EXPECT_TRUE(fakes_.host.quitRequested);
}
