// Counts heap allocations while a whole screen is drawn: once its line buffer has grown, a frame
// allocates nothing, however many glyphs it draws.
#include "tests/screen/ScreenFixture.h"

TEST_F(ScreenTest, DrawingAFrameAllocatesNothingOnceWarm) {
    transport().mode = TransportMode::Playing;
    Column(song(), ColumnKind::Note, 1)[0] = u'y';
    editor().songName = u"A song with a long name";
    Render();
    const long allocations = AllocationsOfADraw();
    EXPECT_GT(device.ops.size(), 1000u);
    EXPECT_EQ(allocations, 0);
}
