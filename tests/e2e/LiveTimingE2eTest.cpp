// The live sound's timing in the real program: a song of short notes every 24 ticks, played with F1 and
// captured through OpenAL's wave output at its default period, has every note start on its tick's frame, on
// an idle machine and with two busy processes competing for the cores; and the capture holds the same notes,
// to the frame, at the same level as the headless render of the song.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/core/Timing.h"
#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/SoundAnalysis.h"
#include "tests/e2e/TrackerProcess.h"
#include "tests/files/SongFixtures.h"
#include "tests/sound/SoundAnalysis.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTicksPerSecond = kUpdatesPerSecond;  // one tick per Update
constexpr int kSpeed = 6;
constexpr int kRowsBetweenNotes = 4;
constexpr int kTicksBetweenNotes = kSpeed * kRowsBetweenNotes;  // 24 ticks: 470.6 ms
constexpr double kPlaySeconds = 10.5;                           // about 22 notes
constexpr size_t kFewestNotes = 18;
constexpr char kSongName[] = "timing.dat";

// Onsets: the first sample louder than this after at least kSilenceSeconds of samples no louder. A note's
// first sample is near -0.17 and the notes peak near 0.65; between them the wave output holds zeros and its
// dither of a bit, and the last loud sample of a note lies 280 ms before the next one.
constexpr float kOnsetThreshold = 0.02f;
constexpr double kSilenceSeconds = 0.02;

double FramesBetweenNotes(int rate) { return static_cast<double>(kTicksBetweenNotes) * rate / kTicksPerSecond; }

// The timing song: one pattern at speed 6 with a C on every fourth row of channel 1 (volume 8, instrument 1,
// octave 2). Instrument 1 plays wave 1 with ENV 1, so each note fades out in 10 of its 24 ticks and the next
// one starts out of silence.
std::string TimingSongBytes() {
    std::string bytes = NewSongBytes();
    bytes[5] = static_cast<char>(kSpeed);
    for (int row = 0; row < kRowsPerPattern; row += kRowsBetweenNotes) {
        bytes[7 + row] = 'y';            // note column of channel 1
        bytes[7 + 4 * 32 + row] = '8';   // its volume column
        bytes[7 + 8 * 32 + row] = '1';   // its instrument column
        bytes[7 + 12 * 32 + row] = '2';  // its octave column
    }
    bytes[775 + 8 * 1 + static_cast<int>(InstrumentField::WAV)] = '\x01';
    bytes[775 + 8 * 1 + static_cast<int>(InstrumentField::ENV)] = '\x01';
    return bytes;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program in `folder` with the arguments, without a display and without a sound device; its exit
// status, with its standard error for failure messages.
std::pair<int, std::string> RunHeadless(const fs::path& folder, const std::vector<std::string>& arguments) {
    const std::string errPath = (folder / "render-err.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(120);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("ALSOFT_DRIVERS", "none", 1);
        freopen("/dev/null", "r", stdin);
        freopen("/dev/null", "w", stdout);
        freopen(errPath.c_str(), "w", stderr);
        std::string exe = (folder / "vonq-tracker").string();
        std::vector<char*> argv = {exe.data()};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(121);
    }
    const int status = WaitForChildExit(pid, 60).value_or(-1);
    if (status < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return {status, ReadFile(errPath)};
}

// Child processes that spin on the cores for as long as the guard lives; killed and reaped by Stop or when
// the guard goes, also when a failed assertion leaves the test early.
class BusyProcesses {
public:
    explicit BusyProcesses(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spins = 0;
                while (true) spins = spins + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyProcesses() { Stop(); }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

    size_t size() const { return pids_.size(); }

    // Kills and reaps the children; the processor seconds they used between them.
    double Stop() {
        for (pid_t pid : pids_) kill(pid, SIGKILL);
        for (pid_t pid : pids_) {
            struct rusage usage {};
            if (wait4(pid, nullptr, 0, &usage) == pid) {
                seconds_ += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            }
        }
        pids_.clear();
        return seconds_;
    }

private:
    std::vector<pid_t> pids_;
    double seconds_ = 0;
};

// The first sample of every sound that follows at least `minimumSilence` samples no louder than `threshold`;
// the recording's start counts as silence (a render's first note starts on frame 0).
std::vector<size_t> FindOnsets(const std::vector<float>& samples, float threshold, size_t minimumSilence) {
    std::vector<size_t> onsets;
    size_t quiet = minimumSilence;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) <= threshold) {
            quiet += 1;
            continue;
        }
        if (quiet >= minimumSilence) onsets.push_back(i);
        quiet = 0;
    }
    return onsets;
}

