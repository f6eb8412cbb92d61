// The editor in the real program: a melody typed with xdotool shows in the grid, sounds while it is typed,
// and plays back after F2. The sound is the program's real mix, written to a WAV file by OpenAL Soft.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/e2e/ScreenCheck.h"
#include "tests/e2e/SoundAnalysis.h"
#include "tests/e2e/TrackerProcess.h"
#include "tests/platform/DialogDriver.h"

namespace {

// --- Reading the grid from a screenshot ---
//
// Grid line i has its text at y = 12 × (i + 1), character cell n at x = 11 × n; cells are 11 × 12 pixels.
// The grid's text colours are far greener than every background, bar and mark colour, so a pixel with a
// green value above 95 is ink. Reference glyphs come from the same screenshot: the row numbers of lines
// 16..31 show the hex digits 0..F in cell 1, and an empty note cell shows "---".

constexpr int kCellWidth = 11;
constexpr int kLineHeight = 12;

using Mask = std::vector<bool>;

Mask CellMask(const Screenshot& shot, int line, int cell) {
    Mask mask;
    for (int y = kLineHeight * (line + 1); y < kLineHeight * (line + 2); ++y) {
        for (int x = kCellWidth * cell; x < kCellWidth * (cell + 1); ++x)
            mask.push_back(((shot.at(x, y) >> 8) & 0xFF) > 95);
    }
    return mask;
}

int Difference(const Mask& a, const Mask& b) {
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i] ? 1 : 0;
    return count;
}

class GridReader {
public:
    explicit GridReader(const Screenshot& shot) : shot_(shot) {
        const char digits[] = "0123456789ABCDEF";
        for (int h = 0; h < 16; ++h) references_.push_back({digits[h], CellMask(shot, 16 + h, 1)});
        references_.push_back({'-', CellMask(shot, 1, 4)});  // channel 1's note text "---" on line 1
    }

