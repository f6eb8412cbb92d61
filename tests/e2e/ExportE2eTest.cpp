// The WAV export of the real program: the command line run headless (no display, no sound card) over a
// table of arguments, a song named on the command line shown in the grid, F3 in the running window, and the
// rendered demo song against a live capture of the same song through OpenAL's wave output.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/Timing.h"
#include "tests/e2e/LongSong.h"
#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/SoundAnalysis.h"
#include "tests/e2e/TrackerProcess.h"
#include "tests/files/SongFixtures.h"
#include "tests/platform/DialogDriver.h"
#include "tests/sound/SoundAnalysis.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTicksPerSecond = kUpdatesPerSecond;  // one tick per Update
constexpr char kDemo[] = "vonq-demo.dat";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts the program in `folder` with the arguments, without a display and with no sound device at all; a
// nonzero `fileSizeLimit` is the files' size limit in bytes (ulimit -f). Its standard output and error go to
// "out.txt" and "err.txt" there. Returns its pid.
pid_t StartHeadless(const fs::path& folder, const std::vector<std::string>& arguments, rlim_t fileSizeLimit = 0,
                    rlim_t addressSpaceLimit = 0) {
    const std::string outPath = (folder / "out.txt").string(), errPath = (folder / "err.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(120);
        if (fileSizeLimit != 0) {
            const struct rlimit limit = {fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
        }
        if (addressSpaceLimit != 0) {
            const struct rlimit limit = {addressSpaceLimit, addressSpaceLimit};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(123);
        }
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("ALSOFT_DRIVERS", "none", 1);
        freopen("/dev/null", "r", stdin);
        freopen(outPath.c_str(), "w", stdout);
        freopen(errPath.c_str(), "w", stderr);
        std::string exe = (folder / "vonq-tracker").string();
        std::vector<char*> argv = {exe.data()};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(121);
    }
    return pid;
}

// Runs the program as StartHeadless does and waits for its end.
ProgramRun RunHeadless(const fs::path& folder, const std::vector<std::string>& arguments, rlim_t fileSizeLimit = 0,
                       rlim_t addressSpaceLimit = 0) {
    const std::string outPath = (folder / "out.txt").string(), errPath = (folder / "err.txt").string();
    const pid_t pid = StartHeadless(folder, arguments, fileSizeLimit, addressSpaceLimit);
    ProgramRun run;
    run.status = WaitForChildExit(pid, 60).value_or(-1);
    if (run.status < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
}

// The demo song the build installed, copied into the run folder's songs.
void CopyDemo(TrackerProcess& tracker, const std::string& name = kDemo) {
    fs::copy_file(fs::path(TRACKER_DATA_DIR) / "songs" / kDemo, fs::path(tracker.songsFolder()) / name);
}

uint16_t Le16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}
uint32_t Le32(const std::string& bytes, size_t at) {
    return Le16(bytes, at) | static_cast<uint32_t>(Le16(bytes, at + 2)) << 16;
}

TEST(ExportCommandLine, ArgumentsGiveTheirExitStatusMessageAndFile) {
    TrackerProcess tracker;  // only for its run folder with the program and its data
    CopyDemo(tracker);
    const fs::path folder = tracker.runFolder();
    { std::ofstream(folder / "foreign.dat", std::ios::binary) << "RIFF\x24\0\0\0WAVEfmt "; }
    { std::ofstream(folder / "song.dat", std::ios::binary) << NewSongBytes(); }
    const std::string demo = "data/songs/" + std::string(kDemo);

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;      // standard error exactly; "*" for anything non-empty, "" for nothing
        std::string outPart;  // a part of standard output
        std::string written;  // the file that appears ("" for none)
    };
    const Case cases[] = {
        {{"--render", demo}, 0, "", "data/songs/vonq-demo.wav: 0:2", "data/songs/vonq-demo.wav"},
        {{"--render", "song.dat", "-o", "out.wav", "--loops", "2", "--fade", "1.5", "--rate", "48000", "--float"},
         0,
         "",
         "out.wav: 0:05.02, peak ",
         "out.wav"},
        {{"--render", "missing.dat"},
         1,
         "vonq-tracker: cannot open 'missing.dat': No such file or directory\n",
         "",
         ""},
        {{"missing.dat"}, 1, "vonq-tracker: cannot open 'missing.dat': No such file or directory\n", "", ""},
        {{"--render", "foreign.dat"}, 1, "vonq-tracker: 'foreign.dat' is not a VONQ Tracker song file\n", "", ""},
        {{"--render", "data"}, 1, "vonq-tracker: cannot open 'data': Is a directory\n", "", ""},
        {{"--render", "song.dat", "-o", "nowhere/x.wav"}, 1, "vonq-tracker: cannot write 'nowhere/x.wav'\n", "", ""},
        {{"--render", "song.dat", "-o", "data"}, 1, "vonq-tracker: cannot write 'data'\n", "", ""},
        {{"--render", "song.dat", "-o", "song.dat"},
         1,
         "vonq-tracker: refusing to write the WAV over the song itself: 'song.dat'\n",
         "",
         ""},
        {{"--render", "song.dat", "--loops", "0"},
         2,
         "vonq-tracker: invalid value '0' for --loops (a whole number from 1 to 1000) (see vonq-tracker --help)\n",
         "",
         ""},
        {{"--render", "song.dat", "--rate", "fast"}, 2, "*", "", ""},
        {{"--render", "song.dat", "--fade", "-2"}, 2, "*", "", ""},
        {{"--render", "song.dat", "--fade"}, 2, "*", "", ""},
        {{"--render"}, 2, "vonq-tracker: --render needs a song file (see vonq-tracker --help)\n", "", ""},
        {{"--frobnicate"}, 2, "vonq-tracker: unknown option '--frobnicate' (see vonq-tracker --help)\n", "", ""},
        {{"--scale", "9"}, 2, "*", "", ""},
        {{"--help"}, 0, "", "Usage: vonq-tracker", ""},
        {{"--version"}, 0, "", "VONQ Tracker v1.230d\n", ""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.arguments) line += a + " ";
        SCOPED_TRACE(line);
        const std::set<std::string> before = FilesIn(folder), songsBefore = FilesIn(folder / "data" / "songs");
        const ProgramRun run = RunHeadless(folder, c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.err == "*") {
            EXPECT_TRUE(run.err.starts_with("vonq-tracker: ") && run.err.ends_with("\n") &&
                        std::count(run.err.begin(), run.err.end(), '\n') == 1)
                << run.err;
        } else {
            EXPECT_EQ(run.err, c.err);
        }
        EXPECT_NE(run.out.find(c.outPart), std::string::npos) << run.out;
        if (c.status != 0) {
            EXPECT_EQ(run.out, "");
        }
        std::set<std::string> added;
        for (const std::string& name : FilesIn(folder)) {
            if (!before.count(name)) added.insert(name);
        }
        for (const std::string& name : FilesIn(folder / "data" / "songs")) {
            if (!songsBefore.count(name)) added.insert("data/songs/" + name);
        }
        EXPECT_EQ(added, c.written.empty() ? std::set<std::string>{} : std::set<std::string>{c.written});
        if (!c.written.empty()) fs::remove(folder / c.written);
    }
}

