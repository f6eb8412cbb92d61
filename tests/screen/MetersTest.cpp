#include "tests/screen/ScreenFixture.h"

namespace {

// The four meter bars of the last frame as heights; each must stand on y = 348 at its x in its colour.
std::vector<int> MeterHeights(const RecordingGraphics& device) {
    std::vector<int> heights;
    const float xs[4] = {407, 429, 451, 473};
    auto rects = device.OpsOf(DrawOp::Kind::Rect);
    for (const auto& rect : rects) {
        for (int channel = 0; channel < 4; ++channel) {
            if (rect.x != xs[channel] || rect.y != 348 || rect.w != 16) continue;
            const int level = static_cast<int>(-rect.h);
            const Rgb colour{79.0f + level, 95.0f - level, 151.0f - level};
            EXPECT_TRUE(SameColour(rect.r, rect.g, rect.b, colour)) << "meter " << channel + 1 << " at " << level;
            heights.push_back(level);
        }
    }
    return heights;
}

void PutNote(Song& song, int channel, int cell, char16_t note, char16_t volume) {
    Column(song, ColumnKind::Note, channel)[static_cast<size_t>(cell)] = note;
    Column(song, ColumnKind::Volume, channel)[static_cast<size_t>(cell)] = volume;
}

struct FrameCase {
    TransportMode mode;
    int frames;                // frames drawn in this mode
    std::vector<int> heights;  // after the last of them
};

}  // namespace

// Channel 1 plays a note of volume 9; channel 2's note is switched off; channel 3 has no note; channel 4's
// volume is a hex letter, which the meter reads as 0.
TEST_F(ScreenTest, MetersRiseToTheTopRowsVolumeWhilePlayingAndFallTwoPixelsPerFrame) {
    PutNote(song(), 1, 0, u'q', u'9');
    PutNote(song(), 2, 0, u'q', u'5');
    PutNote(song(), 3, 0, u'.', u'9');
    PutNote(song(), 4, 0, u'q', u'a');
    player().channelOn[1] = false;
    const FrameCase cases[] = {
        {TransportMode::Standby, 1, {2, 2, 2, 2}},   // from 0, straight to the floor
        {TransportMode::Playing, 1, {70, 2, 2, 2}},  // 8 × 9 − 2
        {TransportMode::Playing, 5, {70, 2, 2, 2}},  // set again every frame
        {TransportMode::Standby, 1, {68, 2, 2, 2}},  // stopping freezes nothing
        {TransportMode::Editing, 30, {8, 2, 2, 2}}, {TransportMode::Editing, 2, {4, 2, 2, 2}},
        {TransportMode::Editing, 1, {2, 2, 2, 2}},  {TransportMode::Editing, 3, {2, 2, 2, 2}},  // the floor stays
    };
    for (const auto& c : cases) {
        transport().mode = c.mode;
        for (int frame = 0; frame < c.frames; ++frame) Render();
        EXPECT_EQ(MeterHeights(device), c.heights) << static_cast<int>(c.mode) << " x" << c.frames;
    }
}

TEST_F(ScreenTest, MetersReadTheTopRowWhichScrollsWithPlayback) {
    transport().mode = TransportMode::Playing;
    PutNote(song(), 2, CellIndex(3, 5), u'y', u'4');
    song().orderList[1] = 3;
    transport().patternBase = 3 * 32;
    transport().playRow = 4;
    Render();
    EXPECT_EQ(MeterHeights(device), (std::vector<int>{2, 2, 2, 2}));
    transport().playRow = 5;
    Render();
    EXPECT_EQ(MeterHeights(device), (std::vector<int>{2, 30, 2, 2}));
    player().channelOn[1] = true;  // a channel that is on lets the meter rise
    Render();
    EXPECT_EQ(MeterHeights(device), (std::vector<int>{2, 30, 2, 2}));
    transport().patternBase = 8192;  // past the columns: no cells, the meters drop
    Render();
    EXPECT_EQ(MeterHeights(device), (std::vector<int>{2, 2, 2, 2}));
}

TEST_F(ScreenTest, MeterHeightsSurviveFramesButNotAnApplicationReset) {
    transport().mode = TransportMode::Playing;
    PutNote(song(), 1, 0, u'y', u'9');
    Render();
    transport().mode = TransportMode::Standby;
    Render();
    EXPECT_EQ(MeterHeights(device), (std::vector<int>{68, 2, 2, 2}));
    ResetApp();  // a fresh tracker at its start values, after Create as the host runs it
    RunCreate();
    Render();
    EXPECT_EQ(MeterHeights(device), (std::vector<int>{2, 2, 2, 2}));
}
