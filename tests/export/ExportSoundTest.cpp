// The offline renderer through the real OpenAL Soft mixer: repeatable to the byte, ticks on their exact
// frames at any rate, notes at their pitches, note-offs and pattern breaks on their ticks, and a render on a
// thread of its own that leaves the process's own OpenAL output exactly as it would be without it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/core/Player.h"
#include "app/core/Transport.h"
#include "app/engine/Sequencer.h"
#include "app/engine/TickedStream.h"
#include "app/engine/WaveSet.h"
#include "app/export/SongRender.h"
#include "app/export/WavExport.h"
#include "devices/al/AlLoopback.h"
#include "platform/Paths.h"
#include "tests/platform/FileTestSupport.h"
#include "tests/sound/SoundAnalysis.h"
#include "tools/songs/DemoSong.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSpeed = 6;
constexpr int kShortInstrument = 1;  // triangle, gone after 4 ticks at volume 4
constexpr int kLongInstrument = 2;   // triangle, rings for 100 ticks at volume 8
constexpr int kBreakRow = 15;        // pattern 0 ends after this row
constexpr int kLongRow = 20;         // pattern 1: the long note
constexpr int kNoteOffRow = 22;      // pattern 1: "<" stops it
constexpr int kResumeRow = 24;       // pattern 1: short notes again from here

// Semitones above the first note of the note on row `row` of pattern `pattern`: a scale up and down.
int SemitoneOf(int pattern, int row) {
    constexpr int kSteps[] = {0, 2, 4, 5, 7, 9, 11, 12, 11, 9, 7, 5, 4, 2};
    return kSteps[(pattern * 32 + row) % 14];
}

void PutCell(Song& song, int pattern, int row, char16_t note, char16_t volume, char16_t instrument, char16_t octave) {
    const int cell = CellIndex(pattern, row);
    Column(song, ColumnKind::Note, 1)[cell] = note;
    Column(song, ColumnKind::Volume, 1)[cell] = volume;
    Column(song, ColumnKind::Instrument, 1)[cell] = instrument;
    Column(song, ColumnKind::Octave, 1)[cell] = octave;
}

// One short note per row on channel 1: pattern 0 rows 0..15 with a pattern break ("-" on channel 3) on row
// 15, then pattern 1 rows 0..31, where row 20 holds a long note, row 22 its note-off and rows 21, 23 nothing.
std::unique_ptr<Song> ScriptedSong() {
    auto song = std::make_unique<Song>();
    ResetSong(*song);
    for (int instrument : {kShortInstrument, kLongInstrument}) {
        InstrumentValue(*song, instrument, InstrumentField::WAV) = 4;
    }
    InstrumentValue(*song, kShortInstrument, InstrumentField::ENV) = 1;
    InstrumentValue(*song, kLongInstrument, InstrumentField::ENV) = 10;
    for (int row = 0; row <= kBreakRow; ++row) {
        PutCell(*song, 0, row, kNoteChars[static_cast<size_t>(SemitoneOf(0, row))], u'4', u'1', u'1');
    }
    Column(*song, ColumnKind::Note, 3)[CellIndex(0, kBreakRow)] = u'-';
    for (int row = 0; row < kRowsPerPattern; ++row) {
        if (row > kLongRow && row < kResumeRow && row != kNoteOffRow) continue;
        if (row == kNoteOffRow) {
            PutCell(*song, 1, row, u'<', u'0', u'0', u'0');
        } else if (row == kLongRow) {
            PutCell(*song, 1, row, kNoteChars[0], u'8', u'2', u'1');
        } else {
            PutCell(*song, 1, row, kNoteChars[static_cast<size_t>(SemitoneOf(1, row))], u'4', u'1', u'1');
        }
    }
    song->orderList[0] = 0;
    song->orderList[1] = 1;
    song->songLengthRows = 2 * kRowsPerPattern;
    song->speed = kSpeed;
    return song;
}

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "vonq-sound-XXXXXX").native();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The rows played, in order, as (pattern, row), with the tick each starts on.
struct PlayedRow {
    int pattern;
    int row;
    int64_t tick;
};
std::vector<PlayedRow> ScriptedRows() {
    std::vector<PlayedRow> rows;
    int64_t tick = 0;
    for (int row = 0; row <= kBreakRow; ++row, tick += kSpeed) rows.push_back({0, row, tick});
    for (int row = 0; row < kRowsPerPattern; ++row, tick += kSpeed) rows.push_back({1, row, tick});
    return rows;
}