// Past the file-size limit the write fails instead of the process being killed by SIGXFSZ, and nothing is
// left behind, the temporary file included; without its waves the program renders nothing and names the
// first wave missing.
TEST(ExportCommandLine, AFileSizeLimitOrMissingWavesFailWithOneLineAndNoFileLeft) {
    TrackerProcess tracker;
    const fs::path folder = tracker.runFolder();
    { std::ofstream(folder / "song.dat", std::ios::binary) << NewSongBytes(); }
    const std::set<std::string> before = FilesIn(folder);
    ProgramRun run = RunHeadless(folder, {"--render", "song.dat", "-o", "out.wav"}, 64 * 1024);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "vonq-tracker: cannot write 'out.wav'\n");
    std::set<std::string> after = FilesIn(folder);
    after.erase("out.txt");
    after.erase("err.txt");
    EXPECT_EQ(after, before) << "no WAV and no temporary file";

    const fs::path bare = folder / "bare";
    fs::create_directory(bare);
    fs::copy_file(folder / "vonq-tracker", bare / "vonq-tracker");
    fs::copy_file(folder / "song.dat", bare / "song.dat");
    run = RunHeadless(bare, {"--render", "song.dat"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "vonq-tracker: cannot render: the wave file '" + (bare / "data" / "ramp_64.wav").string() +
                           "' is missing or damaged\n");
    EXPECT_FALSE(fs::exists(bare / "song.wav"));
}

