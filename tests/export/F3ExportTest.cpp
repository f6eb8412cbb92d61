// F3 in the tracker with fake devices: the box naming the file, the status texts while and after the export
// runs, the tracker going on meanwhile, and a clean failure without a mixdown device; and the song named on
// the command line, loaded at the start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "app/export/WavExport.h"
#include "app/files/SongCommands.h"
#include "tests/export/FakeMixdown.h"
#include "tests/fakes/AppFixture.h"
#include "tests/fakes/ScriptedDialogs.h"
#include "tests/files/SongFixtures.h"
#include "tests/platform/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class F3Export : public AppTest {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vonq-f3-XXXXXX").native();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        fs::create_directories(songs());
        OverrideApplicationDirectory(ProgramPath(folder_));
    }
    void TearDown() override {
        AppTest::TearDown();  // joins a running export
        OverrideApplicationDirectory(String());
        fs::remove_all(folder_);
    }
    MixdownFactory* TestMixdown() override { return withFactory ? &factory : nullptr; }

    fs::path songs() const { return folder_ / "data" / "songs"; }
    String Status() { return transport().statusText; }

    // Updates until the export's outcome shows, at most 20 seconds. Not until the status merely leaves
    // "Rendering...": stopping playback shows "Standby..." while the export may still run on.
    void UpdateUntilDone() {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             Status() != kStatusWavSaved && Status() != kStatusWavExportFailed &&
             std::chrono::steady_clock::now() < end;) {
            RunUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    FakeMixdownFactory factory;
    bool withFactory = true;

private:
    fs::path folder_;
};

// With no file of its name the export starts at once, unasked, as if OK were pressed.
TEST_F(F3Export, ANewFileIsWrittenWithoutAsking) {
    RunCreate();
    editor().songName = u"tune.dat";
    Hit(KeyCode::F(3));
    RunUpdate();
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(Status(), kStatusRendering);
    UpdateUntilDone();
    EXPECT_EQ(Status(), kStatusWavSaved);
    EXPECT_TRUE(fs::is_regular_file(songs() / "tune.wav"));
}

TEST_F(F3Export, AsksOverAnExistingFileThenRendersBesideTheRunningTracker) {
    WriteBytes(songs() / "tune.wav", "an older export");
    RunCreate();
    editor().songName = u"tune.dat";
    factory.level = 0.25f;
    factory.hold = true;
    dialogs.okCancelAnswers = {true};
    Hit(KeyCode::F(3));
    RunUpdate();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, u"okcancel");
    EXPECT_EQ(dialogs.asked[0].title, kFileOperationTitle);
    EXPECT_EQ(dialogs.asked[0].text, FileOperationText(ProgramPath(songs() / "tune.wav")));
    EXPECT_EQ(Status(), kStatusRendering);

    // The tracker goes on: the song is edited and played while the render waits; F3 meanwhile does nothing.
    song().speed = 9;
    Hit(KeyCode::F(3));
    for (int i = 0; i < 5; ++i) RunUpdate();
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(Status(), kStatusRendering);
    Hit(KeyCode::F(1));
    RunUpdate();
    RunUpdate();
    EXPECT_EQ(transport().mode, TransportMode::Playing);
    EXPECT_EQ(ReadBytes(songs() / "tune.wav"), "an older export");
    factory.hold = false;
    // The outcome shows once playback stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RunUpdate();
    EXPECT_EQ(Status(), u"Playing...");
    Hit(KeyCode::F(1));
    RunUpdate();
    UpdateUntilDone();
    EXPECT_EQ(Status(), kStatusWavSaved);
    // The song as it was when F3 was pressed: speed 4, 32 rows, then the tail cut after 4 seconds.
    EXPECT_EQ(fs::file_size(songs() / "tune.wav"), 44 + 4 * static_cast<uintmax_t>(TickStartFrame(128 + 204, 44100)));
    EXPECT_EQ(factory.opened, 2) << "one pass finds the length, one writes the file";
}

TEST_F(F3Export, CancelledOrRefusedOrWithoutAMixdownDeviceWritesNothing) {
    WriteBytes(songs() / "untitled.wav", "an older export");
    RunCreate();
    // Cancelled: nothing rendered, the status stays.
    Hit(KeyCode::F(3));
    RunUpdate();
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, FileOperationText(ProgramPath(songs() / "untitled.wav")));
    EXPECT_EQ(Status(), u"Standby...");
    // A name leading out of the songs folder: refused at once, no box.
    editor().songName = u"../x.dat";
    Hit(KeyCode::F(3));
    RunUpdate();
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(Status(), kStatusWavExportFailed);
    // A device that does not open.
    editor().songName = u"x.dat";
    factory.refuse = true;
    dialogs.okCancelAnswers = {true};
    Hit(KeyCode::F(3));
    RunUpdate();
    UpdateUntilDone();
    EXPECT_EQ(Status(), kStatusWavExportFailed);
    EXPECT_EQ(FilesIn(songs()), std::set<std::string>{"untitled.wav"});
    EXPECT_EQ(ReadBytes(songs() / "untitled.wav"), "an older export");
}

TEST_F(F3Export, WithoutAMixdownFactoryFailsCleanly) {
    withFactory = false;
    RunCreate();
    dialogs.okCancelAnswers = {true};
    Hit(KeyCode::F(3));
    RunUpdate();
    EXPECT_EQ(Status(), kStatusWavExportFailed);
    EXPECT_TRUE(fs::is_empty(songs()));
}

// Closing the tracker during an export stops the render and writes nothing.
TEST_F(F3Export, EndingTheTrackerDuringAnExportWritesNothing) {
    RunCreate();
    factory.hold = true;
    dialogs.okCancelAnswers = {true};
    Hit(KeyCode::F(3));
    RunUpdate();
    ASSERT_EQ(Status(), kStatusRendering);
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        factory.hold = false;
    });
    ResetApp();
    release.join();
    EXPECT_TRUE(fs::is_empty(songs()));
}

}  // namespace

namespace {

// The song named on the command line: loaded by Create as F12 loads a song.
class StartSong : public F3Export {};

TEST_F(StartSong, IsLoadedAsIfPickedWithF12) {
    const fs::path file = songs() / "melody.dat";
    std::string bytes = NewSongBytes();
    bytes[7 + 3] = 'q';  // a note on row 3 of channel 1
    WriteBytes(file, bytes);
    app().LoadOnStart(ProgramPath(file));
    RunCreate();
    RunUpdate();
    EXPECT_EQ(Status(), kStatusFileLoaded);
    EXPECT_EQ(editor().songName, u"melody.dat");
    EXPECT_EQ(editor().loadedFile.path, ProgramPath(fs::canonical(file)));
    EXPECT_EQ(Column(song(), ColumnKind::Note, 1)[3], u'q');
    EXPECT_FALSE(state().saved.unsaved);
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(StartSong, ThatCannotBeReadLeavesTheNewSong) {
    WriteBytes(songs() / "foreign.dat", "RIFF");
    app().LoadOnStart(ProgramPath(songs() / "foreign.dat"));
    RunCreate();
    RunUpdate();
    EXPECT_EQ(Status(), kStatusLoadingFailed);
    EXPECT_EQ(editor().songName, u"");
    EXPECT_FALSE(state().saved.unsaved);
}

}  // namespace