bool HasShortNote(const PlayedRow& r) { return r.pattern == 0 || r.row < kLongRow || r.row >= kResumeRow; }

// Frames where sound starts after at least `quiet` silent frames.
std::vector<int64_t> Onsets(const std::vector<float>& left, size_t quiet = 200) {
    std::vector<int64_t> onsets;
    size_t silentRun = quiet;
    for (size_t f = 0; f < left.size(); ++f) {
        if (std::fabs(left[f]) > 1e-3f) {
            if (silentRun >= quiet) onsets.push_back(static_cast<int64_t>(f));
            silentRun = 0;
        } else if (std::fabs(left[f]) < 1e-4f) {
            ++silentRun;
        }
    }
    return onsets;
}

class ExportSound : public ::testing::Test {
protected:
    void SetUp() override { OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR)); }
    void TearDown() override { OverrideApplicationDirectory(String()); }

    RenderedSong Render(const Song& song, RenderSettings settings = {}) {
        std::optional<RenderedSong> rendered = RenderSong(song, settings, factory);
        EXPECT_TRUE(rendered.has_value()) << "no loopback device at " << settings.sampleRate << " Hz";
        return rendered ? std::move(*rendered) : RenderedSong{};
    }

    AlMixdownFactory factory;
};

TEST_F(ExportSound, EveryNoteStartsOnTheFrameOfItsTickAtEveryRate) {
    const auto song = ScriptedSong();
    for (int rate : {44100, 48000, 22050}) {
        SCOPED_TRACE(rate);
        const RenderedSong rendered = Render(*song, {.sampleRate = rate});
        ASSERT_EQ(rendered.songTicks, (kBreakRow + 1 + kRowsPerPattern) * kSpeed);
        EXPECT_EQ(rendered.sampleRate, rate);
        const std::vector<int64_t> onsets = Onsets(LeftOf(rendered.stereo));
        std::vector<int64_t> expected;
        for (const PlayedRow& r : ScriptedRows()) {
            if (HasShortNote(r) || r.row == kLongRow) expected.push_back(TickStartFrame(r.tick, rate));
        }
        ASSERT_EQ(onsets.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_GE(onsets[i], expected[i]) << "note " << i;
            EXPECT_LE(onsets[i], expected[i] + 3) << "note " << i;
        }
    }
}

// A sound callback asks for blocks of the device's size, which end anywhere in a tick: streamed in blocks of
// any size, from playback's start as F1 starts it, the song is its render, frame for frame.
TEST_F(ExportSound, StreamedInBlocksOfAnySizeTheSongIsItsRender) {
    const auto song = ScriptedSong();
    const RenderedSong rendered = Render(*song);
    const int64_t songFrames = TickStartFrame(rendered.songTicks, rendered.sampleRate);
    ASSERT_GT(songFrames, 0);
    for (int block : {1024, 441, 37, 4410, 865}) {
        SCOPED_TRACE(block);
        std::unique_ptr<MixdownDevice> device = factory.Open(rendered.sampleRate);
        ASSERT_TRUE(device);
        AudioDevice& audio = device->Audio();
        std::vector<float> streamed(2 * static_cast<size_t>(songFrames));
        {
            WaveSet waves;  // released before the device closes
            LoadWaveSet(waves, audio);
            auto player = std::make_unique<Player>();
            Transport transport;
            transport.mode = TransportMode::Playing;
            StopAllVoices(audio);
            while (transport.tick < song->speed) PlayerTick(*player, transport, *song, waves, audio);
            TickedStream stream(*device);
            const auto tick = [&] { PlayerTick(*player, transport, *song, waves, audio); };
            for (int64_t at = 0; at < songFrames; at += block) {
                const int frames = static_cast<int>(std::min<int64_t>(block, songFrames - at));
                stream.Render(frames, streamed.data() + 2 * at, tick);
            }
            EXPECT_EQ(stream.TicksRun(), rendered.songTicks);
            StopAllVoices(audio);
        }
        const auto [mine, theirs] = std::mismatch(streamed.begin(), streamed.end(), rendered.stereo.begin());
        EXPECT_EQ(mine, streamed.end()) << "first difference at frame " << (mine - streamed.begin()) / 2;
    }
}