// Standard output on a full device: what the command was to tell is lost, so it fails.
TEST(ExportCommandLine, AFullStandardOutputFailsTheCommand) {
    TrackerProcess tracker;
    const fs::path folder = tracker.runFolder();
    { std::ofstream(folder / "song.dat", std::ios::binary) << NewSongBytes(); }
    for (const std::string arguments : {"--help", "--version", "--render song.dat -o out.wav"}) {
        const std::string line = "cd " + folder.string() + " && ALSOFT_DRIVERS=none ./vonq-tracker " + arguments +
                                 " >/dev/full 2>" + (folder / "err.txt").string();
        const int status = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << arguments << ": " << status;
        EXPECT_NE(ReadFile(folder / "err.txt").find("cannot write"), std::string::npos) << arguments;
    }
}

TEST(ExportCommandLine, TheRenderedFileHoldsTheSongAndTheSummaryTellsItsLevels) {
    TrackerProcess tracker;
    CopyDemo(tracker);
    const fs::path folder = tracker.runFolder();
    const ProgramRun run = RunHeadless(folder, {"--render", "data/songs/vonq-demo.dat", "-o", "demo.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = ReadFile(folder / "demo.wav");
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(Le16(bytes, 20), 1);
    EXPECT_EQ(Le16(bytes, 22), 2);
    EXPECT_EQ(Le32(bytes, 24), 44100u);
    EXPECT_EQ(Le16(bytes, 34), 16);
    EXPECT_EQ(Le32(bytes, 40), bytes.size() - 44);
    // One loop: 6 positions of 32 rows at speed 6, then the tails of the last notes.
    const double seconds = static_cast<double>(bytes.size() - 44) / 4 / 44100;
    EXPECT_GE(seconds, 1152.0 / kTicksPerSecond - 0.001);
    EXPECT_LE(seconds, 1152.0 / kTicksPerSecond + 4.1);
    const Recording recording = ReadWaveFile((folder / "demo.wav").string());
    EXPECT_GT(Rms(recording.samples), 0.05);
    // "demo.wav: 0:22.59, peak -3.1 dBFS, 0 clipped samples, 312x real time"
    EXPECT_NE(run.out.find(", 0 clipped samples, "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" dBFS"), std::string::npos) << run.out;
    // Rendered twice: the same bytes.
    ASSERT_EQ(RunHeadless(folder, {"--render", "data/songs/vonq-demo.dat", "-o", "again.wav"}).status, 0);
    EXPECT_EQ(ReadFile(folder / "again.wav"), bytes);
}

// The melody song: a C, E and F on grid lines 1..3 of channel 1 (octave 2, volume 8, instrument 1).
std::string MelodyBytes() {
    std::string bytes = NewSongBytes();
    const char notes[] = {'y', 'c', 'v'};
    for (int line = 1; line <= 3; ++line) {
        bytes[7 + line] = notes[line - 1];  // note column of channel 1
        bytes[7 + 4 * 32 + line] = '8';     // its volume column
        bytes[7 + 8 * 32 + line] = '1';     // its instrument column
        bytes[7 + 12 * 32 + line] = '2';    // its octave column
    }
    bytes[775 + 8] = '\x01';  // instrument 1 in its ranges, so the loaded song is not changed at once
    bytes[775 + 12] = '\x01';
    return bytes;
}

::testing::AssertionResult MelodyShown(const Screenshot& shot) {
    const char* texts[] = {"C-281", "E-281", "F-281"};
    for (int line = 1; line <= 3; ++line) {
        ::testing::AssertionResult drawn =
            screen_check::TextDrawn(shot, screen_check::ProgramFont(), texts[line - 1], 44, 12 * (line + 1),
                                    screen_check::kText, screen_check::kBlack);
        if (!drawn) return drawn << " (grid line " << line << ")";
    }
    return screen_check::StatusShows(shot, "File Loaded...");
}

TEST(ExportEndToEnd, ASongNamedOnTheCommandLineIsLoadedAsIfPickedWithF12) {
    TrackerProcess tracker;
    { std::ofstream(fs::path(tracker.songsFolder()) / "melody.dat", std::ios::binary) << MelodyBytes(); }
    tracker.start({{"ALSOFT_DRIVERS", "null"}}, {"data/songs/melody.dat"});
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    const Screenshot shot = screen_check::WaitForScreen(
        tracker, [](const Screenshot& s) { return static_cast<bool>(MelodyShown(s)); }, 10);
    EXPECT_TRUE(MelodyShown(shot));
    // Its name is in the name box and nothing is unsaved: the close button ends the program without a question.
    EXPECT_TRUE(screen_check::TextDrawn(shot, screen_check::ProgramFont(), "melody.dat ", 11, 441, screen_check::kText,
                                        screen_check::kBlack));
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
}

TEST(ExportEndToEnd, F3WritesTheSongBesideItWhileTheWindowRunsOn) {
    TrackerProcess tracker;
    CopyDemo(tracker);
    tracker.start({{"ALSOFT_DRIVERS", "null"}}, {"data/songs/vonq-demo.dat"});
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    // No WAV of its name yet: the export starts without a question.
    ASSERT_TRUE(tracker.key("F3"));
    const fs::path wav = fs::path(tracker.songsFolder()) / "vonq-demo.wav";
    const Screenshot shot = screen_check::WaitForScreen(
        tracker, [](const Screenshot& s) { return static_cast<bool>(screen_check::StatusShows(s, "WAV Saved...")); },
        20);
    EXPECT_TRUE(screen_check::StatusShows(shot, "WAV Saved..."));
    ASSERT_TRUE(fs::exists(wav));
    const Recording recording = ReadWaveFile(wav.string());
    EXPECT_EQ(recording.sampleRate, 44100);
    const double seconds = static_cast<double>(recording.samples.size()) / 44100;
    EXPECT_GE(seconds, 1152.0 / kTicksPerSecond - 0.001);
    EXPECT_LE(seconds, 1152.0 / kTicksPerSecond + 4.1);
    EXPECT_GT(Rms(recording.samples), 0.05);
    EXPECT_EQ(FilesIn(tracker.songsFolder()), (std::set<std::string>{"vonq-demo.dat", "vonq-demo.wav"}));

    // Now the WAV is there: F3 asks before writing over it, and Cancel keeps it.
    const std::string written = ReadFile(wav);
    ASSERT_TRUE(tracker.key("F3"));
    ASSERT_TRUE(AnswerDialog("File Operation", {"key Escape"})) << "no question over the existing file";
    EXPECT_EQ(ReadFile(wav), written);

    // The window runs on: it plays, stops and ends normally.
    ASSERT_TRUE(tracker.key("F1"));
    EXPECT_TRUE(static_cast<bool>(screen_check::StatusShows(
        screen_check::WaitForScreen(
            tracker, [](const Screenshot& s) { return static_cast<bool>(screen_check::StatusShows(s, "Playing...")); },
            5),
        "Playing...")));
    ASSERT_TRUE(tracker.key("F1"));
    EXPECT_TRUE(tracker.running());
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0);
}

// The render streams its WAV to the file: the longest song twice through (33 minutes, a 350 MB WAV) renders
// within an address space of 256 MB, less than the file it writes.
TEST(ExportCommandLine, ARenderLargerThanTheMemoryAllowedStillSucceeds) {
    TrackerProcess tracker;
    const fs::path folder = tracker.runFolder();
    { std::ofstream(folder / "long.dat", std::ios::binary) << LongestSongText(); }
    const ProgramRun run =
        RunHeadless(folder, {"--render", "long.dat", "-o", "long.wav", "--loops", "2"}, 0, rlim_t{256} << 20);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with("long.wav: 33:07")) << run.out;
    EXPECT_GT(fs::file_size(folder / "long.wav"), uintmax_t{256} << 20);
    fs::remove(folder / "long.wav");
}

