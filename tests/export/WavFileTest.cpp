// WAV encoding and the render's length rules: header fields of both sample formats, rounding and limiting,
// the tick frames, a song's loop length, and the file F3 writes for a song name.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/export/SongRender.h"
#include "app/export/WavExport.h"
#include "app/export/WavFile.h"
#include "platform/Paths.h"
#include "tests/export/FakeMixdown.h"
#include "tests/platform/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Reads four bytes at `at` as a little-endian value, starting from the highest byte and shifting
// it up, so bytes 10 00 00 00 give 16.
uint32_t U32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}
// Two bytes at `at`, little-endian: the second byte is the high one.
uint16_t U16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}
// The same two bytes read as a signed 16-bit sample, so 00 80 gives -32768.
int16_t Pcm(const std::string& bytes, size_t at) { return static_cast<int16_t>(U16(bytes, at)); }

TEST(WavFile, SixteenBitFileHasThePcmHeaderAndRoundedLimitedSamples) {
    // Three frames: the values and what 16 bits make of them.
    const std::vector<float> stereo = {0.0f, 0.5f, 1.0f, -1.0f, 1.5f, -1.5f};
    const std::string bytes = EncodeWav(stereo, 48000, WavSampleFormat::Pcm16);
    // Three stereo frames of two 2-byte samples make the 12 data bytes after the 44-byte header.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(bytes, 16), 16u);
    EXPECT_EQ(U16(bytes, 20), 1);  // PCM
    EXPECT_EQ(U16(bytes, 22), 2);  // stereo
    EXPECT_EQ(U32(bytes, 24), 48000u);
    // Bytes per second: 4 bytes per frame, the block size checked next.
    EXPECT_EQ(U32(bytes, 28), 48000u * 4);
    EXPECT_EQ(U16(bytes, 32), 4);
    EXPECT_EQ(U16(bytes, 34), 16);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(U32(bytes, 40), 12u);
    // These values fit scaling by 32767, rounding, then limiting to the 16-bit range: 0.5 gives
    // 16383.5, rounded to 16384; -1.0 gives -32767, while 1.5 and -1.5 fall outside and are
    // limited to 32767 and -32768.
    const int16_t expected[] = {0, 16384, 32767, -32767, 32767, -32768};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Pcm(bytes, 44 + 2 * i), expected[i]) << "sample " << i;
}

TEST(WavFile, FloatFileHasFormatThreeAFactChunkAndTheSamplesUnchanged) {
    const std::vector<float> stereo = {0.25f, -1.75f, 1e-7f, 0.0f};
    const std::string bytes = EncodeWav(stereo, 44100, WavSampleFormat::Float32);
    // 12 bytes of RIFF header, an 8-byte fmt chunk header with 18 bytes of format, a 12-byte fact
    // chunk, the 8-byte data header and four 4-byte floats.
    ASSERT_EQ(bytes.size(), 12u + 26u + 12u + 8u + 16u);
    EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(12, 4), "fmt ");
    EXPECT_EQ(U32(bytes, 16), 18u);
    EXPECT_EQ(U16(bytes, 20), 3);  // IEEE float
    EXPECT_EQ(U16(bytes, 22), 2);
    EXPECT_EQ(U32(bytes, 24), 44100u);
    EXPECT_EQ(U32(bytes, 28), 44100u * 8);
    EXPECT_EQ(U16(bytes, 32), 8);
    EXPECT_EQ(U16(bytes, 34), 32);
    EXPECT_EQ(U16(bytes, 36), 0);  // no extension bytes
    EXPECT_EQ(bytes.substr(38, 4), "fact");
    EXPECT_EQ(U32(bytes, 42), 4u);
    EXPECT_EQ(U32(bytes, 46), 2u);  // frames
    EXPECT_EQ(bytes.substr(50, 4), "data");
    EXPECT_EQ(U32(bytes, 54), 16u);
    // Compared bit for bit, so -1.75 and 1e-7 must pass through with neither limiting nor
    // rounding.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(U32(bytes, 58 + 4 * i), std::bit_cast<uint32_t>(stereo[i]));
}

TEST(WavFile, LevelsCountOnlySamplesAboveFullScale) {
    // Only 1.0001 and -2.0 lie beyond magnitude 1; exactly 1.0 and -1.0 are not counted.
    EXPECT_EQ(CountOverFullScale({0.5f, 1.0f, -1.0f, 1.0001f, -2.0f, 0.0f}), 2);
    EXPECT_EQ(CountOverFullScale({}), 0);
    EXPECT_FLOAT_EQ(PeakLevel({0.5f, -0.75f, 0.25f}), 0.75f);
    EXPECT_FLOAT_EQ(PeakLevel({}), 0.0f);
}

