// The OpenAL device's channels through the loopback renderer: setters before playing, looping and one-shot
// sounds, restarts, pause and resume, refused values, pan, and source borrowing when sources run out.
#include <gtest/gtest.h>

#include <numbers>

#include "devices/al/AlAudio.h"
#include "tests/sound/LoopbackFixture.h"
#include "tests/sound/SoundAnalysis.h"

namespace {
constexpr double kMiddleC = 16744.0 / 64;
}

// Each test gets a fresh loopback device with the triangle and noise samples loaded from the data
// folder; SetUp fails the test if either sample does not load.
class AlAudioTest : public LoopbackTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoopbackTest::SetUp());  // no device: nothing to test with
        device = renderer->Audio();
        tri = device->LoadSample(ResolveDataPath(u"tri_64.wav"));
        noise = device->LoadSample(ResolveDataPath(u"hnoise.wav"));
        ASSERT_NE(tri, nullptr);
        ASSERT_NE(noise, nullptr);
    }
    void TearDown() override {
        // The samples are released before the base TearDown destroys the renderer they were loaded
        // through.
        tri.reset();
        noise.reset();
        LoopbackTest::TearDown();
    }
    // Renders `updates` Updates' worth of frames without running the application, adding one entry
    // to updateStarts for each one.
    void Render(int updates) {
        for (int u = 0; u < updates; ++u) RenderOnly();
    }
    // The count of rendered Updates, so Rendered() taken before a play is the LeftFrom index of
    // that play's first Update.
    size_t Rendered() const { return updateStarts.size(); }

    AudioDevice* device = nullptr;
    std::shared_ptr<AudioSample> tri, noise;
};

// Speed and gain are set on channel 5 before it ever plays, so the first PlaySample must pick them
// up.
TEST_F(AlAudioTest, RateSetBeforeAnythingPlayedIsInForceForTheFirstPlay) {
    device->SetChannelSpeed(5, 2.0f);
    device->SetChannelGain(5, 0.5f);
    ASSERT_EQ(device->PlaySample(tri, 5, 1), 0);
    Render(52);
    auto left = LeftFrom(1);
    // LeftFrom(1) skips the first rendered Update; 2 × 261.625 = 523.25 Hz falls inside the
    // 500–550 Hz search, with a tolerance of 0.5 %, about 2.6 Hz.
    EXPECT_NEAR(PeakFrequency(left, kRate, 500, 550), 2 * kMiddleC, 0.005 * 2 * kMiddleC);
    double halfGain = Rms(left);
    // The fixture is rebuilt so the second play runs on a fresh device at its default gain; the
    // RMS ratio of the two plays is then the gain that was set before the first play.
    TearDown();
    SetUp();
    ASSERT_EQ(device->PlaySample(tri, 5, 1), 0);
    Render(52);
    EXPECT_NEAR(halfGain / Rms(LeftFrom(1)), 0.5, 0.01) << "the gain set before the play";
}

