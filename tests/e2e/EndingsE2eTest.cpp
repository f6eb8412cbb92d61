// The real program when what it runs on goes away: the X server after a requester loaded GTK, a sound server
// that hangs or ends, and one that comes back. Whatever goes, the unsaved song is in the recovery copy, no
// temporary file stays, and the program ends soon after it is told to.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/e2e/LongSong.h"
#include "tests/e2e/PrivateServers.h"
#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/TrackerProcess.h"

namespace fs = std::filesystem;

namespace {

// Generous bounds that still prove an ending or a notice happens at all: before, the program never ended
// and never noticed.
constexpr double kEndsWithin = 5;       // seconds; the program itself takes less than 2
constexpr double kNoticedWithin = 5;    // seconds; the program itself takes less than 1
constexpr double kComesBackWithin = 8;  // seconds; the program itself takes less than 2

std::string RecoveryCopy(const TrackerProcess& tracker) {
    std::ifstream in(tracker.runFolder() + "/xdg-data/vonq-tracker/recovery.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Puts the longest song in the songs folder, as "long.dat": channel 1's first note, the copy's byte 7, is 'y'.
void WriteLongSong(const TrackerProcess& tracker) {
    std::ofstream(fs::path(tracker.songsFolder()) / "long.dat", std::ios::binary) << LongestSongText();
}

bool Shows(TrackerProcess& tracker, const std::string& status, double timeoutSeconds = 15) {
    return screen_check::StatusShows(
        screen_check::WaitForScreen(
            tracker, [&](const Screenshot& s) { return static_cast<bool>(screen_check::StatusShows(s, status)); },
            timeoutSeconds),
        status);
}

// The environment of a program that plays through `pulse` with SDL's default output: OpenAL Soft's own
// configuration would pick its output instead.
std::map<std::string, std::string> PlayingThrough(const PrivatePulseServer& pulse) {
    std::map<std::string, std::string> environment = pulse.Environment();
    environment["ALSOFT_CONF"] = "";
    environment["ALSOFT_DRIVERS"] = "";
    return environment;
}

// Starts the program on the long song, playing through `pulse`, and waits for its window and its stream.
::testing::AssertionResult StartPlayingLongSong(TrackerProcess& tracker, const PrivatePulseServer& pulse) {
    WriteLongSong(tracker);
    tracker.start(PlayingThrough(pulse), {"data/songs/long.dat"});
    if (tracker.waitForWindow() == 0u) return ::testing::AssertionFailure() << "no window" << tracker.standardOutput();
    if (!WaitUntil([&] { return pulse.Streams() >= 1; }, 10, 0.1)) {
        return ::testing::AssertionFailure() << "the program plays no stream";
    }
    return ::testing::AssertionSuccess();
}

// Space, 'q' over the first note (the name shows "*"), and the cursor one line down: an unsaved edit.
::testing::AssertionResult EditFirstNote(TrackerProcess& tracker) {
    if (!tracker.key("space") || !Shows(tracker, "Editing...")) return ::testing::AssertionFailure() << "no Editing";
    if (!tracker.type("q")) return ::testing::AssertionFailure() << "q not typed";
    const Screenshot shot =
        screen_check::WaitForScreen(tracker, [](const Screenshot& s) { return screen_check::CursorOnLine(s, 1); });
    if (!screen_check::CursorOnLine(shot, 1)) return ::testing::AssertionFailure() << "the note was not written";
    return ::testing::AssertionSuccess();
}

}  // namespace

// After a requester loaded GTK, the X server going away still writes the unsaved song to the recovery copy
// before the program ends with status 1; an F3 export running then leaves no temporary file.
TEST(TrackerEndings, LosingTheXServerAfterARequesterKeepsTheSongAndLeavesNoTemporaryFile) {
    struct Case {
        const char* name;
        const char* key;              // opens the "File Operation" requester, asked since the file is there
        const char* answer;           // Escape cancels the save; Return starts the export over the older WAV
        std::set<std::string> files;  // the songs folder's files before and after
    };
    const Case cases[] = {{"F11 cancelled", "F11", "Escape", {"long.dat"}},
                          {"F3 exporting", "F3", "Return", {"long.dat", "long.wav"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateXServer server(24);
        ASSERT_TRUE(server.Ready());
        TrackerProcess tracker;
        WriteLongSong(tracker);
        const std::string olderWav = tracker.songsFolder() + "/long.wav";
        if (c.files.contains("long.wav")) std::ofstream(olderWav, std::ios::binary) << "an older export";
        tracker.start({{"DISPLAY", server.Name()}, {"ALSOFT_DRIVERS", "null"}}, {"data/songs/long.dat"});
        const std::string window = server.WaitForWindow();
        ASSERT_NE(window, "");
        auto shows = [&](const std::function<bool(const Screenshot&)>& ready) {
            return WaitUntil(
                [&] {
                    const Screenshot shot = server.Picture(window);
                    return shot.width == 640 && shot.height == 475 && ready(shot);
                },
                15, 0.05);
        };
        ASSERT_TRUE(shows(screen_check::BackgroundShown));
        server.Run("xdotool windowfocus --sync " + window + " key " + c.key);
        ASSERT_TRUE(WaitUntil(
            [&] { return !server.Run("xdotool search --onlyvisible --name '^File Operation$'").empty(); }, 20, 0.1))
            << "no requester";
        server.Run("timeout 10 xdotool search --onlyvisible --name '^File Operation$' windowfocus --sync key " +
                   std::string(c.answer));
        ASSERT_TRUE(WaitUntil(
            [&] { return server.Run("xdotool search --onlyvisible --name '^File Operation$'").empty(); }, 10, 0.1));
        if (c.key == std::string("F3")) {
            // The WAV being written has no name until it is complete: the status says the export runs.
            ASSERT_TRUE(shows([](const Screenshot& shot) { return screen_check::StatusShows(shot, "Rendering..."); }))
                << "the export never started";
        }
        server.Run("xdotool windowfocus --sync " + window + " key space");
        ASSERT_TRUE(shows([](const Screenshot& shot) { return screen_check::StatusShows(shot, "Editing..."); }));
        server.Run("xdotool windowfocus --sync " + window + " type q");
        ASSERT_TRUE(shows([](const Screenshot& shot) { return screen_check::CursorOnLine(shot, 1); }));

        server.Stop();
        EXPECT_EQ(tracker.waitForExit(kEndsWithin), 1);
        const std::string copy = RecoveryCopy(tracker);
        ASSERT_GT(copy.size(), 7u + 32u) << "no recovery copy";
        EXPECT_EQ(copy.substr(0, 4), "VLX1");
        EXPECT_EQ(copy[7], 'q') << "the edit is not in the copy";
        EXPECT_EQ(FilesIn(tracker.songsFolder()), c.files);
        if (c.files.contains("long.wav")) {
            std::ifstream older(olderWav, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "an older export");
        }
    }
}

// A sound server that stops answering while the song plays is noticed ("Sound Lost!"), and a SIGTERM then
// still ends the program soon, the unsaved song in the recovery copy, although the device never closes.
TEST(TrackerEndings, AHungSoundServerIsNoticedAndTheProgramStillEnds) {
    PrivatePulseServer pulse;
    if (!pulse.Ready()) GTEST_SKIP() << "no private PulseAudio server: " << pulse.Problem();
    TrackerProcess tracker;
    ASSERT_TRUE(StartPlayingLongSong(tracker, pulse));
    ASSERT_TRUE(EditFirstNote(tracker));
    ASSERT_TRUE(tracker.key("F1"));
    ASSERT_TRUE(Shows(tracker, "Playing..."));
    ASSERT_TRUE(WaitUntil([&] { return pulse.SoundPlaying(); }, 15, 0)) << "the song is not heard";
    EXPECT_FALSE(screen_check::StatusShows(tracker.screenshot(), "Sound Lost!"));

    pulse.Freeze();
    EXPECT_TRUE(Shows(tracker, "Sound Lost!", kNoticedWithin));
    ASSERT_TRUE(tracker.signal(SIGTERM));
    EXPECT_EQ(tracker.waitForExit(kEndsWithin), 128 + SIGTERM) << "the program did not end";
    const std::string copy = RecoveryCopy(tracker);
    ASSERT_GT(copy.size(), 7u) << "no recovery copy";
    EXPECT_EQ(copy[7], 'q');
    pulse.Thaw();
}

// In Editing a lost sound server changes nothing but the sound: "Sound Lost!", the cursor bar stays, a typed
// note is written, and the program ends as usual.
TEST(TrackerSoundLoss, EditingGoesOnWhenTheSoundServerEnds) {
    PrivatePulseServer pulse;
    if (!pulse.Ready()) GTEST_SKIP() << "no private PulseAudio server: " << pulse.Problem();
    TrackerProcess tracker;
    ASSERT_TRUE(StartPlayingLongSong(tracker, pulse));
    ASSERT_TRUE(tracker.key("space"));
    ASSERT_TRUE(Shows(tracker, "Editing..."));

    pulse.Stop();
    ASSERT_TRUE(Shows(tracker, "Sound Lost!", kNoticedWithin));
    ASSERT_TRUE(tracker.type("q"));
    const Screenshot shot =
        screen_check::WaitForScreen(tracker, [](const Screenshot& s) { return screen_check::CursorOnLine(s, 1); });
    EXPECT_TRUE(screen_check::CursorOnLine(shot, 1)) << "the note was not written: the mode changed";

    ASSERT_TRUE(tracker.signal(SIGTERM));
    EXPECT_EQ(tracker.waitForExit(kEndsWithin), 128 + SIGTERM);
    const std::string copy = RecoveryCopy(tracker);
    ASSERT_GT(copy.size(), 7u) << "no recovery copy";
    EXPECT_EQ(copy[7], 'q');
}

// After "Sound Lost!", a sound server that answers again (thawed, or a new one started in the old one's place)
// is used again without a restart: "Sound Back!", and the song is heard on it.
TEST(TrackerSoundLoss, TheSoundComesBackWhenTheServerDoes) {
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "restarted" : "thawed");
        PrivatePulseServer pulse;
        if (!pulse.Ready()) GTEST_SKIP() << "no private PulseAudio server: " << pulse.Problem();
        TrackerProcess tracker;
        ASSERT_TRUE(StartPlayingLongSong(tracker, pulse));
        // The program opens its first output before its loop starts: the server is taken away only once the
        // loop runs, with the output started.
        ASSERT_TRUE(Shows(tracker, "File Loaded..."));

        std::unique_ptr<PrivatePulseServer> again;
        if (restarted) {
            pulse.Stop();
            ASSERT_TRUE(Shows(tracker, "Sound Lost!", kNoticedWithin));
            LetTimePass(1.5);  // a few tries find no server
            again = std::make_unique<PrivatePulseServer>(pulse.Folder());
            ASSERT_TRUE(again->Ready()) << again->Problem();
        } else {
            pulse.Freeze();
            ASSERT_TRUE(Shows(tracker, "Sound Lost!", kNoticedWithin));
            LetTimePass(1.5);  // a while frozen
            pulse.Thaw();
        }
        PrivatePulseServer& server = again ? *again : pulse;
        EXPECT_TRUE(Shows(tracker, "Sound Back!", kComesBackWithin));
        EXPECT_FALSE(server.SoundPlaying()) << "sound before the song plays";
        ASSERT_TRUE(tracker.key("F1"));
        EXPECT_TRUE(Shows(tracker, "Playing..."));
        EXPECT_TRUE(WaitUntil([&] { return server.SoundPlaying(); }, 15, 0)) << "the song is not heard";
        ASSERT_TRUE(tracker.key("F1"));
        tracker.requestClose();
        EXPECT_EQ(tracker.waitForExit(kEndsWithin), 0);
    }
}