TEST(SongRenderTiming, TickStartFramesFollowTheTickFormula) {
    struct Case {
        int64_t tick;
        int rate;
        int64_t frame;
    };
    // Every case fits floor(tick × rate / 51): tick 2 at 44100 gives 88200 / 51 = 1729.4, floored
    // to 1729, and tick 51 lands on exactly one second.
    const Case cases[] = {{0, 44100, 0},
                          {1, 44100, 864},
                          {2, 44100, 1729},
                          {51, 44100, 44100},
                          {1, 48000, 941},
                          {51, 48000, 48000},
                          {1000000, 44100, 864705882},
                          {1, 22050, 432}};
    for (const Case& c : cases) EXPECT_EQ(TickStartFrame(c.tick, c.rate), c.frame) << c.tick << " @ " << c.rate;
}

TEST(SongRenderTiming, ALoopLastsUntilTheSongComesBackToItsStart) {
    auto song = std::make_unique<Song>();
    ResetSong(*song);
    EXPECT_EQ(SongLoopTicks(*song), 32 * 4);  // the new song: one position at speed 4
    song->songLengthRows = 3 * kRowsPerPattern;
    song->speed = 16;
    EXPECT_EQ(SongLoopTicks(*song), 3 * 32 * 16);
    // A pattern break on row 4 of pattern 0 (played at positions 0 and 2) cuts both passes short.
    Column(*song, ColumnKind::Note, 2)[CellIndex(0, 4)] = u'-';
    song->orderList[1] = 1;
    // Positions 0 and 2 each play rows 0 to 4 of pattern 0, the break row included, and position 1
    // plays all 32 rows of pattern 1: 42 rows at speed 16.
    EXPECT_EQ(SongLoopTicks(*song), (5 + 32 + 5) * 16);
    // A break on every row of the only position: one row per loop.
    ResetSong(*song);
    for (int row = 0; row < kRowsPerPattern; ++row) Column(*song, ColumnKind::Note, 1)[CellIndex(0, row)] = u'-';
    song->speed = 1;
    EXPECT_EQ(SongLoopTicks(*song), 1);
}

TEST(SongRenderTiming, RenderHasTheLoopsThenStopsAtTheFirstSilentTailTick) {
    auto song = std::make_unique<Song>();
    ResetSong(*song);
    FakeMixdownFactory factory;
    // The fake renders level 0, so the first tail tick is already silent and the render ends right
    // after three loops of 128 ticks.
    std::optional<RenderedSong> silent = RenderSong(*song, {.sampleRate = 48000, .loops = 3}, factory);
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->songTicks, 3 * 128);
    EXPECT_EQ(silent->tailTicks, 0);
    EXPECT_EQ(silent->Frames(), TickStartFrame(3 * 128, 48000));

    // A sound that never dies away is cut after the longest tail, fading out over its last frames.
    factory.level = 0.5f;
    // The expected frames show the default options: 44100 frames per second and one loop of 128
    // ticks.
    std::optional<RenderedSong> ringing = RenderSong(*song, {}, factory);
    ASSERT_TRUE(ringing);
    const int64_t tailTicks = static_cast<int64_t>(kMaxTailSeconds * kUpdatesPerSecond);
    // Level 0.5 never falls silent, so the tail runs to its limit.
    EXPECT_EQ(ringing->tailTicks, tailTicks);
    EXPECT_EQ(ringing->Frames(), TickStartFrame(128 + tailTicks, 44100));
    EXPECT_FLOAT_EQ(ringing->stereo.front(), 0.5f);
    EXPECT_FLOAT_EQ(ringing->stereo.back(), 0.0f);
    // The interleaved index where the last kTailCutSeconds begin; the left sample one frame before
    // it is still the full 0.5.
    const size_t cutStart = ringing->stereo.size() - 2 * static_cast<size_t>(kTailCutSeconds * 44100);
    EXPECT_FLOAT_EQ(ringing->stereo[cutStart - 2], 0.5f);
    // 2205 frames into the cut, 0.05 s at 44100, the left sample must already have fallen to about
    // half of 0.5.
    EXPECT_LT(ringing->stereo[cutStart + 2 * 2205], 0.26f);

    // --fade: a linear ramp down to silence over the last seconds.
    std::optional<RenderedSong> faded = RenderSong(*song, {.loops = 3, .fadeSeconds = 10}, factory);
    ASSERT_TRUE(faded);
    const size_t frames = static_cast<size_t>(faded->Frames());
    // Ten seconds at 44100 is 441000 frames, so the fade starts that many frames before the end.
    const size_t fadeStart = frames - 441000;
    EXPECT_FLOAT_EQ(faded->stereo[2 * (fadeStart - 1)], 0.5f);
    // Halfway into the fade a linear ramp from 0.5 has reached 0.25; index 2 × frame is that
    // frame's left sample.
    EXPECT_NEAR(faded->stereo[2 * (fadeStart + 220500)], 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(faded->stereo.back(), 0.0f);

    factory.refuse = true;
    EXPECT_FALSE(RenderSong(*song, {}, factory));
}

