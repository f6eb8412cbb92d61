// The window's zoom: a request is taken in 1..4, the automatic one follows the work area and the content
// scale; and the centred position.
#include <gtest/gtest.h>

#include <limits>

#include "platform/WindowZoom.h"

TEST(WindowZoom, ChoosesTheRequestedOrTheLargestFittingFactor) {
    struct Case {
        const char* name;
        int requested;
        MonitorSpace monitor;
        int zoom;
    };
    const Case cases[] = {
        {"the test server: 1280 x 1024 at scale 1", 0, {1280, 1024, 1.0f}, 1},
        {"full HD at scale 1", 0, {1920, 1040, 1.0f}, 1},
        {"4K at scale 2", 0, {3840, 2112, 2.0f}, 2},
        {"4K at scale 1.75 rounds to 2", 0, {3840, 2112, 1.75f}, 2},
        {"4K at scale 1.25 rounds to 1", 0, {3840, 2112, 1.25f}, 1},
        {"5K at scale 2", 0, {5120, 2800, 2.0f}, 2},
        {"5K at scale 3: the work area allows 3", 0, {5120, 2800, 3.0f}, 3},
        {"a wide but low work area limits by height", 0, {5120, 1200, 3.0f}, 1},
        {"scale 2 but a small work area", 0, {1280, 1024, 2.0f}, 1},
        {"8K at scale 4 stops at 4", 0, {7680, 4320, 4.0f}, 4},
        {"huge scale stops at 4", 0, {20000, 20000, 9.0f}, 4},
        {"no monitor size still opens at 1", 0, {0, 0, 1.0f}, 1},
        {"a zero scale still opens at 1", 0, {3840, 2112, 0.0f}, 1},
        {"a broken scale counts as 1", 0, {3840, 2112, std::numeric_limits<float>::quiet_NaN()}, 1},
        {"requested 2 on the test server", 2, {1280, 1024, 1.0f}, 2},
        {"requested 1 on 4K at scale 2", 1, {3840, 2112, 2.0f}, 1},
        {"requested 4 on a small screen is lowered to 1", 4, {800, 600, 1.0f}, 1},
        {"requested 3 on the test server is lowered to 2", 3, {1280, 1024, 1.0f}, 2},
        {"requested 4 with no monitor size is taken", 4, {0, 0, 1.0f}, 4},
        {"requested 9 is clamped to 4", 9, {3840, 2112, 1.0f}, 4},
        {"requested -3 is clamped to 1", -3, {3840, 2112, 2.0f}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ChoosePictureZoom(c.requested, c.monitor, 640, 475), c.zoom) << c.name;
}

TEST(WindowZoom, CentresTheWindowInTheWorkArea) {
    // CentredPosition adds half the free length to the origin, rounded down: (1024 − 475) / 2 =
    // 274, and below a 32-pixel panel 32 + (2112 − 950) / 2 = 613.
    EXPECT_EQ(CentredPosition(0, 1280, 640), 320);
    EXPECT_EQ(CentredPosition(0, 1024, 475), 274);  // integer division
    EXPECT_EQ(CentredPosition(0, 1024, 950), 37);
    EXPECT_EQ(CentredPosition(32, 2112, 950), 32 + 581);  // below a panel
}
