// Counts heap allocations while a whole screen is drawn: once its line buffer has grown, a frame
// allocates nothing, however many glyphs it draws.
#include "tests/fakes/AllocationCounter.h"
#include "tests/screen/ScreenFixture.h"

TEST_F(ScreenTest, DrawingAFrameAllocatesNothingOnceWarm) {
    transport().mode = TransportMode::Playing;
    Column(song(), ColumnKind::Note, 1)[0] = u'y';
    editor().songName = u"A song with a long name";
    Render();
    device.ops.clear();
    device.ops.reserve(4096);  // the recording itself must not allocate

    long allocations = 0;
    {
        AllocationCounter counter;
        app().DrawScreen();
        allocations = counter.count();
    }
    EXPECT_GT(device.ops.size(), 1000u);
    EXPECT_EQ(allocations, 0);
}
