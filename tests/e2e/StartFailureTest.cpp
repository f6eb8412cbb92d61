// The real program when it cannot start: GLFW's error line, the start-up failure line and the exit status.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/TrackerProcess.h"

// Without any display: one line saying so and how to get one, exit status 1, before the window system starts.
TEST(TrackerStart, WithoutDisplaySaysSoInOneLineAndEndsWithOne) {
    TrackerProcess tracker;
    tracker.start({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"ALSOFT_DRIVERS", "null"}});
    EXPECT_EQ(tracker.waitForExit(), 1);
    const std::string err = tracker.standardError();
    EXPECT_TRUE(err.starts_with("vonq-tracker: no display to open the window on")) << err;
    EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(tracker.standardOutput(), "");
}

// A display that cannot be reached: GLFW's error line names the failure, then the start-up failure line.
TEST(TrackerStart, WithAnUnreachableDisplayPrintsGlfwErrorAndEndsWithMinusOne) {
    TrackerProcess tracker;
    tracker.start({{"DISPLAY", ":987"}, {"ALSOFT_DRIVERS", "null"}});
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