// Onsets against the note each one belongs to: the note's index is counted from the first onset in steps of
// the expected interval, and a least-squares line runs through (index, frame).
struct OnsetFit {
    std::vector<long> indices;
    bool everyNoteOnce = true;  // the indices run 0, 1, 2, ... without a gap or a repeat
    double slope = 0;           // frames per note
    double intercept = 0;
    std::vector<double> residuals;  // each onset's frame less the line's, in frames
    std::vector<double> errors;     // their sizes
    double maxError = 0;
    double medianError = 0;
};

OnsetFit FitOnsets(const std::vector<size_t>& onsets, double interval) {
    OnsetFit fit;
    if (onsets.size() < 2) return fit;
    for (size_t i = 0; i < onsets.size(); ++i) {
        const double notes = static_cast<double>(onsets[i] - onsets[0]) / interval;
        fit.indices.push_back(std::lround(notes));
        if (fit.indices.back() != static_cast<long>(i)) fit.everyNoteOnce = false;
    }
    const double n = static_cast<double>(onsets.size());
    double meanX = 0, meanY = 0;
    for (size_t i = 0; i < onsets.size(); ++i) {
        meanX += static_cast<double>(fit.indices[i]) / n;
        meanY += static_cast<double>(onsets[i] - onsets[0]) / n;
    }
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < onsets.size(); ++i) {
        const double dx = static_cast<double>(fit.indices[i]) - meanX;
        sxy += dx * (static_cast<double>(onsets[i] - onsets[0]) - meanY);
        sxx += dx * dx;
    }
    if (sxx == 0) return fit;
    fit.slope = sxy / sxx;
    fit.intercept = static_cast<double>(onsets[0]) + meanY - fit.slope * meanX;
    for (size_t i = 0; i < onsets.size(); ++i) {
        const double line = fit.intercept + fit.slope * static_cast<double>(fit.indices[i]);
        fit.residuals.push_back(static_cast<double>(onsets[i]) - line);
        fit.errors.push_back(std::fabs(fit.residuals.back()));
    }
    std::vector<double> sorted = fit.errors;
    std::sort(sorted.begin(), sorted.end());
    fit.maxError = sorted.back();
    fit.medianError = sorted[sorted.size() / 2];
    return fit;
}

std::string FramesList(const std::vector<size_t>& onsets) {
    std::string list;
    for (size_t onset : onsets) list += " " + std::to_string(onset);
    return list;
}

// The steps from one onset to the next that differ from the interval by more than the frame rounding, as
// "+512 before note 21": a whole number of the output's blocks there means silence the output inserted.
std::string UnevenSteps(const std::vector<size_t>& onsets, double interval) {
    std::string list;
    for (size_t i = 1; i < onsets.size(); ++i) {
        const double off = static_cast<double>(onsets[i] - onsets[i - 1]) - interval;
        if (std::fabs(off) > 1.5) {
            list += std::string(off > 0 ? " +" : " ") + std::to_string(std::lround(off)) + " before note " +
                    std::to_string(i);
        }
    }
    return list;
}

// An OpenAL Soft configuration that mixes into a 16-bit WAV file in real time, at OpenAL Soft's default
// rate and period. Not named alsoft.conf, which OpenAL Soft would also read from beside the executable.
std::string WriteWaveConfiguration(const fs::path& folder, const fs::path& wavePath) {
    const fs::path path = folder / "wave-output.conf";
    std::ofstream(path) << "[general]\ndrivers = wave\nsample-type = int16\n[wave]\nfile = " << wavePath.string()
                        << "\n";
    return path.string();
}

// Starts the program on the timing song, plays it with F1 for kPlaySeconds with `busy` spinning processes
// running meanwhile, stops it with Space and closes it. The capture, or an empty recording after a failure
// the test has reported.
Recording CaptureLive(TrackerProcess& tracker, int busy) {
    const fs::path folder = tracker.runFolder();
    { std::ofstream(fs::path(tracker.songsFolder()) / kSongName, std::ios::binary) << TimingSongBytes(); }
    const fs::path wavePath = folder / "live.wav";
    tracker.start({{"ALSOFT_CONF", WriteWaveConfiguration(folder, wavePath)}},
                  {"data/songs/" + std::string(kSongName)});
    if (tracker.waitForWindow() == 0) {
        ADD_FAILURE() << "no window: " << tracker.standardOutput() << tracker.standardError();
        return {};
    }
    {
        BusyProcesses load(busy);
        EXPECT_EQ(load.size(), static_cast<size_t>(busy));
        const double loadStart = MonotonicSeconds();
        screen_check::WaitForScreen(tracker, screen_check::BackgroundShown);
        if (!tracker.key("F1")) {
            ADD_FAILURE() << "F1 not sent";
            return {};
        }
        LetTimePass(kPlaySeconds);
        EXPECT_TRUE(tracker.key("space"));
        screen_check::WaitForScreen(
            tracker, [](const Screenshot& shot) { return screen_check::StatusShows(shot, "Standby..."); });
        if (busy > 0) {
            // The spinners had their share of the cores: at least a quarter of the wall time each, even while
            // other work shares the machine.
            const double wall = MonotonicSeconds() - loadStart;
            const double cpu = load.Stop();
            std::printf("[ load ] %d busy processes used %.1f s of processor time in %.1f s\n", busy, cpu, wall);
            EXPECT_GT(cpu, 0.25 * wall * busy) << "the busy processes hardly ran";
        }
    }
    tracker.requestClose();
    EXPECT_EQ(tracker.waitForExit(), 0) << tracker.standardError();
    Recording recording = ReadWaveFile(wavePath.string());
    EXPECT_GT(recording.sampleRate, 0) << "no wave output at " << wavePath;
    return recording;
}

