// Fixture of tests that play through the real OpenAL Soft mixer: a loopback device rendering each Update's
// frames, the generated waves from the run folder, and the application around them.
#pragma once

#include <memory>
#include <vector>

#include "app/core/Song.h"
#include "app/core/Timing.h"
#include "app/engine/Sequencer.h"
#include "app/engine/WaveSet.h"
#include "devices/al/AlLoopback.h"
#include "platform/Paths.h"
#include "tests/fakes/AppFixture.h"

class LoopbackTest : public AppTest {
protected:
    static constexpr double kRate = kDefaultSampleRate;

    void SetUp() override {
        AppTest::SetUp();
        stereo.clear();
        updateStarts.clear();
        OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR));
        renderer = std::make_unique<AlLoopbackRenderer>(kDefaultSampleRate);
        ASSERT_NE(renderer->Audio(), nullptr) << "no OpenAL loopback device";
    }
    void TearDown() override {
        ResetApp();  // the tracker's waves are buffers of the renderer's device: released before it closes
        renderer.reset();
        OverrideApplicationDirectory(String());
        AppTest::TearDown();
    }
    // The tracker, made at its first use after SetUp, plays through the loopback device.
    AudioDevice& TestAudio() override { return *renderer->Audio(); }

    // One Update of the application, then the mixer renders that Update's frames.
    void UpdateAndRender() {
        RunUpdate();
        RenderOnly();
    }
    // Renders an Update's worth of frames without running the application.
    void RenderOnly() {
        const size_t before = stereo.size();
        renderer->RenderAppending(static_cast<int>(FramesOfTick(std::ssize(updateStarts), kDefaultSampleRate)), stereo);
        updateStarts.push_back(before / 2);
    }
    // The left channel from the start of the i-th rendered Update on (to the end, or `count` Updates).
    std::vector<float> LeftFrom(size_t update, size_t count = SIZE_MAX) const {
        std::vector<float> left;
        size_t from = updateStarts.at(update);
        size_t to = count == SIZE_MAX || update + count >= updateStarts.size() ? stereo.size() / 2
                                                                               : updateStarts[update + count];
        for (size_t f = from; f < to; ++f) left.push_back(stereo[2 * f]);
        return left;
    }

    std::unique_ptr<AlLoopbackRenderer> renderer;
    std::vector<float> stereo;         // every rendered frame, left and right interleaved
    std::vector<size_t> updateStarts;  // first frame of each rendered Update
};
