// The live sound on a clock the test drives: the tracker's Updates and the sound's blocks take turns on one
// thread, in the order a real output would interleave them, and the blocks are mixed by the real OpenAL Soft
// loopback mixer. What is heard must not depend on how the blocks fall, notes must start on their ticks'
// frames, an edit made while playing must be heard from the next tick on, and a previewed note must sound in
// the first block after its Update.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/engine/LiveSound.h"
#include "devices/al/AlLoopback.h"
#include "platform/Paths.h"
#include "tests/fakes/AppFixture.h"
#include "tests/fakes/FakeSoundOutput.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSpeed = 2;

// The first frame of each sound that follows at least `gap` silent frames.
std::vector<int64_t> Onsets(const std::vector<float>& left, int64_t gap = 2000) {
    std::vector<int64_t> onsets;
    int64_t silent = gap;
    for (size_t f = 0; f < left.size(); ++f) {
        if (std::fabs(left[f]) > 1e-4f) {
            if (silent >= gap) onsets.push_back(static_cast<int64_t>(f));
            silent = 0;
        } else {
            ++silent;
        }
    }
    return onsets;
}

}  // namespace

class LiveSoundTest : public AppTest {
protected:
    void SetUp() override { OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR)); }
    void TearDown() override {
        Close();
        OverrideApplicationDirectory(String());
    }
    LiveSound* TestSound() override { return sound_.get(); }
    const SoundOutput* TestSoundOutput() override { return &output_; }

    // A new tracker over a new mixer and live sound, its waves loaded and its song the short-note song:
    // instrument 1 with ENV 1 (silent after ten ticks), speed 2, one note on channel 1 at each of `rows`.
    void Open(const std::vector<int>& rows) {
        Close();
        mixer_ = factory_.Open(kRate);
        ASSERT_NE(mixer_, nullptr) << "no OpenAL loopback device";
        sound_ = std::make_unique<LiveSound>(*mixer_);
        RunCreate();
        ASSERT_NE(state().waves.triWave, nullptr);
        song().speed = kSpeed;
        InstrumentValue(song(), 1, InstrumentField::WAV) = 6;
        InstrumentValue(song(), 1, InstrumentField::ENV) = 1;
        for (int row : rows) PutNote(row, u'y');
        frames_.clear();
        framesRendered_ = 0;
        nextUpdateFrame_ = 0;
        updates_ = 0;
    }
    void Close() {
        ResetApp();  // the tracker's waves are the mixer's buffers: released before it closes
        sound_.reset();
        mixer_.reset();
    }
    void PutNote(int row, char16_t note) {
        Column(song(), ColumnKind::Note, 1)[row] = note;
        Column(song(), ColumnKind::Volume, 1)[row] = u'8';
        Column(song(), ColumnKind::Instrument, 1)[row] = u'1';
        Column(song(), ColumnKind::Octave, 1)[row] = u'2';
    }

    // The sound asks for blocks of `block` frames; before each block, the Updates whose time on the sound's
    // clock has come run (51 a second), as the frame loop would have run them meanwhile.
    void RenderBlock(int block) {
        while (framesRendered_ >= nextUpdateFrame_) {
            RunUpdate();
            ++updates_;
            nextUpdateFrame_ = TickStartFrame(updates_, kRate);
        }
        const size_t at = frames_.size();
        frames_.resize(at + 2 * static_cast<size_t>(block));
        sound_->Render(block, frames_.data() + at);
        framesRendered_ += block;
    }
    // Blocks until `frames` more frames are rendered.
    void RenderFor(int64_t frames, int block) {
        const int64_t until = framesRendered_ + frames;
        while (framesRendered_ < until) RenderBlock(block);
    }
    // Blocks until the next Update has run; returns the first frame of the block rendered right after it,
    // the first one that can hear what the Update did.
    int64_t UntilNextUpdate(int block) {
        const int64_t before = updates_;
        while (updates_ == before) RenderBlock(block);
        return framesRendered_ - block;
    }
    // F1: the frame where playback started.
    int64_t PressF1(int block) {
        Hit(KeyCode::F(1));
        return UntilNextUpdate(block);
    }
    std::vector<float> Left(int64_t from = 0) const {
        std::vector<float> left;
        for (size_t f = static_cast<size_t>(from); 2 * f < frames_.size(); ++f) left.push_back(frames_[2 * f]);
        return left;
    }

    FakeSoundOutput output_{kRate};  // taken away and given back as when a USB device is pulled out
    AlMixdownFactory factory_;
    std::unique_ptr<MixdownDevice> mixer_;
    std::unique_ptr<LiveSound> sound_;
    std::vector<float> frames_;  // every frame the sound rendered, left and right interleaved
    int64_t framesRendered_ = 0;
    int64_t nextUpdateFrame_ = 0;
    int64_t updates_ = 0;
};