// Without its data folder, or with a wave file damaged, a render would be silent or quiet where the song has
// sound: it is refused, naming the wave, and no file is written.
TEST_F(ExportSound, AMissingOrDamagedWaveRefusesTheRender) {
    const auto song = ScriptedSong();
    const TempFolder empty;
    OverrideApplicationDirectory(WidenLatin1(empty.path().string()));
    std::optional<RenderedSong> rendered = RenderSong(*song, {}, factory);
    ASSERT_TRUE(rendered.has_value());
    EXPECT_EQ(rendered->missingWave, std::optional<String>(u"ramp_64.wav"));
    EXPECT_EQ(rendered->Frames(), 0);

    // The data folder with every wave, one of them cut short: it no longer decodes.
    const TempFolder damaged;
    fs::copy(fs::path(TRACKER_RUN_DIR) / "data", damaged.path() / "data", fs::copy_options::recursive);
    fs::resize_file(damaged.path() / "data" / "tri_64.wav", 20);
    OverrideApplicationDirectory(WidenLatin1(damaged.path().string()));
    const ExportReport report =
        ExportWav(*song, {}, WavSampleFormat::Pcm16, factory, WidenLatin1((damaged.path() / "out.wav").string()));
    EXPECT_EQ(report.outcome, ExportOutcome::WaveMissing);
    EXPECT_EQ(report.missingWave, u"tri_64.wav");
    EXPECT_FALSE(fs::exists(damaged.path() / "out.wav"));
}

TEST_F(ExportSound, NotesHaveThePitchRatiosWritten) {
    const auto song = ScriptedSong();
    const RenderedSong rendered = Render(*song);
    const std::vector<float> left = LeftOf(rendered.stereo);
    // Middle C an octave down (octave digit 1): 130.81 Hz for the first note of the scale.
    constexpr double kFirstHz = 261.63 / 2;
    for (const PlayedRow& r : ScriptedRows()) {
        if (!HasShortNote(r) || r.row % 3 != 0) continue;
        const size_t from = static_cast<size_t>(TickStartFrame(r.tick, rendered.sampleRate));
        const size_t to = static_cast<size_t>(TickStartFrame(r.tick + 4, rendered.sampleRate));
        const std::vector<float> note(left.begin() + static_cast<long>(from), left.begin() + static_cast<long>(to));
        const double expected = kFirstHz * std::pow(2.0, SemitoneOf(r.pattern, r.row) / 12.0);
        const double found = PeakFrequency(note, rendered.sampleRate, expected * 0.94, expected * 1.06, 0.1);
        EXPECT_NEAR(found / expected, 1.0, 0.005) << "pattern " << r.pattern << " row " << r.row;
    }
}

TEST_F(ExportSound, NoteOffStopsTheNoteOnItsTickAndThePatternBreakMovesOnAfterItsRow) {
    const auto song = ScriptedSong();
    const RenderedSong rendered = Render(*song);
    const std::vector<float> left = LeftOf(rendered.stereo);
    const int64_t patternOneStart = (kBreakRow + 1) * kSpeed;  // the row after the break is pattern 1's row 0
    const int64_t noteOff = TickStartFrame(patternOneStart + kNoteOffRow * kSpeed, rendered.sampleRate);
    const int64_t resume = TickStartFrame(patternOneStart + kResumeRow * kSpeed, rendered.sampleRate);
    // The long note still sounds in the frames before the note-off, and nothing from just after it until the
    // next note.
    EXPECT_GT(Rms(left, static_cast<size_t>(noteOff - 400), static_cast<size_t>(noteOff)), 0.05);
    EXPECT_LT(Peak(left, static_cast<size_t>(noteOff + 3), static_cast<size_t>(resume)), 1e-4);
    // The loop is pattern 0 up to the break and all of pattern 1; the song ends silent, so no tail follows.
    EXPECT_EQ(rendered.tailTicks, 0);
    EXPECT_EQ(rendered.Frames(), TickStartFrame(rendered.songTicks, rendered.sampleRate));
}

