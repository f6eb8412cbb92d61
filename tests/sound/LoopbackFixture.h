// Fixture of tests that play through the real OpenAL Soft mixer: a loopback device rendering each Update's
// frames, the generated waves from the run folder, and the application around them.
#pragma once

#include <memory>
#include <vector>

#include "app/core/SharedState.h"
#include "app/core/SongModel.h"
#include "app/engine/Sequencer.h"
#include "app/engine/WaveSet.h"
#include "platform/Paths.h"
#include "platform/al/AlLoopback.h"
#include "tests/fakes/AppFixture.h"

class LoopbackTest : public AppTest {
protected:
    static constexpr double kRate = AlLoopbackRenderer::kSampleRate;

    void SetUp() override {
        AppTest::SetUp();
        stereo.clear();
        updateStarts.clear();
        OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR));
        renderer = std::make_unique<AlLoopbackRenderer>();
        ASSERT_NE(renderer->audio(), nullptr) << "no OpenAL loopback device";
        SetAudioDevice(renderer->audio());
    }
    void TearDown() override {
        ResetVoices();
        waveSet = {};
        SetAudioDevice(nullptr);
        renderer.reset();
        OverrideApplicationDirectory(String());
        AppTest::TearDown();
    }

    // One Update of the application, then the mixer renders that Update's frames.
    void UpdateAndRender() {
        RunUpdate();
        size_t before = stereo.size();
        renderer->RenderUpdate(stereo);
        updateStarts.push_back(before / 2);
    }
    // Renders an Update's worth of frames without running the application.
    void RenderOnly() {
        size_t before = stereo.size();
        renderer->RenderUpdate(stereo);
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