// Row r is read by tick (r + 1) × speed of the playback (the first `speed` ticks count up to the first row),
// and its note starts on that tick's first frame, whatever size the output's blocks have. From the frame
// playback started, every block size gives the same samples.
TEST_F(LiveSoundTest, NotesStartOnTheirTicksFramesWhateverTheBlockSize) {
    const std::vector<int> rows = {0, 8, 16, 24};
    std::vector<float> reference;
    for (int block : {1024, 64, 441, 512, 4096}) {
        SCOPED_TRACE(block);
        ASSERT_NO_FATAL_FAILURE(Open(rows));
        RenderFor(3000, block);  // the sound runs a while before playback starts
        const int64_t start = PressF1(block);
        RenderFor(TickStartFrame(27 * kSpeed, kRate), block);
        std::vector<float> heard = Left(start);
        heard.resize(static_cast<size_t>(TickStartFrame(27 * kSpeed, kRate)));

        const std::vector<int64_t> onsets = Onsets(heard);
        ASSERT_EQ(onsets.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const int64_t tickFrame = TickStartFrame((rows[i] + 1) * kSpeed, kRate);
            EXPECT_GE(onsets[i], tickFrame) << "row " << rows[i];
            EXPECT_LE(onsets[i], tickFrame + 1) << "row " << rows[i];
        }
        if (reference.empty()) {
            reference = heard;
        } else {
            EXPECT_EQ(heard, reference);
        }
    }
}

// A note changed while the song plays, in a row not reached yet, is heard when its row comes: the whole
// playback is then the one of the changed song, sample for sample. A change to a row already played changes
// nothing that was heard.
TEST_F(LiveSoundTest, AnEditWhilePlayingIsHeardFromTheNextTickOn) {
    constexpr int kBlock = 512;
    const int64_t length = TickStartFrame(20 * kSpeed, kRate);
    auto play = [&](const std::function<void()>& edit) {
        Open({0, 16});
        const int64_t start = PressF1(kBlock);
        RenderFor(TickStartFrame(6 * kSpeed, kRate), kBlock);  // rows 0..4 have played
        edit();
        RenderFor(length, kBlock);
        std::vector<float> heard = Left(start);
        heard.resize(static_cast<size_t>(length));
        return heard;
    };
    const std::vector<float> unchanged = play([] {});
    const std::vector<float> changed = play([&] { PutNote(16, u'q'); });  // an octave up
    const std::vector<float> changedEarlier = play([&] { PutNote(0, u'q'); });
    ASSERT_NO_FATAL_FAILURE(Open({0}));
    PutNote(16, u'q');
    const int64_t start = PressF1(kBlock);
    RenderFor(length, kBlock);
    std::vector<float> changedFromTheStart = Left(start);
    changedFromTheStart.resize(static_cast<size_t>(length));

    EXPECT_EQ(changed, changedFromTheStart);
    const auto rowSixteen = static_cast<size_t>(TickStartFrame(17 * kSpeed, kRate));
    EXPECT_TRUE(std::equal(changed.begin(), changed.begin() + rowSixteen, unchanged.begin()));
    EXPECT_FALSE(std::equal(changed.begin() + rowSixteen, changed.end(), unchanged.begin() + rowSixteen));
    EXPECT_EQ(changedEarlier, unchanged);
}

// While the tracker is not playing, a typed note is heard from the first frame of the block after the
// Update that took the key; the grid and meters follow the sound's position while it plays.
TEST_F(LiveSoundTest, ATypedNoteSoundsInTheNextBlockAndTheGridFollowsTheSound) {
    constexpr int kBlock = 256;
    ASSERT_NO_FATAL_FAILURE(Open({}));
    RenderFor(2000, kBlock);
    Hit(KeyCode::kSpace);  // Editing
    UntilNextUpdate(kBlock);
    input.TypedChar(u'y');
    const int64_t keyBlock = UntilNextUpdate(kBlock);
    RenderFor(2000, kBlock);
    const std::vector<int64_t> onsets = Onsets(Left());
    ASSERT_EQ(onsets.size(), 1u);
    EXPECT_GE(onsets[0], keyBlock);
    EXPECT_LE(onsets[0], keyBlock + 1);  // the wave may start on a zero sample

    ASSERT_NO_FATAL_FAILURE(Open({0, 8}));
    PressF1(kBlock);
    RenderFor(TickStartFrame(10 * kSpeed, kRate) + 100, kBlock);
    RunUpdate();  // brings the sound's position in
    // Ticks 0..19 ran (plus those of the block in progress): rows 0..8 have been read.
    EXPECT_EQ(transport().position, 0);
    EXPECT_GE(transport().playRow, 9);
    EXPECT_LE(transport().playRow, 10);
    EXPECT_EQ(transport().statusText, u"Playing...");
}