// --- The analysis on made-up recordings: onsets to the sample, and what stands off the line ---

// Notes of a square wave at half scale that fades out over 8000 samples, starting at the given frames.
Recording MadeUpNotes(const std::vector<size_t>& starts, size_t length) {
    Recording recording;
    recording.sampleRate = 44100;
    recording.samples.assign(length, 0.0f);
    for (size_t start : starts) {
        for (size_t i = 0; i < 8000 && start + i < length; ++i) {
            const float level = 0.5f * (1.0f - static_cast<float>(i) / 8000.0f);
            recording.samples[start + i] = (i / 32) % 2 == 0 ? level : -level;
        }
    }
    return recording;
}

TEST(LiveTimingAnalysis, OnsetsAreFoundToTheSampleAndOneOffTheGridStandsOut) {
    const double interval = FramesBetweenNotes(44100);
    struct Case {
        const char* what;
        std::vector<long> lateness;  // frames each note starts after its grid frame
        size_t gapInNote;            // a silent stretch cut into note 2 this many samples in (0: none)
        bool onTheLine;
        bool everyNoteOnce;
        const char* unevenSteps;  // nullptr: not checked
    };
    const Case cases[] = {
        {"on the grid", {0, 0, 0, 0, 0, 0, 0, 0}, 0, true, true, ""},
        {"one note 200 frames late",
         {0, 0, 0, 0, 200, 0, 0, 0},
         0,
         false,
         true,
         " +200 before note 4 -200 before note 5"},
        {"every note from the fourth on 200 frames late",
         {0, 0, 0, 200, 200, 200, 200, 200},
         0,
         false,
         true,
         " +200 before note 3"},
        {"a dropout inside a note", {0, 0, 0, 0, 0, 0, 0, 0}, 3000, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<size_t> starts;
        for (size_t k = 0; k < c.lateness.size(); ++k) {
            starts.push_back(1000 + static_cast<size_t>(std::floor(static_cast<double>(k) * interval)) +
                             static_cast<size_t>(c.lateness[k]));
        }
        Recording recording = MadeUpNotes(starts, starts.back() + 30000);
        std::vector<size_t> expected = starts;
        if (c.gapInNote != 0) {
            std::fill_n(recording.samples.begin() + static_cast<long>(starts[2] + c.gapInNote), 2000, 0.0f);
            expected.insert(expected.begin() + 3, starts[2] + c.gapInNote + 2000);
        }
        const std::vector<size_t> onsets =
            FindOnsets(recording.samples, kOnsetThreshold, static_cast<size_t>(kSilenceSeconds * recording.sampleRate));
        EXPECT_EQ(onsets, expected);
        const OnsetFit fit = FitOnsets(onsets, interval);
        EXPECT_EQ(fit.everyNoteOnce, c.everyNoteOnce);
        if (c.unevenSteps) {
            EXPECT_EQ(UnevenSteps(onsets, interval), c.unevenSteps);
        }
        if (c.everyNoteOnce) {
            EXPECT_EQ(fit.maxError <= 0.0015 * recording.sampleRate, c.onTheLine) << fit.maxError << " frames";
        }
        if (c.onTheLine && c.everyNoteOnce) {
            EXPECT_LE(fit.maxError, 1.0);
            EXPECT_NEAR(fit.slope, interval, 0.1);
        }
    }
}

// --- Live playback at default settings, on a quiet and on a loaded machine ---

struct Load {
    const char* name;
    int busyProcesses;
};

void PrintTo(const Load& load, std::ostream* out) { *out << load.name; }

class LiveTiming : public ::testing::TestWithParam<Load> {};

TEST_P(LiveTiming, EveryNoteStartsOnItsTickFrame) {
    TrackerProcess tracker;
    const Recording recording = CaptureLive(tracker, GetParam().busyProcesses);
    ASSERT_GT(recording.sampleRate, 0);
    const int rate = recording.sampleRate;
    const double interval = FramesBetweenNotes(rate);

    const std::vector<size_t> onsets =
        FindOnsets(recording.samples, kOnsetThreshold, static_cast<size_t>(kSilenceSeconds * rate));
    ASSERT_GE(onsets.size(), kFewestNotes) << "onsets at" << FramesList(onsets);
    const OnsetFit fit = FitOnsets(onsets, interval);
    EXPECT_TRUE(fit.everyNoteOnce) << "a note is missing or split; onsets at" << FramesList(onsets);

    const double msPerFrame = 1000.0 / rate;
    std::printf(
        "[ %s ] %zu onsets at %d Hz: max error %.4f ms, median %.4f ms from the line; %.3f frames per note "
        "(%.3f expected)\n",
        GetParam().name, onsets.size(), rate, fit.maxError * msPerFrame, fit.medianError * msPerFrame, fit.slope,
        interval);
    // Every onset within 1.5 ms of the line; the ones beyond it are listed with their signed distance.
    std::string offTheLine;
    for (size_t i = 0; i < onsets.size(); ++i) {
        if (fit.errors[i] * msPerFrame > 1.5) {
            offTheLine +=
                " note " + std::to_string(fit.indices[i]) + ": " + std::to_string(fit.residuals[i]) + " frames;";
        }
    }
    EXPECT_EQ(offTheLine, "") << "onsets at" << FramesList(onsets)
                              << "; uneven steps (frames):" << UnevenSteps(onsets, interval);
    EXPECT_NEAR(fit.slope, interval, 0.5) << "frames per note";
}

INSTANTIATE_TEST_SUITE_P(Machine, LiveTiming, ::testing::Values(Load{"quiet", 0}, Load{"loaded", 2}),
                         [](const ::testing::TestParamInfo<Load>& param) { return std::string(param.param.name); });

// --- Live playback against the render ---

// The render leaves out the lead-in ticks live playback runs before the first row, so the notes are compared
// from each recording's first onset on.
TEST(LiveTimingEndToEnd, TheLiveCaptureHoldsTheRenderedNotesToTheFrameAndAtItsLevel) {
    TrackerProcess tracker;
    const Recording captured = CaptureLive(tracker, 0);
    ASSERT_GT(captured.sampleRate, 0);
    const int rate = captured.sampleRate;

    // Three times through the pattern: 24 notes, more than the capture holds.
    const fs::path folder = tracker.runFolder();
    const auto [status, err] = RunHeadless(folder, {"--render", "data/songs/" + std::string(kSongName), "-o",
                                                    "render.wav", "--loops", "3", "--rate", std::to_string(rate)});
    ASSERT_EQ(status, 0) << err;
    const Recording rendered = ReadWaveFile((folder / "render.wav").string());
    ASSERT_EQ(rendered.sampleRate, rate);

    const auto silence = static_cast<size_t>(kSilenceSeconds * rate);
    const std::vector<size_t> live = FindOnsets(captured.samples, kOnsetThreshold, silence);
    const std::vector<size_t> render = FindOnsets(rendered.samples, kOnsetThreshold, silence);
    ASSERT_GE(live.size(), kFewestNotes) << "live onsets at" << FramesList(live);
    ASSERT_GE(render.size(), live.size()) << "rendered onsets at" << FramesList(render);

    // Each note's onset, counted from the first, within a frame of the render's; the others are listed.
    long worst = 0;
    std::string differing;
    for (size_t i = 0; i < live.size(); ++i) {
        const long difference = static_cast<long>(live[i] - live[0]) - static_cast<long>(render[i] - render[0]);
        worst = std::max(worst, std::labs(difference));
        if (std::labs(difference) > 1) differing += " note " + std::to_string(i) + ": " + std::to_string(difference);
    }
    EXPECT_EQ(differing, "") << "live less rendered frames; uneven live steps (frames):"
                             << UnevenSteps(live, FramesBetweenNotes(rate));
    const double livePeak = Peak(captured.samples, 0, captured.samples.size());
    const double renderPeak = Peak(rendered.samples, 0, rendered.samples.size());
    ASSERT_GT(renderPeak, 0);
    ASSERT_GT(livePeak, 0);
    const double levelDb = 20 * std::log10(livePeak / renderPeak);
    std::printf(
        "[ live vs render ] %zu notes: onsets differ by at most %ld frames; peak %.4f live, %.4f rendered "
        "(%+.3f dB)\n",
        live.size(), worst, livePeak, renderPeak, levelDb);
    EXPECT_NEAR(levelDb, 0.0, 1.0) << "peak " << livePeak << " live, " << renderPeak << " rendered";
}

}  // namespace
