// The real program when it cannot start: GLFW's error line, the start-up failure line and the exit status.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/TrackerProcess.h"

TEST(TrackerStart, WithoutDisplayPrintsGlfwErrorAndEndsWithMinusOne) {
    TrackerProcess tracker;
    tracker.start({{"DISPLAY", ""}, {"ALSOFT_DRIVERS", "null"}});
    EXPECT_EQ(tracker.waitForExit(), 255);
    std::string out = tracker.standardOutput();
    // GLFW's own description of the failure comes between the fixed parts.
    const std::string head = "GLFW Error: err=65544, msg=";  // GLFW_PLATFORM_ERROR
    const std::string tail = "\nglfwInit failed\n";
    EXPECT_EQ(out.substr(0, head.size()), head) << out;
    ASSERT_GE(out.size(), head.size() + tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
}
