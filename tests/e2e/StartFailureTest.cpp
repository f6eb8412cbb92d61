// The real program at the edges of its window system: start failures (no display, a display that cannot be
// reached, OpenGL it cannot use) end with one clear line and exit status 1; a 16-bit screen works the first
// time; the X server going away keeps the unsaved song.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "tests/e2e/PrivateServers.h"
#include "tests/e2e/ScreenCheck.h"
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

// A display that cannot be reached, or one whose OpenGL the program cannot use when asked to draw with it: one
// line on standard error saying what is wrong and what to do, exit status 1, no crash. The window step's own
// line stays on standard output where it has one. Drawn in memory (the default), the program needs no OpenGL
// and starts on such a display.
TEST(TrackerStart, StartFailuresSayWhatIsWrongInOneLineAndEndWithOne) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        const char* stderrStart;
        const char* stdoutEnd;
        std::vector<std::string> arguments = {};
    };
    const Case cases[] = {
        {"no X server on the display", {{"DISPLAY", ":987"}}, "vonq-tracker: cannot open the display ':987'", ""},
        {"indirect GLX",
         {{"LIBGL_ALWAYS_INDIRECT", "1"}},
         "vonq-tracker: the X server gave no OpenGL window",
         "glfwCreateWindow FAILED!\n",
         {"--renderer", "gl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackerProcess tracker;
        std::map<std::string, std::string> environment = c.environment;
        environment["ALSOFT_DRIVERS"] = "null";
        tracker.start(environment, c.arguments);
        EXPECT_EQ(tracker.waitForExit(), 1);
        const std::string err = tracker.standardError();
        EXPECT_TRUE(err.starts_with(c.stderrStart)) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(tracker.standardOutput().ends_with(c.stdoutEnd)) << tracker.standardOutput();
    }
}

// On a 16-bit screen the window shows the tracker. Drawn with OpenGL it gets its drawing surface (a child
// window of the screen's depth) the first time: the window the program maps is the one it keeps. Drawn in
// memory, its pixels are converted to the screen's format.
TEST(TrackerStart, ASixteenBitScreenShowsTheTracker) {
    for (const bool gl : {true, false}) {
        SCOPED_TRACE(gl ? "gl" : "cpu");
        PrivateXServer server(16);
        ASSERT_TRUE(server.Ready());
        TrackerProcess tracker;
        tracker.start({{"DISPLAY", server.Name()}, {"ALSOFT_DRIVERS", "null"}},
                      gl ? std::vector<std::string>{"--renderer", "gl"} : std::vector<std::string>{});
        const std::string window = server.WaitForWindow();
        ASSERT_NE(window, "") << tracker.standardOutput() << tracker.standardError();
        if (gl) {
            WaitUntil(
                [&] { return server.Run("xwininfo -children -id " + window).find("1 child:") != std::string::npos; },
                10, 0.1);
            EXPECT_NE(server.Run("xwininfo -children -id " + window).find("1 child:"), std::string::npos);
            EXPECT_EQ(server.WaitForWindow(), window) << "the window was made again";
        }
        // A pixel of the right-hand panel's background, black until the first picture.
        const std::string panel = "import -window " + window + " -crop 1x1+630+200 +repage txt:- 2>/dev/null";
        WaitUntil([&] { return server.Run(panel).find("#000000") == std::string::npos; }, 10, 0.1);
        const std::string pixel = server.Run(panel);
        EXPECT_NE(pixel.find("0,0:"), std::string::npos) << pixel;
        EXPECT_EQ(pixel.find("#000000"), std::string::npos) << pixel;
        EXPECT_TRUE(tracker.running());
        server.Run("xdotool windowclose " + window);
        tracker.signal(SIGTERM);
        tracker.waitForExit();
    }
}

// Drawn in memory, the program needs no OpenGL: a display whose GLX is unusable still shows the tracker.
TEST(TrackerStart, DrawnInMemoryItNeedsNoOpenGl) {
    TrackerProcess tracker;
    tracker.start({{"ALSOFT_DRIVERS", "null"}, {"LIBGL_ALWAYS_INDIRECT", "1"}});
    ASSERT_NE(tracker.waitForWindow(), 0u) << tracker.standardOutput() << tracker.standardError();
    EXPECT_TRUE(tracker.running());
    EXPECT_EQ(tracker.standardError().find("OpenGL"), std::string::npos) << tracker.standardError();
    tracker.signal(SIGTERM);
    tracker.waitForExit();
}

// The X server going away under the program (it ended, or the session's connection broke) writes the
// unsaved song to the recovery copy at once, then ends the program with exit status 1: the edit made a
// moment before is in the copy, long before the copy's own interval.
TEST(TrackerStart, LosingTheXServerKeepsTheUnsavedEditInTheRecoveryCopy) {
    PrivateXServer server(24);
    ASSERT_TRUE(server.Ready());
    TrackerProcess tracker;
    tracker.start({{"DISPLAY", server.Name()}, {"ALSOFT_DRIVERS", "null"}});
    const std::string window = server.WaitForWindow();
    ASSERT_NE(window, "");
    // Each step is seen in the window's picture before the next: the first picture, Space's "Editing...",
    // and the typed note that moves the cursor from line 0 to line 1.
    auto shows = [&](const std::function<bool(const Screenshot&)>& ready) {
        WaitUntil(
            [&] {
                const Screenshot shot = server.Picture(window);
                return shot.width == 640 && shot.height == 475 && ready(shot);
            },
            10, 0.05);
    };
    shows(screen_check::BackgroundShown);
    server.Run("xdotool windowfocus --sync " + window + " key space");
    shows([](const Screenshot& shot) { return screen_check::StatusShows(shot, "Editing..."); });
    server.Run("xdotool windowfocus --sync " + window + " type y");
    shows([](const Screenshot& shot) { return screen_check::CursorOnLine(shot, 1); });
    server.Stop();
    EXPECT_EQ(tracker.waitForExit(), 1);
    std::ifstream copy(tracker.runFolder() + "/xdg-data/vonq-tracker/recovery.dat", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
    ASSERT_GT(text.size(), 7u + 32u) << "no recovery copy";
    EXPECT_EQ(text.substr(0, 4), "VLX1");
    EXPECT_EQ(text[7], 'y') << "the edit is not in the copy";
}