TEST_F(AlAudioTest, LoopingSoundsPlayOnAndOneShotSoundsEnd) {
    struct Case {
        int flags;
        int statusAfter;
    };
    // Flags 1 and 7 are expected to loop, so the status is still 1 (playing) after rendering;
    // flags 0 plays once and ends at status 0.
    const Case cases[] = {{1, 1}, {7, 1}, {0, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(device->PlaySample(tri, 2, c.flags), 0);
        EXPECT_EQ(device->ChannelStatus(2), 1) << "flags " << c.flags;
        Render(10);  // the cycle lasts 3.8 ms: a one-shot is long over
        EXPECT_EQ(device->ChannelStatus(2), c.statusAfter) << "flags " << c.flags;
        // Only the last rendered Update is measured: it is loud exactly when the channel is still
        // playing.
        size_t last = Rendered() - 1;
        EXPECT_EQ(Rms(LeftFrom(last)) > 0.01, c.statusAfter == 1) << "flags " << c.flags;
        device->StopChannelSound(2);
    }
}

TEST_F(AlAudioTest, PlayingOnABusyChannelRestartsFromTheBeginningWithTheNewSound) {
    ASSERT_EQ(device->PlaySample(tri, 3, 1), 0);
    Render(10);
    // The reference is the triangle's first 10 Updates on a fresh channel; after the noise plays
    // for 10 Updates, LeftFrom(10) holds the same number of Updates from the replay on.
    const std::vector<float> fresh = LeftFrom(0);
    TearDown();
    SetUp();
    ASSERT_EQ(device->PlaySample(noise, 3, 1), 0);
    Render(10);
    ASSERT_EQ(device->PlaySample(tri, 3, 1), 0);
    Render(10);
    const std::vector<float> restarted = LeftFrom(10);
    ASSERT_EQ(restarted.size(), fresh.size());
    double largest = 0;
    for (size_t i = 0; i < fresh.size(); ++i) largest = std::max(largest, std::fabs(double(fresh[i]) - restarted[i]));
    EXPECT_LT(largest, 1e-3) << "the same samples as the triangle played on a fresh channel";
}

TEST_F(AlAudioTest, PauseResumeAndStopFollowTheChannelStates) {
    EXPECT_EQ(device->ChannelStatus(9), 0);
    device->StopChannelSound(9);  // a channel that never played: nothing happens
    device->PauseChannel(9);
    EXPECT_EQ(device->ChannelStatus(9), 0);

    // Status codes as these checks use them: 0 stopped, 1 playing, 2 paused.
    ASSERT_EQ(device->PlaySample(tri, 4, 1), 0);
    Render(2);
    device->PauseChannel(4);
    EXPECT_EQ(device->ChannelStatus(4), 2);
    Render(2);
    // Update 2 is the first one rendered after the pause; only update 3, the second, is expected
    // to be silent.
    EXPECT_LT(Rms(LeftFrom(3)), 1e-4) << "paused";
    device->ResumeChannel(4);
    EXPECT_EQ(device->ChannelStatus(4), 1);
    Render(2);
    EXPECT_GT(Rms(LeftFrom(5)), 0.05) << "resumed";
    device->StopChannelSound(4);
    EXPECT_EQ(device->ChannelStatus(4), 0);
    device->ResumeChannel(4);  // only a paused channel resumes
    EXPECT_EQ(device->ChannelStatus(4), 0);
    Render(2);
    EXPECT_LT(Rms(LeftFrom(7)), 1e-4) << "stopped";
}

// The device passes values on unchanged: OpenAL refuses a negative rate, so the previous one stays, and
// limits gains to its maximum of 1.0.
TEST_F(AlAudioTest, RefusedRatesLeaveThePreviousOneAndLoudGainsAreLimited) {
    device->SetChannelSpeed(1, 2.0f);
    // Speed 2.0 is expected to stay after the refused -1.0, and gain 1.875 to act as 1.0.
    device->SetChannelSpeed(1, -1.0f);
    device->SetChannelGain(1, 1.875f);
    // Channel 6 gets gain 1.0 explicitly, so an RMS ratio near 1.0 shows that 1.875 was limited.
    device->SetChannelGain(6, 1.0f);
    ASSERT_EQ(device->PlaySample(tri, 1, 1), 0);
    Render(52);
    auto loud = LeftFrom(1);
    EXPECT_NEAR(PeakFrequency(loud, kRate, 500, 550), 2 * kMiddleC, 0.005 * 2 * kMiddleC);
    device->StopChannelSound(1);
    size_t from = Rendered();
    device->SetChannelSpeed(6, 2.0f);
    ASSERT_EQ(device->PlaySample(tri, 6, 1), 0);
    Render(52);
    EXPECT_NEAR(Rms(loud) / Rms(LeftFrom(from + 1)), 1.0, 0.01);
}

TEST_F(AlAudioTest, BalanceTurnsTheSoundTowardsOneSide) {
    struct Case {
        float pan;
        bool leftLouder;
    };
    // A pan of -π/2 is expected to turn the sound fully left, and +π/2 fully right.
    const Case cases[] = {{-std::numbers::pi_v<float> / 2, true}, {std::numbers::pi_v<float> / 2, false}};
    for (const auto& c : cases) {
        size_t from = Rendered();
        device->SetChannelBalance(7, c.pan);
        ASSERT_EQ(device->PlaySample(tri, 7, 1), 0);
        Render(4);
        double left = 0, right = 0;
        // Summed from the second Update after the play to the end; left and right frames are
        // interleaved at 2f and 2f+1.
        for (size_t f = updateStarts[from + 1]; f < stereo.size() / 2; ++f) {
            left += std::fabs(stereo[2 * f]);
            right += std::fabs(stereo[2 * f + 1]);
        }
        // One side counts as louder only when its summed level is more than twice the other's.
        EXPECT_EQ(left > 2 * right, c.leftLouder) << "pan " << c.pan;
        EXPECT_EQ(right > 2 * left, !c.leftLouder) << "pan " << c.pan;
        device->StopChannelSound(7);
    }
}

TEST_F(AlAudioTest, LoadsTheWavesAndRefusesMissingOrForeignFiles) {
    for (const char16_t* name :
         {u"ramp_64.wav", u"ramp_b_64.wav", u"ramp_c_64.wav", u"saw_64.wav", u"fx2b.wav", u"hnoise.wav"}) {
        EXPECT_NE(device->LoadSample(ResolveDataPath(name)), nullptr) << EncodeUtf8(name);
    }
    EXPECT_EQ(device->LoadSample(ResolveDataPath(u"missing.wav")), nullptr);
    // A folder and a missing file both load as nullptr.
    EXPECT_EQ(device->LoadSample(ResolveDataPath(u"songs")), nullptr);
    EXPECT_EQ(LoadSoundFile(*device, u"missing.ogg"), nullptr);
    EXPECT_NE(LoadSoundFile(*device, u"tri_64.wav"), nullptr);
}

// With only four sources left in the context, a fifth channel takes the source of a channel that has
// stopped; when every source is busy, playing fails.
class AlAudioWithFourSources : public AlAudioTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(AlAudioTest::SetUp());
        // Sources are made one at a time until OpenAL reports an error; alGetError is called first
        // so that an error left over from earlier does not end the loop early.
        for (;;) {
            ALuint source = 0;
            alGetError();
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) break;
            taken.push_back(source);
        }
        ASSERT_GE(taken.size(), 4u);
        // Of all the sources taken, the four made last are freed, so exactly four are left free
        // while `taken` holds the rest.
        alDeleteSources(4, taken.data() + taken.size() - 4);
        taken.resize(taken.size() - 4);
    }
    void TearDown() override {
        // The held sources are given back before the base TearDown destroys the renderer.
        if (!taken.empty()) alDeleteSources(static_cast<ALsizei>(taken.size()), taken.data());
        taken.clear();
        AlAudioTest::TearDown();
    }
    std::vector<ALuint> taken;
};

TEST_F(AlAudioWithFourSources, ChannelWithoutASourceBorrowsOneFromAStoppedChannel) {
    // Channels 0–3 take all four free sources, which leaves none for channel 10.
    for (int channel = 0; channel < 4; ++channel) ASSERT_EQ(device->PlaySample(tri, channel, 1), 0);
    EXPECT_EQ(device->PlaySample(tri, 10, 1), -1) << "all four sources are busy";
    EXPECT_EQ(device->ChannelStatus(10), 0);

    device->StopChannelSound(1);
    EXPECT_EQ(device->PlaySample(tri, 10, 1), 0) << "takes channel 1's source";
    EXPECT_EQ(device->ChannelStatus(10), 1);
    EXPECT_EQ(device->PlaySample(tri, 1, 1), -1) << "channel 1 has none left";

    device->SetChannelSpeed(12, 2.0f);  // no source for the setter: nothing happens, nothing breaks
    Render(2);
    // Update 1 is still heard, from channels 0, 2, 3 and 10, after the setter on channel 12.
    EXPECT_GT(Rms(LeftFrom(1)), 0.05);
}