// Whether the process `pid` has a file in `folder` open other than `except`: the file an export writes, which
// has no name there while it is written ("/folder/#123 (deleted)" in /proc), or a temporary name.
bool WritesInto(pid_t pid, const fs::path& folder, const std::string& except = "") {
    const std::string prefix = fs::canonical(folder).string() + "/";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with(prefix) && target != prefix + except) return true;
    }
    return false;
}

// Names in the folder that a write in progress could have left: temporary files (".vonq-").
std::set<std::string> TemporaryNamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const std::string& name : FilesIn(folder)) {
        if (name.starts_with(".vonq-")) names.insert(name);
    }
    return names;
}

// The longest song with a note on every row of all four channels: about 16 minutes of sound that keeps the
// mixer busy, so a render of it three times through lasts seconds.
std::string BusiestLongSongText() {
    std::string text = LongestSongText();
    for (int column = 0; column < 16; ++column) {
        text.replace(static_cast<size_t>(7 + 32 * column), 32, std::string(32, "y812"[column / 4]));
    }
    return text;
}

// The size of the file the process `pid` has open in `folder`; none while it has none open there.
std::optional<uintmax_t> OpenFileSize(pid_t pid, const fs::path& folder) {
    const std::string prefix = fs::canonical(folder).string() + "/";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        if (!fs::read_symlink(entry.path(), error).string().starts_with(prefix) || error) continue;
        const uintmax_t size = fs::file_size(entry.path(), error);  // the open file itself, named or not
        if (!error) return size;
    }
    return std::nullopt;
}

