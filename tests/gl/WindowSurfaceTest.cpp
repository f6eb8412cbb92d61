// The host's window under the test's X server: mapped before its GL context exists, drawn through a
// colour-only surface of its own, and seen by the X server (screenshots, other clients) as the picture drawn.
#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "devices/glfw/GlfwHost.h"
#include "devices/glfw/GlxSurface.h"
#include "tests/gl/XClient.h"

namespace {

// Clears every frame to one colour with OpenGL, presents it through the host, and runs a step per Update until
// the step says it is done.
class ClearingApp : public App {
public:
    ClearingApp(GlfwHost& host, std::function<bool(int update)> step) : host_(host), step_(std::move(step)) {}
    int Create() override { return 0; }
    int Update() override {
        if (step_(++updates_)) host_.Quit();
        return 0;
    }
    int Render() override {
        glClearColor(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        host_.PresentFrame(true);
        return 0;
    }

private:
    GlfwHost& host_;
    std::function<bool(int)> step_;
    int updates_ = 0;
};

class WindowSurface : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(glfwInit());
        ASSERT_TRUE(x.Connected());
    }
    void TearDown() override { glfwTerminate(); }

    // The window's pixel at (px, py) as another client of the X server sees it.
    unsigned long WindowPixel(GLFWwindow* window, int px, int py) { return x.Pixel(XClient::WindowOf(window), px, py); }

    XClient x;
};

int GlInteger(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

TEST_F(WindowSurface, TheWindowGetsAColourOnlySurfaceCoveringItThatItShowsAsItsPicture) {
    GlfwHost host;
    host.SetPictureScale(1);
    host.OpenWindow(kWindowWidth, kWindowHeight, kWindowDecorated);
    const auto* surface = dynamic_cast<const GlxSurface*>(&host.Surface());
    ASSERT_NE(surface, nullptr);
    GLFWwindow* window = host.Window();
    EXPECT_EQ(host.CurrentGlWindow(), window);
    EXPECT_EQ(host.ContextGeneration(), 1);
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);  // GLFW's window has no context of its own
    EXPECT_EQ(GlInteger(GL_DEPTH_BITS), 0);
    EXPECT_EQ(GlInteger(GL_STENCIL_BITS), 0);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, GL_TRUE);

    // The surface is the window's only child and covers it exactly.
    EXPECT_EQ(x.Children(XClient::WindowOf(window)), std::vector<unsigned long>{surface->NativeWindow()});
    const XWindowBox box = x.Box(surface->NativeWindow());
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.width, kWindowWidth);
    EXPECT_EQ(box.height, kWindowHeight);
    EXPECT_TRUE(box.viewable);

    int lossesBeforeExposure = -1;
    unsigned long corners[4] = {};
    ClearingApp app(host, [&](int update) {
        if (update == 5) {
            // Frames drawn so far must be on the window when another client reads it.
            corners[0] = WindowPixel(window, 0, 0);
            corners[1] = WindowPixel(window, kWindowWidth - 1, 0);
            corners[2] = WindowPixel(window, 0, kWindowHeight - 1);
            corners[3] = WindowPixel(window, kWindowWidth - 1, kWindowHeight - 1);
            // Another client uncovers the surface: the host must count the window's picture as lost.
            lossesBeforeExposure = host.PictureLosses();
            x.Uncover(surface->NativeWindow());
        }
        return update == 15;
    });
    host.RunMainLoop(app);
    for (unsigned long corner : corners) EXPECT_EQ(corner, 0x336699ul);
    EXPECT_GT(host.PictureLosses(), lossesBeforeExposure);
}

// Where GLX cannot give the window a surface (no colour-only configuration, a refused context), the window
// opens again with GLFW's context and the program draws as before.
TEST_F(WindowSurface, WithoutASurfaceTheWindowOpensAgainWithGlfwsContext) {
    GlfwHost host;
    host.SetPictureScale(1);
    int preparations = 0;
    host.PrepareSurfacesWith([&preparations](bool doubleBuffered) {
        EXPECT_TRUE(doubleBuffered);
        ++preparations;
        std::promise<std::unique_ptr<GlxSurface>> none;
        none.set_value(nullptr);
        return none.get_future();
    });
    host.OpenWindow(kWindowWidth, kWindowHeight, kWindowDecorated);
    EXPECT_EQ(preparations, 1);
    EXPECT_EQ(dynamic_cast<const GlxSurface*>(&host.Surface()), nullptr);
    GLFWwindow* window = glfwGetCurrentContext();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(host.Window(), window);
    EXPECT_EQ(host.CurrentGlWindow(), window);
    EXPECT_TRUE(x.Children(XClient::WindowOf(window)).empty());
    const XWindowBox box = x.Box(XClient::WindowOf(window));
    EXPECT_EQ(box.width, kWindowWidth);
    EXPECT_EQ(box.height, kWindowHeight);
    EXPECT_TRUE(box.viewable);

    EXPECT_EQ(host.FramebufferWidth(), kWindowWidth);
    EXPECT_EQ(host.FramebufferHeight(), kWindowHeight);

    // The re-opened window has the host's callbacks: uncovering it loses the window's picture.
    int lossesBeforeExposure = -1;
    unsigned long centre = 0;
    ClearingApp app(host, [&](int update) {
        if (update == 5) {
            centre = WindowPixel(window, kWindowWidth / 2, kWindowHeight / 2);
            lossesBeforeExposure = host.PictureLosses();
            x.Uncover(XClient::WindowOf(window));
        }
        return update == 15;
    });
    host.RunMainLoop(app);
    EXPECT_EQ(centre, 0x336699ul);
    EXPECT_GT(host.PictureLosses(), lossesBeforeExposure);
}

TEST_F(WindowSurface, AWindowWithADepthBufferDrawsThroughGlfwsOwnContext) {
    GlfwHost host;
    host.SetPictureScale(1);
    host.OpenWindow(kWindowWidth, kWindowHeight, kWindowDecorated | kWindowDepthBuffer);
    EXPECT_EQ(dynamic_cast<const GlxSurface*>(&host.Surface()), nullptr);
    GLFWwindow* window = glfwGetCurrentContext();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(host.CurrentGlWindow(), window);
    EXPECT_GT(GlInteger(GL_DEPTH_BITS), 0);

    unsigned long centre = 0;
    ClearingApp app(host, [&](int update) {
        if (update == 5) centre = WindowPixel(window, kWindowWidth / 2, kWindowHeight / 2);
        return update == 5;
    });
    host.RunMainLoop(app);
    EXPECT_EQ(centre, 0x336699ul);
}

// Drawn in memory, the window has no GL context at all, and presenting a frame through it does nothing.
TEST_F(WindowSurface, AWindowDrawnInMemoryHasNoGlContext) {
    GlfwHost host;
    host.SetPictureScale(1);
    host.UseOpenGl(false);
    host.OpenWindow(kWindowWidth, kWindowHeight, kWindowDecorated);
    ASSERT_NE(host.Window(), nullptr);
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);
    EXPECT_EQ(host.CurrentGlWindow(), nullptr);
    EXPECT_EQ(glfwGetWindowAttrib(host.Window(), GLFW_CLIENT_API), GLFW_NO_API);
    EXPECT_TRUE(x.Children(XClient::WindowOf(host.Window())).empty());
    host.PresentFrame(true);
}

}  // namespace