TEST(SongRenderTiming, AStopRequestEndsTheRenderWithNothing) {
    auto song = std::make_unique<Song>();
    ResetSong(*song);
    FakeMixdownFactory factory;
    std::stop_source stop;
    int64_t lastDone = -1;
    std::optional<RenderedSong> rendered = RenderSong(
        *song, {.loops = 100}, factory,
        [&](int64_t done, int64_t total) {
            // One hundred loops of the 128-tick song.
            EXPECT_EQ(total, 100 * 128);
            EXPECT_GT(done, lastDone);
            lastDone = done;
            if (done >= 1000) stop.request_stop();
        },
        stop.get_token());
    EXPECT_FALSE(rendered);
    // The stop requested at 1000 ticks must end the render within 200 more ticks.
    EXPECT_LT(lastDone, 1200);
}

class WavExportTargetTest : public FileTest {};

TEST_P(WavExportTargetTest, TheSongNameWithoutDatNamesTheFileInTheSongsFolder) {
    const std::string songs = (folder() / "data" / "songs").native() + "/";
    struct Case {
        const char16_t* name;
        const char* file;  // "" when refused
    };
    // One trailing .dat goes, in any letter case, subfolders stay, an empty name becomes untitled,
    // and names leading outside, absolute ones, or with nothing before .dat are refused.
    const Case cases[] = {
        {u"", "untitled.wav"},
        {u"tune.dat", "tune.wav"},
        {u"tune", "tune.wav"},
        {u"a.dat.dat", "a.dat.wav"},
        {u"drafts/x.dat", "drafts/x.wav"},
        {u"tune.DAT", "tune.wav"},
        {u"../x.dat", ""},
        {u"/etc/x.dat", ""},
        {u"sub/.dat", ""},
        {u".dat", ""},
    };
    for (const Case& c : cases) {
        const std::optional<String> target = WavExportTarget(c.name, {});
        if (*c.file == 0) {
            EXPECT_FALSE(target) << EncodeUtf8(c.name);
        } else {
            EXPECT_EQ(target, ProgramPath(songs + c.file)) << EncodeUtf8(c.name);
        }
    }
}
// The WAV lands beside the file the song was loaded from, and never outside the songs folder through a link
// that F11 would refuse.
TEST_P(WavExportTargetTest, BesideTheLoadedFileAndNeverThroughALinkOutOfTheSongsFolder) {
    const fs::path songs = folder() / "data" / "songs";
    fs::create_directories(songs / "sub");
    fs::create_directories(folder() / "elsewhere");
    // The link songs/out leads to elsewhere, so a name under out/ resolves outside the songs
    // folder.
    fs::create_directory_symlink(folder() / "elsewhere", songs / "out");
    const String loadedPath = ProgramPath(folder() / "elsewhere" / "plain.dat");
    // The song name matches the loaded file's name, so the WAV goes beside that file even outside
    // the songs folder.
    EXPECT_EQ(WavExportTarget(u"plain.dat", {u"plain.dat", loadedPath}),
              ProgramPath(folder() / "elsewhere" / "plain.wav"));
    // A renamed song no longer matches the loaded file and falls back to the songs folder.
    EXPECT_EQ(WavExportTarget(u"renamed.dat", {u"plain.dat", loadedPath}), ProgramPath(songs / "renamed.wav"));
    EXPECT_EQ(WavExportTarget(u"sub/x.dat", {u"sub/x.dat", ProgramPath(songs / "sub" / "x.dat")}),
              ProgramPath(songs / "sub" / "x.wav"));
    EXPECT_FALSE(WavExportTarget(u"out/x.dat", {})) << "F11 refuses this name: so does F3";
}
INSTANTIATE_TEST_SUITE_P(Locales, WavExportTargetTest, ::testing::Values("C"));

}  // namespace