// A signal during a long --render ends the program as the signal would (a handled one once the render has
// stopped, at its next progress report), and leaves nothing in the output folder: no partial WAV and no
// temporary file, whether it came while the first pass measured the song (the file begun, still empty) or
// while the second wrote it, and even after SIGKILL, since the file has no name until it is complete. SIGPIPE
// is ignored: the render goes on until a later SIGTERM ends it.
TEST(ExportCommandLine, ASignalDuringARenderLeavesNoFileBehind) {
    TrackerProcess tracker;
    const fs::path folder = tracker.runFolder();
    { std::ofstream(folder / "busy.dat", std::ios::binary) << BusiestLongSongText(); }
    fs::create_directory(folder / "renders");
    struct Case {
        std::vector<int> signals;  // sent in turn, a second apart
        bool whileWriting;         // sent once samples are in the file, else as soon as it is begun
        int endedBy;
    };
    const Case cases[] = {
        {{SIGUSR1}, false, SIGUSR1},          {{SIGUSR2}, true, SIGUSR2},  {{SIGALRM}, false, SIGALRM},
        {{SIGTERM}, true, SIGTERM},           {{SIGKILL}, false, SIGKILL}, {{SIGKILL}, true, SIGKILL},
        {{SIGPIPE, SIGTERM}, false, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.signals.front() << (c.whileWriting ? " while writing" : " at once"));
        const pid_t pid = StartHeadless(folder, {"--render", "busy.dat", "-o", "renders/busy.wav", "--loops", "3"});
        const bool ready = WaitUntil(
            [&] {
                const std::optional<uintmax_t> size = OpenFileSize(pid, folder / "renders");
                return size && (!c.whileWriting || *size > 0);
            },
            30);
        EXPECT_TRUE(ready) << "the render never got there";
        for (size_t i = 0; ready && i < c.signals.size(); ++i) {
            if (i > 0) LetTimePass(1);  // the render runs on after the signal before
            EXPECT_EQ(kill(pid, c.signals[i]), 0);
        }
        const std::optional<int> status = WaitForChildExit(pid, ready ? 10 : 0);
        if (!status) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        EXPECT_EQ(status, 128 + c.endedBy) << ReadFile(folder / "err.txt");
        EXPECT_EQ(FilesIn(folder / "renders"), std::set<std::string>{});
        EXPECT_TRUE(TemporaryNamesIn(folder).empty());
        fs::remove_all(folder / "renders");
        fs::create_directory(folder / "renders");
    }
}

