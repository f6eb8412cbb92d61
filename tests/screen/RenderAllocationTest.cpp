// Counts heap allocations while a whole screen is drawn: once its line buffer has grown, a frame
// allocates nothing, however many glyphs it draws.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/screen/ScreenFixture.h"

// The replacement pair below is malloc/free underneath; GCC cannot see that the two belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (countingAllocations) ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

TEST_F(ScreenTest, DrawingAFrameAllocatesNothingOnceWarm) {
    transportMode = TransportMode::Playing;
    Column(ColumnKind::Note, 1)[0] = u'y';
    songName = u"A song with a long name";
    Render();
    device.ops.clear();
    device.ops.reserve(4096);  // the recording itself must not allocate

    allocations = 0;
    countingAllocations = true;
    engine().Render();
    countingAllocations = false;
    EXPECT_GT(device.ops.size(), 1000u);
    EXPECT_EQ(allocations.load(), 0);
}
