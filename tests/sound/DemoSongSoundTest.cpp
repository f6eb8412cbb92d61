// The demo song through the real OpenAL Soft mixer over one whole loop: every bar is heard and the mix
// keeps its headroom, so the demo never clips on a real output.
#include <gtest/gtest.h>

#include "tests/sound/LoopbackFixture.h"
#include "tests/sound/SoundAnalysis.h"
#include "tools/songs/DemoSong.h"

class DemoSongSound : public LoopbackTest {};

TEST_F(DemoSongSound, EveryBarIsHeardAndNoneClips) {
    RunCreate();
    ComposeDemoSong(song());
    Hit(KeyCode::F(1));
    UpdateAndRender();
    for (int u = 0; u < song().songLengthRows * song().speed; ++u) UpdateAndRender();

    const std::vector<float> left = LeftOf(stereo);
    const int bars = song().songLengthRows / 16;
    const size_t framesPerBar = left.size() / bars;
    for (int bar = 0; bar < bars; ++bar) {
        const size_t from = bar * framesPerBar;
        EXPECT_GT(Rms(left, from, from + framesPerBar), 0.1) << "bar " << bar;
        EXPECT_LT(Peak(left, from, from + framesPerBar), 1.0) << "bar " << bar;
    }
}