// Starts the program on the longest song and F3 on it (no WAV of its name yet, so without a question), and
// waits until the export writes its file.
::testing::AssertionResult StartLongExport(TrackerProcess& tracker) {
    {
        std::ofstream out(fs::path(tracker.songsFolder()) / "long.dat", std::ios::binary);
        out << LongestSongText();
    }
    tracker.start({{"ALSOFT_DRIVERS", "null"}}, {"data/songs/long.dat"});
    if (tracker.waitForWindow() == 0u) return ::testing::AssertionFailure() << "no window " << tracker.standardOutput();
    if (!tracker.key("F3")) return ::testing::AssertionFailure() << "F3 not sent";
    const bool writing = WaitUntil([&] { return WritesInto(tracker.pid(), tracker.songsFolder(), "long.dat"); }, 60);
    if (!writing) return ::testing::AssertionFailure() << "the export never started writing";
    return ::testing::AssertionSuccess();
}

// A signal that ends the program while F3 writes its file leaves nothing behind: no half-written WAV and no
// temporary file in the songs folder, and the program ends as the signal says. SIGKILL included: the file has
// no name until it is complete.
TEST(ExportEndToEnd, ASignalDuringF3sWriteLeavesNoFileBehind) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGUSR1, SIGKILL}) {
        SCOPED_TRACE(signalNumber);
        TrackerProcess tracker;
        ASSERT_TRUE(StartLongExport(tracker));
        LetTimePass(0.2);  // well into the export: its file is open when the signal comes
        ASSERT_TRUE(tracker.signal(signalNumber));
        EXPECT_EQ(tracker.waitForExit(30), 128 + signalNumber);
        EXPECT_EQ(FilesIn(tracker.songsFolder()), (std::set<std::string>{"long.dat"}));
    }
}

// F3 keeps to the songs folder as F11 does: a song named "out/x.dat", where out is a link in the songs folder
// to a folder elsewhere, is not exported into that folder; the export fails before any question.
TEST(ExportEndToEnd, F3WritesNothingThroughALinkedFolder) {
    TrackerProcess tracker;
    const fs::path other = fs::path(tracker.runFolder()) / "other";
    fs::create_directories(other);
    fs::create_directory_symlink(other, fs::path(tracker.songsFolder()) / "out");
    tracker.start({{"ALSOFT_DRIVERS", "null"}});
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    screen_check::WaitForScreen(tracker, screen_check::BackgroundShown);
    ASSERT_TRUE(tracker.click(150, 447));  // the song name box
    ASSERT_TRUE(screen_check::TypeIntoBox(tracker, "out/x.dat"));
    ASSERT_TRUE(tracker.key("Return"));
    screen_check::WaitForScreen(tracker, [](const Screenshot& s) { return !screen_check::NameEntryOpen(s); });
    ASSERT_TRUE(tracker.key("F3"));
    // The status line shows as much of "WAV Export Failed!" as fits before the window's edge.
    const Screenshot shot = screen_check::WaitForScreen(
        tracker, [](const Screenshot& s) { return static_cast<bool>(screen_check::StatusShows(s, "WAV Export Fail")); },
        5);
    EXPECT_TRUE(screen_check::StatusShows(shot, "WAV Export Fail"));
    LetTimePass(0.5);  // time for a file to appear, were one written after all
    EXPECT_TRUE(fs::is_empty(other));
    tracker.signal(SIGKILL);
}