// The output going away while the song plays stops playback with "Sound Lost!"; the tracker goes on, and
// plays on silently by its own Updates from then on.
TEST_F(LiveSoundTest, ALostOutputStopsPlaybackAndTheTrackerGoesOnSilently) {
    constexpr int kBlock = 512;
    ASSERT_NO_FATAL_FAILURE(Open({0, 8}));
    PressF1(kBlock);
    RenderFor(20000, kBlock);
    output_.Device().lost = true;
    RunUpdate();
    EXPECT_EQ(transport().mode, TransportMode::Standby);
    EXPECT_EQ(transport().statusText, kStatusSoundLost);

    Hit(KeyCode::F(1));
    RunUpdate();
    for (int u = 0; u < 3 * kSpeed; ++u) RunUpdate();
    EXPECT_EQ(transport().mode, TransportMode::Playing);
    EXPECT_GE(transport().playRow, 2);  // the rows go on by Update
}

// Losing the sound stops nothing but playback: in Editing the tracker stays in Editing, says "Sound Lost!",
// and a typed note is written to the song as before.
TEST_F(LiveSoundTest, ALostOutputKeepsEditingAndTypedNotesAreWritten) {
    constexpr int kBlock = 256;
    ASSERT_NO_FATAL_FAILURE(Open({}));
    Hit(KeyCode::kSpace);
    UntilNextUpdate(kBlock);
    ASSERT_EQ(transport().mode, TransportMode::Editing);
    output_.Device().lost = true;
    RunUpdate();
    EXPECT_EQ(transport().mode, TransportMode::Editing);
    EXPECT_EQ(transport().statusText, kStatusSoundLost);
    input.TypedChar(u'y');
    RunUpdate();
    EXPECT_EQ(Column(song(), ColumnKind::Note, 1)[0], u'y');
    EXPECT_EQ(editor().cursorLine, 2);
    EXPECT_EQ(transport().mode, TransportMode::Editing);
}

// When the output plays again, the status says "Sound Back!" and the tracker plays through the live sound
// once more: a previewed note and the song are heard, and the grid follows the sound's position again.
TEST_F(LiveSoundTest, TheSoundComesBackWhenTheOutputPlaysAgain) {
    constexpr int kBlock = 512;
    ASSERT_NO_FATAL_FAILURE(Open({0, 8}));
    PressF1(kBlock);
    RenderFor(5000, kBlock);
    output_.Device().lost = true;
    RunUpdate();
    ASSERT_EQ(transport().statusText, kStatusSoundLost);
    for (int u = 0; u < 10; ++u) RunUpdate();  // a while without sound, in Standby

    output_.Device().lost = false;
    frames_.clear();
    const int64_t base = framesRendered_;  // the frame Left() starts at
    RenderFor(4000, kBlock);
    EXPECT_EQ(transport().statusText, kStatusSoundBack);
    EXPECT_EQ(transport().mode, TransportMode::Standby);
    EXPECT_TRUE(Onsets(Left()).empty()) << "the playback before the loss went on";

    Hit(KeyCode::kSpace);  // Editing: a typed note is previewed
    UntilNextUpdate(kBlock);
    input.TypedChar(u'y');
    const int64_t keyBlock = UntilNextUpdate(kBlock);
    RenderFor(2000, kBlock);
    const std::vector<int64_t> onsets = Onsets(Left());
    ASSERT_EQ(onsets.size(), 1u);
    EXPECT_GE(base + onsets[0], keyBlock);
    EXPECT_LE(base + onsets[0], keyBlock + 1);

    Hit(KeyCode::kSpace);  // Standby
    UntilNextUpdate(kBlock);
    RenderFor(4000, kBlock);  // the previewed note ends
    const int64_t played = PressF1(kBlock);
    RenderFor(TickStartFrame(10 * kSpeed, kRate) + 100, kBlock);
    EXPECT_EQ(Onsets(Left(played - base)).size(), 2u) << "rows 0 and 8 are not heard";
    RunUpdate();
    EXPECT_EQ(transport().statusText, u"Playing...");
    EXPECT_GE(transport().playRow, 9) << "the rows do not follow the sound";
    EXPECT_LE(transport().playRow, 10);
}