TEST_F(ExportSound, TheSameSongRendersToTheSameBytesAndTheSameLengthAtEveryRate) {
    auto demo = std::make_unique<Song>();
    ResetSong(*demo);
    ComposeDemoSong(*demo);
    const RenderedSong first = Render(*demo);
    const RenderedSong second = Render(*demo);
    EXPECT_EQ(EncodeWav(first.stereo, first.sampleRate, WavSampleFormat::Pcm16),
              EncodeWav(second.stereo, second.sampleRate, WavSampleFormat::Pcm16));
    EXPECT_EQ(first.stereo, second.stereo);
    // One loop of the demo: 6 positions of 32 rows at speed 6, and every bar heard.
    EXPECT_EQ(first.songTicks, 6 * 32 * 6);
    EXPECT_GT(Rms(LeftOf(first.stereo)), 0.1);

    const RenderedSong at48 = Render(*demo, {.sampleRate = 48000});
    const double seconds44 = static_cast<double>(first.Frames()) / 44100;
    const double seconds48 = static_cast<double>(at48.Frames()) / 48000;
    EXPECT_NEAR(seconds44, seconds48, 1.0 / kUpdatesPerSecond);
    EXPECT_EQ(at48.songTicks, first.songTicks);
}

TEST_F(ExportSound, LoopsRepeatTheSongAndTheFadeEndsInSilence) {
    const auto song = ScriptedSong();
    const RenderedSong once = Render(*song);
    const RenderedSong twice = Render(*song, {.loops = 2, .fadeSeconds = 2.0});
    ASSERT_EQ(twice.songTicks, 2 * once.songTicks);
    // The second pass starts as the first did: the sequencer came back to row 0 of position 0.
    const std::vector<float> left = LeftOf(twice.stereo);
    const std::vector<int64_t> onsets = Onsets(left);
    const int64_t second = TickStartFrame(once.songTicks, 44100);
    EXPECT_NE(std::find_if(onsets.begin(), onsets.end(), [&](int64_t f) { return f >= second && f <= second + 3; }),
              onsets.end());
    // Faded: the last half second is far quieter than the same notes a loop earlier.
    const size_t end = left.size();
    const size_t half = 22050;
    EXPECT_LT(Peak(left, end - half / 4, end),
              0.5 * Peak(left, end - half - static_cast<size_t>(second), end - static_cast<size_t>(second)) + 1e-6);
    EXPECT_LT(std::fabs(left.back()), 1e-3);
}

// A note left ringing when the song wraps is rendered on as a tail until it dies away, at most a few seconds.
TEST_F(ExportSound, ARingingNoteIsRenderedOnAsItsTail) {
    auto song = std::make_unique<Song>();
    ResetSong(*song);
    InstrumentValue(*song, 1, InstrumentField::WAV) = 4;
    InstrumentValue(*song, 1, InstrumentField::ENV) = 2;  // 0.05 per tick: a level of 1.0 lasts 20 ticks
    PutCell(*song, 0, 31, kNoteChars[0], u'8', u'1', u'1');
    song->speed = 1;
    const RenderedSong rendered = Render(*song);
    EXPECT_EQ(rendered.songTicks, 32);
    EXPECT_GE(rendered.tailTicks, 17);
    EXPECT_LE(rendered.tailTicks, 21);
    const std::vector<float> left = LeftOf(rendered.stereo);
    EXPECT_GT(Rms(left, left.size() - 2000, left.size() - 1000), 0.001);
}