// Level of the mix in steps of a tenth of a tick, for aligning two recordings.
std::vector<double> Envelope(const std::vector<float>& samples, size_t step) {
    std::vector<double> envelope;
    for (size_t at = 0; at + step <= samples.size(); at += step) {
        double sum = 0;
        for (size_t i = at; i < at + step; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        envelope.push_back(std::sqrt(sum / static_cast<double>(step)));
    }
    return envelope;
}

// The lag (in envelope steps) of `live` against `render` over render steps [from, to) that correlates best
// within ±range of `guess`, and that correlation.
std::pair<long, double> BestLag(const std::vector<double>& render, const std::vector<double>& live, long from, long to,
                                long guess, long range) {
    long best = guess;
    double bestScore = -2;
    for (long lag = guess - range; lag <= guess + range; ++lag) {
        double sum = 0, a2 = 0, b2 = 0;
        for (long i = from; i < to; ++i) {
            const long j = i + lag;
            if (j < 0 || j >= static_cast<long>(live.size())) continue;
            sum += render[static_cast<size_t>(i)] * live[static_cast<size_t>(j)];
            a2 += render[static_cast<size_t>(i)] * render[static_cast<size_t>(i)];
            b2 += live[static_cast<size_t>(j)] * live[static_cast<size_t>(j)];
        }
        const double score = a2 > 0 && b2 > 0 ? sum / std::sqrt(a2 * b2) : -1;
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return {best, bestScore};
}

size_t FirstSound(const std::vector<float>& samples) {
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > 0.01f) return i;
    }
    return samples.size();
}

// Energy in each semitone band from C2 to C7 (three points across each band of the Hann-windowed spectrum),
// normalised: which notes sound in the window. Band energies, not single lines, so that the live loop's tick
// jitter, which moves the phase of arpeggio steps, does not change them.
std::vector<double> NoteProfile(const std::vector<float>& samples, size_t from, size_t to, double rate) {
    const std::vector<float> part(samples.begin() + static_cast<long>(from), samples.begin() + static_cast<long>(to));
    std::vector<double> profile;
    double norm = 0;
    for (int semitone = -24; semitone <= 36; ++semitone) {
        double energy = 0;
        for (double third : {-1.0 / 3, 0.0, 1.0 / 3}) {
            const double m = SpectrumAt(part, rate, 261.63 * std::pow(2.0, (semitone + third) / 12.0));
            energy += m * m;
        }
        profile.push_back(energy);
        norm += energy * energy;
    }
    for (double& e : profile) e /= std::sqrt(norm);
    return profile;
}

double Similarity(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
    return sum;
}

