// The ticked stream without a mixer: a counting device shows which frames each mix call made, so the tests
// see that ticks run exactly at their frames and the mixer is only ever asked for whole ticks, whatever the
// block sizes asked of the stream.
#include <gtest/gtest.h>

#include <vector>

#include "app/engine/TickedStream.h"
#include "app/export/SongRender.h"

namespace {

// Each frame it mixes holds its own frame number in both samples; every call's size is recorded.
class CountingMixdown : public MixdownDevice {
public:
    explicit CountingMixdown(int rate) : rate_(rate) {}
    AudioDevice& Audio() override { return audio_; }
    int SampleRate() const override { return rate_; }
    void Render(int frames, float* out) override {
        calls.push_back(frames);
        for (int f = 0; f < frames; ++f, ++next_) out[2 * f] = out[2 * f + 1] = static_cast<float>(next_);
    }
    std::vector<int> calls;

private:
    int rate_;
    int64_t next_ = 0;
    NullAudioDevice audio_;
};

TEST(TickedStream, MixesWholeTicksAndHandsOutEveryFrameInOrder) {
    struct Case {
        int rate;
        std::vector<int> blocks;  // asked in turn, round and round
    };
    const Case cases[] = {
        {44100, {1024}}, {44100, {441}}, {44100, {1, 2000, 37}}, {48000, {256, 4096}}, {8000, {157}}, {44100, {864}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        CountingMixdown device(c.rate);
        TickedStream stream(device);
        constexpr int64_t kFrames = 3 * 44100;
        std::vector<float> out(2 * kFrames);
        int64_t handedOut = 0;
        int64_t ticks = 0;
        for (size_t i = 0; handedOut < kFrames; ++i) {
            const int frames = static_cast<int>(std::min<int64_t>(c.blocks[i % c.blocks.size()], kFrames - handedOut));
            stream.Render(frames, out.data() + 2 * handedOut, [&] { ++ticks; });
            handedOut += frames;
        }
        // One mix call per tick, each exactly the tick's frames; the frames come out in order, none lost.
        EXPECT_EQ(ticks, stream.TicksRun());
        for (size_t t = 0; t < device.calls.size(); ++t) {
            EXPECT_EQ(device.calls[t], stream.FramesOfTick(static_cast<int64_t>(t))) << "mix call " << t;
        }
        EXPECT_EQ(stream.TicksRun(), static_cast<int64_t>(device.calls.size()));
        EXPECT_GE(TickStartFrame(stream.TicksRun(), c.rate), kFrames);
        EXPECT_LT(TickStartFrame(stream.TicksRun() - 1, c.rate), kFrames);
        EXPECT_EQ(stream.FramesWaiting(), TickStartFrame(stream.TicksRun(), c.rate) - kFrames);
        for (int64_t f = 0; f < kFrames; ++f) {
            ASSERT_EQ(out[2 * f], static_cast<float>(f)) << "frame " << f;
            ASSERT_EQ(out[2 * f + 1], static_cast<float>(f)) << "frame " << f;
        }
    }
}

// The tick runs before the first of its frames is mixed: a tick that sets the level is heard from its own
// first frame, exactly at TickStartFrame.
TEST(TickedStream, ATicksChangeIsHeardFromItsFirstFrame) {
    class LevelMixdown : public MixdownDevice {
    public:
        AudioDevice& Audio() override { return audio_; }
        int SampleRate() const override { return 44100; }
        void Render(int frames, float* out) override { std::fill(out, out + 2 * frames, level); }
        float level = 0;
        NullAudioDevice audio_;
    } device;
    TickedStream stream(device);
    std::vector<float> out(2 * 44100);
    int64_t ticks = 0;
    for (int64_t at = 0; at < 44100; at += 100) {
        stream.Render(100, out.data() + 2 * at, [&] { device.level = static_cast<float>(ticks++); });
    }
    for (int64_t t = 0; t + 1 < ticks; ++t) {
        const int64_t first = TickStartFrame(t, 44100);
        EXPECT_EQ(out[2 * first], static_cast<float>(t)) << "tick " << t;
        if (first > 0) {
            EXPECT_EQ(out[2 * first - 1], static_cast<float>(t - 1)) << "tick " << t;
        }
    }
}

}  // namespace