// The file is written while the song is rendered, a second time, with the fades at its end applied as it
// goes: byte for byte the encoding of the render held in memory, whatever the loops, the fade, a tail cut
// short (a note that rings for ever: ENV 255) and the sample format.
TEST_F(ExportSound, TheStreamedFileIsTheRenderEncodedByteForByte) {
    auto demo = std::make_unique<Song>();
    ResetSong(*demo);
    ComposeDemoSong(*demo);
    auto ringing = std::make_unique<Song>();
    ResetSong(*ringing);
    InstrumentValue(*ringing, 1, InstrumentField::WAV) = 4;
    InstrumentValue(*ringing, 1, InstrumentField::ENV) = 255;
    PutCell(*ringing, 0, 31, kNoteChars[0], u'8', u'1', u'1');
    struct Case {
        const Song* song;
        RenderSettings settings;
        WavSampleFormat format;
    };
    const Case cases[] = {
        {demo.get(), {.sampleRate = 44100, .loops = 2, .fadeSeconds = 1.5}, WavSampleFormat::Pcm16},
        {ringing.get(), {}, WavSampleFormat::Pcm16},
        {ringing.get(), {.sampleRate = 48000, .loops = 1, .fadeSeconds = 6}, WavSampleFormat::Float32},
    };
    const TempFolder out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.fadeSeconds);
        const RenderedSong held = Render(*c.song, c.settings);
        const fs::path file = out.path() / "song.wav";
        const ExportReport report = ExportWav(*c.song, c.settings, c.format, factory, WidenLatin1(file.string()));
        ASSERT_EQ(report.outcome, ExportOutcome::Written);
        EXPECT_TRUE(ReadBytes(file) == EncodeWav(held.stereo, held.sampleRate, c.format));
        EXPECT_EQ(report.peak, PeakLevel(held.stereo));
        EXPECT_EQ(report.clipped, CountOverFullScale(held.stereo));
    }
}

// The live output runs on the process's OpenAL context; an export on another thread, with its own context,
// changes no sample of it.
TEST_F(ExportSound, AnExportOnAnotherThreadLeavesTheLiveOutputUnchanged) {
    auto demo = std::make_unique<Song>();
    ResetSong(*demo);
    ComposeDemoSong(*demo);
    auto playLive = [&demo](const std::function<void()>& during) {
        AlLoopbackRenderer live(kDefaultSampleRate);  // the process-wide context, as the program's own output has it
        std::vector<float> out;
        {
            WaveSet waves;
            LoadWaveSet(waves, *live.Audio());
            auto player = std::make_unique<Player>();
            Transport transport;
            transport.mode = TransportMode::Playing;
            for (int tick = 0; tick < 600; ++tick) {
                if (tick == 20) during();
                PlayerTick(*player, transport, *demo, waves, *live.Audio());
                live.RenderAppending(static_cast<int>(FramesOfTick(tick, kDefaultSampleRate)), out);
            }
            StopAllVoices(*live.Audio());
        }
        return out;
    };
    const std::vector<float> alone = playLive([] {});
    std::vector<float> rendered;
    std::jthread exporter;
    const std::vector<float> beside = playLive([&] {
        exporter = std::jthread([&] {
            std::optional<RenderedSong> song = RenderSong(*demo, {.loops = 2}, factory);
            if (song) rendered = std::move(song->stereo);
        });
    });
    exporter.join();
    EXPECT_EQ(alone, beside);
    EXPECT_EQ(rendered, Render(*demo, {.loops = 2}).stereo);
}

TEST_F(ExportSound, ExportWavWritesTheFileOnlyWhenComplete) {
    std::string pattern = (fs::temp_directory_path() / "vonq-export-XXXXXX").native();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const auto song = ScriptedSong();
    const ExportReport written = ExportWav(*song, {}, WavSampleFormat::Float32, factory, ProgramPath(folder / "a.wav"));
    EXPECT_EQ(written.outcome, ExportOutcome::Written);
    EXPECT_NEAR(written.seconds, 288.0 / 51, 1.0 / 44100);
    EXPECT_GT(written.peak, 0.1f);
    EXPECT_EQ(written.clipped, 0);
    const RenderedSong rendered = Render(*song);
    EXPECT_EQ(ReadBytes(folder / "a.wav"), EncodeWav(rendered.stereo, 44100, WavSampleFormat::Float32));

    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(
        ExportWav(*song, {}, WavSampleFormat::Pcm16, factory, ProgramPath(folder / "b.wav"), nullptr, stop.get_token())
            .outcome,
        ExportOutcome::Stopped);
    EXPECT_EQ(ExportWav(*song, {}, WavSampleFormat::Pcm16, factory, ProgramPath(folder / "none" / "c.wav")).outcome,
              ExportOutcome::WriteFailed);
    EXPECT_EQ(
        ExportWav(*song, {.sampleRate = 1}, WavSampleFormat::Pcm16, factory, ProgramPath(folder / "d.wav")).outcome,
        ExportOutcome::NoDevice);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a.wav"});
    fs::remove_all(folder);
}

}  // namespace