TEST(ExportEndToEnd, TheRenderedDemoMatchesALiveCaptureOfIt) {
    TrackerProcess tracker;
    CopyDemo(tracker);
    const fs::path folder = tracker.runFolder();
    const fs::path conf = folder / "alsoft-wave.conf";
    const fs::path live = folder / "live.wav";
    {
        // The device's default period, as the program runs for its users: the output queues four periods,
        // about 100 ms, so a busy machine does not run it dry (with 64-frame periods it held 17 ms).
        std::ofstream(conf) << "[general]\ndrivers = wave\nfrequency = 44100\nsample-type = int16\n"
                               "[wave]\nfile = "
                            << live.string() << "\n";
    }
    tracker.start({{"ALSOFT_CONF", conf.string()}}, {"data/songs/vonq-demo.dat"});
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();
    screen_check::WaitForScreen(tracker, screen_check::BackgroundShown);
    ASSERT_TRUE(tracker.key("F1"));
    LetTimePass(1152.0 / kTicksPerSecond + 1.5);  // one loop and a little
    tracker.requestClose();
    ASSERT_EQ(tracker.waitForExit(), 0);

    ASSERT_EQ(RunHeadless(folder, {"--render", "data/songs/vonq-demo.dat", "-o", "render.wav"}).status, 0);
    const Recording rendered = ReadWaveFile((folder / "render.wav").string());
    const Recording captured = ReadWaveFile(live.string());
    ASSERT_EQ(rendered.sampleRate, 44100);
    ASSERT_EQ(captured.sampleRate, 44100);

    // A tenth of a tick per envelope step; the recordings are first lined up by their first sound.
    constexpr double kTick = 44100.0 / kTicksPerSecond;
    const size_t step = static_cast<size_t>(kTick / 10);
    const std::vector<double> renderEnvelope = Envelope(rendered.samples, step);
    const std::vector<double> liveEnvelope = Envelope(captured.samples, step);
    const long start =
        static_cast<long>(FirstSound(captured.samples) / step) - static_cast<long>(FirstSound(rendered.samples) / step);
    ASSERT_GT(captured.samples.size(), static_cast<size_t>(start) * step + 1152 * static_cast<size_t>(kTick))
        << "the live capture holds less than one loop";

    // Bar by bar (16 rows of 6 ticks): the onsets line up within one tick of the first bar's alignment, and
    // the same notes sound at the same pitches. The live sound keeps its ticks on the output's frames, so the
    // capture is the render from its first sound on; a gap left by an output queue run dry would shift every
    // bar after it, which is why the output above is given a queue a busy machine does not empty. A bar that
    // differs is counted and reported; one or two of the twelve may, every other bar must match.
    const long barSteps = 16 * 6 * 10;
    long firstLag = 0;
    std::vector<double> similarities;
    std::string differingBars;
    int differing = 0;
    for (int bar = 0; bar < 12; ++bar) {
        const auto [lag, score] = BestLag(renderEnvelope, liveEnvelope, bar * barSteps, (bar + 1) * barSteps,
                                          bar == 0 ? start : firstLag, bar == 0 ? 20 : 15);
        if (bar == 0) firstLag = lag;
        std::string why;
        if (std::abs(lag - firstLag) > 10) why += " drifts by more than a tick;";
        if (score < 0.9) why += " levels differ (" + std::to_string(score) + ");";
        // Four quarters of the bar, each lined up by its own lag near the bar's.
        std::vector<double> barRender(61), barLive(61);
        for (int quarter = 0; quarter < 4; ++quarter) {
            const size_t from = static_cast<size_t>(bar * barSteps + quarter * barSteps / 4) * step;
            const size_t to = from + static_cast<size_t>(barSteps / 4) * step;
            const long quarterLag = BestLag(renderEnvelope, liveEnvelope, static_cast<long>(from / step),
                                            static_cast<long>(to / step), lag, 10)
                                        .first;
            const size_t liveFrom = static_cast<size_t>(static_cast<long>(from) + quarterLag * static_cast<long>(step));
            // Within one tick (and one envelope step) of where the first bar put the live loop.
            if (std::abs(quarterLag - firstLag) > 11) why += " quarter " + std::to_string(quarter) + " off by a tick;";
            const std::vector<double> a = NoteProfile(rendered.samples, from, to, 44100);
            const std::vector<double> b = NoteProfile(captured.samples, liveFrom, liveFrom + (to - from), 44100);
            similarities.push_back(Similarity(a, b));
            for (size_t i = 0; i < a.size(); ++i) {
                barRender[i] += a[i];
                barLive[i] += b[i];
            }
        }
        // Over the bar the same notes sound: the strongest note of each is a strong note of the other (near
        // ties may swap the first place).
        const double barSimilarity =
            Similarity(barRender, barLive) / std::sqrt(Similarity(barRender, barRender) * Similarity(barLive, barLive));
        if (barSimilarity < 0.9) why += " notes differ (" + std::to_string(barSimilarity) + ");";
        const size_t strongestRender =
            static_cast<size_t>(std::max_element(barRender.begin(), barRender.end()) - barRender.begin());
        const size_t strongestLive =
            static_cast<size_t>(std::max_element(barLive.begin(), barLive.end()) - barLive.begin());
        if (barLive[strongestRender] < 0.5 * barLive[strongestLive] ||
            barRender[strongestLive] < 0.5 * barRender[strongestRender]) {
            why += " strongest notes differ;";
        }
        if (!why.empty()) {
            ++differing;
            differingBars += " bar " + std::to_string(bar) + ":" + why;
        }
    }
    EXPECT_LE(differing, 2) << differingBars;
    // Over the whole loop the same notes sound.
    double mean = 0;
    for (double similarity : similarities) mean += similarity / static_cast<double>(similarities.size());
    EXPECT_GT(mean, 0.9) << differingBars;
}

// The close button while F3 writes its file ends the program through its normal ending: the export is stopped
// and its thread joined, no half-written WAV and no temporary file stay in the songs folder, and the exit
// status is 0, soon after the request.
TEST(ExportEndToEnd, TheCloseButtonDuringF3sWriteLeavesNoFileBehind) {
    TrackerProcess tracker;
    ASSERT_TRUE(StartLongExport(tracker));
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(5), 0);
    EXPECT_EQ(FilesIn(tracker.songsFolder()), (std::set<std::string>{"long.dat"}));
}

}  // namespace