    // True when every character of `text`, starting at `cell` of grid `line`, looks like its reference
    // glyph more than like any other reference, and closely.
    ::testing::AssertionResult Shows(int line, int cell, const std::string& text) const {
        for (size_t i = 0; i < text.size(); ++i) {
            const Mask seen = CellMask(shot_, line, cell + static_cast<int>(i));
            char best = '?';
            int bestDifference = 1 << 30;
            for (const auto& [ch, mask] : references_) {
                const int difference = Difference(seen, mask);
                if (difference < bestDifference) {
                    best = ch;
                    bestDifference = difference;
                }
            }
            if (best != text[i] || bestDifference > 6) {
                return ::testing::AssertionFailure()
                       << "line " << line << " cell " << cell + i << ": expected '" << text[i] << "', looks like '"
                       << best << "' (" << bestDifference << " pixels off)";
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Pixels of the marks colour (143, 31, 87) in a cell: the cursor's block lies behind the character there.
    int MarkPixels(int line, int cell) const {
        int count = 0;
        for (int y = kLineHeight * (line + 1); y < kLineHeight * (line + 2); ++y) {
            for (int x = kCellWidth * cell; x < kCellWidth * (cell + 1); ++x) {
                const uint32_t p = shot_.at(x, y);
                const int r = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF),
                          b = static_cast<int>(p & 0xFF);
                if (std::abs(r - 143) <= 3 && std::abs(g - 31) <= 3 && std::abs(b - 87) <= 3) count += 1;
            }
        }
        return count;
    }

    bool HasGlyphs() const {
        for (const auto& reference : references_) {
            int ink = 0;
            for (bool on : reference.second) ink += on ? 1 : 0;
            if (ink < 5) return false;
        }
        return true;
    }

private:
    const Screenshot& shot_;
    std::vector<std::pair<char, Mask>> references_;
};

// --- The melody ---

struct MelodyNote {
    const char* key;   // typed with xdotool
    int row;           // where it lands: the cursor moves one line per note and three more with Down
    const char* text;  // the grid's note text at octave 2, volume "8", instrument "1"
    int semitones;     // above the first note
};

// Notes four rows apart, so that during playback (speed 4, ENV 1: ten ticks of sound per note) each note
// is followed by six silent ticks.
const MelodyNote kMelody[] = {{"y", 0, "C-2", 0}, {"c", 4, "E-2", 4}, {"v", 8, "F-2", 5}, {"e", 12, "E-3", 16}};

// An OpenAL Soft configuration that mixes into a WAV file; it is not named alsoft.conf, which OpenAL Soft
// would also read from beside the executable.
std::string WriteWaveConfiguration(const TrackerProcess& tracker, const std::string& wavePath) {
    const std::string path = tracker.runFolder() + "/wave-output.conf";
    std::ofstream out(path);
    out << "[general]\ndrivers = wave\nperiod_size = 64\nsample-type = int16\n[wave]\nfile = " << wavePath << "\n";
    return path;
}

// Pitches of the first `count` sound segments in [from, to), each measured over its first two thirds.
std::vector<double> SegmentPitches(const Recording& recording, size_t from, size_t to, size_t count) {
    std::vector<double> pitches;
    for (const Segment& s : FindSoundSegments(recording, from, 0.005, 0.1, 0.03)) {
        if (s.begin >= to || pitches.size() == count) break;
        const size_t skip = static_cast<size_t>(recording.sampleRate) / 200;
        pitches.push_back(EstimatePitch(recording, s.begin + skip, s.begin + (s.end - s.begin) * 2 / 3));
    }
    return pitches;
}

void ExpectMelodyPitches(const std::vector<double>& pitches, const char* where) {
    ASSERT_EQ(pitches.size(), std::size(kMelody)) << where;
    ASSERT_GT(pitches[0], 0) << where;
    for (size_t i = 1; i < pitches.size(); ++i) {
        const double expected = std::pow(1.0594631433486938, kMelody[i].semitones);
        EXPECT_NEAR(pitches[i] / pitches[0], expected, 0.01 * expected) << where << ", note " << kMelody[i].text;
    }
}

}  // namespace

TEST(EditorEndToEnd, TypedMelodyShowsInTheGridSoundsAndPlaysBack) {
    TrackerProcess tracker;
    const std::string wavePath = tracker.runFolder() + "/mix.wav";
    tracker.start({{"ALSOFT_CONF", WriteWaveConfiguration(tracker, wavePath)}});
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput();

    const Screenshot before =
        screen_check::WaitForScreen(tracker, [](const Screenshot& shot) { return GridReader(shot).HasGlyphs(); });
    const GridReader gridBefore(before);
    ASSERT_TRUE(gridBefore.HasGlyphs()) << "the grid shows no text";
    EXPECT_TRUE(gridBefore.Shows(0, 4, "---"));
    EXPECT_GT(gridBefore.MarkPixels(0, 4), 20);  // the cursor starts on line 1, column 1

    ASSERT_TRUE(tracker.key("space"));  // Editing
    ASSERT_TRUE(screen_check::WaitForEditingOnLine(tracker, 0));
    for (size_t i = 0; i < std::size(kMelody); ++i) {
        ASSERT_TRUE(tracker.type(kMelody[i].key));
        LetTimePass(0.6);  // the preview fades in 0.2 s; the rest is silence between the notes
        if (i + 1 < std::size(kMelody)) {
            ASSERT_TRUE(tracker.key("Down Down Down"));
        }
        // The note moved the cursor one line down, and the Downs three more: the next note's line.
        const int nextLine = i + 1 < std::size(kMelody) ? kMelody[i + 1].row : kMelody[i].row + 1;
        ASSERT_TRUE(screen_check::WaitForEditingOnLine(tracker, nextLine)) << kMelody[i].key;
    }

    const Screenshot after = tracker.screenshot();
    const GridReader grid(after);
    for (const MelodyNote& note : kMelody) {
        EXPECT_TRUE(grid.Shows(note.row, 4, std::string(note.text) + "81")) << note.key;
        EXPECT_TRUE(grid.Shows(note.row, 10, "---00")) << "channel 2 stays empty";
    }
    EXPECT_TRUE(grid.Shows(1, 4, "---00"));
    // The cursor went down one line per note and three per Down triple: from line 1 to line 14.
    EXPECT_EQ(grid.MarkPixels(0, 4), 0);
    EXPECT_GT(grid.MarkPixels(13, 4), 20);

    const size_t playbackStart = ReadWaveFile(wavePath).samples.size();
    ASSERT_TRUE(tracker.key("F2"));
    LetTimePass(1.6);  // the four notes take 13 rows of 4 ticks: about one second
    ASSERT_TRUE(tracker.key("F2"));
    screen_check::WaitForScreen(tracker,
                                [](const Screenshot& shot) { return screen_check::StatusShows(shot, "Standby..."); });
    // The melody was never saved: the close button asks first, and No ends the program.
    tracker.requestClose();
    ASSERT_TRUE(AnswerDialog("Unsaved Changes", {"key alt+n"}));
    EXPECT_EQ(tracker.waitForExit(), 0);

    const Recording recording = ReadWaveFile(wavePath);
    ASSERT_GT(recording.sampleRate, 0) << "no wave output at " << wavePath;
    const std::vector<double> preview = SegmentPitches(recording, 0, playbackStart, std::size(kMelody) + 1);
    const std::vector<double> playback =
        SegmentPitches(recording, playbackStart, recording.samples.size(), std::size(kMelody));
    ExpectMelodyPitches(preview, "preview");
    ExpectMelodyPitches(playback, "playback");
    if (!preview.empty() && !playback.empty()) {
        EXPECT_NEAR(playback[0] / preview[0], 1.0, 0.01) << "playback at the previewed pitch";
    }
}

// The analysis itself, on a synthetic ramp: the pitch and the silences it must find in the real mix.
TEST(EditorEndToEnd, SoundAnalysisFindsNotesAndTheirPitch) {
    Recording recording;
    recording.sampleRate = 44100;
    const double frequencies[] = {344.5, 434.1, 868.2};
    for (double frequency : frequencies) {
        for (int i = 0; i < 8820; ++i) {
            const double phase = std::fmod(i * frequency / 44100.0, 1.0);
            recording.samples.push_back(static_cast<float>(0.5 * (2 * phase - 1) * (1.0 - i / 8820.0)));
        }
        recording.samples.insert(recording.samples.end(), 4410, 0.0f);
    }
    const std::vector<Segment> segments = FindSoundSegments(recording, 0, 0.005, 0.1, 0.03);
    ASSERT_EQ(segments.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Segment& s = segments[i];
        EXPECT_NEAR(EstimatePitch(recording, s.begin, s.begin + (s.end - s.begin) * 2 / 3), frequencies[i],
                    0.002 * frequencies[i]);
    }
}
