// The native host over GLFW: the one window, its input callbacks and the frame loop.
#pragma once

#include <array>
#include <functional>
#include <future>
#include <memory>

#include "devices/glfw/WindowSurface.h"
#include "platform/App.h"
#include "platform/FrameLoop.h"
#include "platform/InputState.h"

struct GLFWwindow;
class GlxSurface;

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 475;
constexpr char kWindowTitle[] = "VONQ Tracker v1.230d";

// Window flags.
constexpr int kWindowFullscreen = 1;
constexpr int kWindowResizable = 2;
constexpr int kWindowDecorated = 4;
constexpr int kWindowFloating = 8;
constexpr int kWindowDepthBuffer = 16;
constexpr int kWindowSingleBuffer = 32;
constexpr int kWindowSecondMonitor = 64;
constexpr int kWindowStencilBuffer = 128;

// Starts GLFW, printing its errors as "GLFW Error: ..." lines. A display that no X server answers on is one
// line on standard error and exit status 1; when GLFW cannot start otherwise, it prints "glfwInit failed", a
// line on standard error saying what that means, and ends with exit status 1, as a window that cannot be
// made does after "glfwCreateWindow FAILED!". StopGlfw closes every window and ends GLFW. Call it before any
// other thread starts: it also chooses how the software rasteriser, when that is the GL driver, draws.
void StartGlfw();
void StopGlfw();

// The window and its frame loop. Key and mouse events fill the input state; the loop runs the application's
// Updates at its frequency (clearing the input state after each) and renders a frame per pass. The graphics
// put each frame on the window through PresentFrame and learn from PictureLosses when the window lost its
// picture; the host knows nothing of them.
//
// Threads: the main thread owns the host, its window and its surface. ShowWindow may start a thread that
// prepares the GL surface (it loads the GL driver); FinishContext and CloseWindow wait for it.
class GlfwHost : public Host, private LoopHost {
public:
    GlfwHost();
    ~GlfwHost() override;
    GlfwHost(const GlfwHost&) = delete;
    GlfwHost& operator=(const GlfwHost&) = delete;

    void SetUpdateFrequency(int hz) override { scheduler_.SetUpdateFrequency(hz); }
    int ScreenWidth() override { return windowWidth_; }
    int ScreenHeight() override { return windowHeight_; }
    void Quit() override { quitRequested_ = true; }  // RunMainLoop returns after the pass that asked

    InputState& Input() { return input_; }

    // Chooses the window's zoom before OpenWindow: 0 picks it from the monitor, 1 to 4 use that factor.
    void SetPictureScale(int scale) { pictureScale_ = scale; }
    // The zoom the window opened at: the window is that many times the picture's size both ways, while
    // ScreenWidth and ScreenHeight stay the picture's size and the mouse reports picture coordinates.
    int PictureZoom() const { return pictureZoom_; }
    // Whether the window draws with OpenGL (chosen before it opens). Without, the window has no GL context and no
    // GL driver is loaded: a painter puts images on it (XImageWindow), and the host never swaps buffers.
    void UseOpenGl(bool use) { usesGl_ = use; }
    bool UsesOpenGl() const { return usesGl_; }
    GLFWwindow* Window() const { return window_; }
    // Opens the window and makes its GL context current: ShowWindow, then FinishContext.
    void OpenWindow(int width, int height, int windowFlags);
    // Opens the window; a window that cannot be opened ends the program. A window on the desktop with colour
    // buffers only is mapped at once, before its GL context exists: the context loads the GL driver, which
    // takes longer than everything else at start, so the driver is loaded on another thread meanwhile and the
    // window gets a surface of its own when FinishContext is called. Nothing may draw before that.
    void ShowWindow(int width, int height, int windowFlags);
    // Makes the window's GL context current, waiting for the driver when it is still loading; when GLX cannot
    // give the window its surface, the window is opened again the usual way, with GLFW's context. Nothing
    // when the context is current already. RunMainLoop calls it before the application's Create.
    void FinishContext();
    // The window, when the GL context current on this thread is its surface's; none otherwise (drawn in memory,
    // before FinishContext, or another context is current).
    GLFWwindow* CurrentGlWindow() const;
    // Counts the GL contexts the window's surfaces have made: textures remember the one they were uploaded in.
    int ContextGeneration() const { return contextGeneration_; }
    // What the window shows its frames through: chosen once by FinishContext; before it, a surface without GL.
    const WindowSurface& Surface() const { return *surface_; }
    // How ShowWindow prepares a surface (given whether it is double-buffered): GlxSurface::PrepareInBackground
    // unless a test puts one in its place, e.g. one that fails as GLX may on another machine.
    using SurfacePreparer = std::function<std::future<std::unique_ptr<GlxSurface>>(bool doubleBuffered)>;
    void PrepareSurfacesWith(SurfacePreparer prepare) { prepareSurface_ = std::move(prepare); }
    // Makes the context current, creates the application, then runs the frame loop until the application
    // quits, the window should close or an ending signal came.
    void RunMainLoop(App& app);
    // The X server went away (it closed, or the connection broke): the application's Ending keeps what must
    // outlive the program (the recovery copy); then the program ends with exit status 1.
    void WindowSystemLost();

    void DeliverKeyEvent(KeyEventKind kind, int code);
    // x and y in window pixels: divided by the zoom (down to a whole picture pixel) before the input sees them.
    void DeliverMouseEvent(MouseEventKind kind, int button, float x, float y);
    // Gives the keyboard focus to the program's window (after a dialog closes).
    void FocusWindow();
    // Puts the frame drawn on the window through its surface (see WindowSurface::Present).
    void PresentFrame(bool swap);
    // Counts the times the window lost its picture (exposed, resized, focus changed, a dialog closed): a frame
    // painted after a change of this count must be painted whole.
    int PictureLosses() const { return pictureLosses_; }
    // The framebuffer's size in pixels, as the framebuffer-size callback last reported it.
    int FramebufferWidth() const { return framebufferWidth_; }
    int FramebufferHeight() const { return framebufferHeight_; }
    void FramebufferResized(int width, int height);
    void FocusChanged();
    void PictureLost() { ++pictureLosses_; }
    // The window's new size in window pixels; the screen the application sees is it divided by the zoom.
    void Resized(int width, int height) {
        windowWidth_ = width / pictureZoom_;
        windowHeight_ = height / pictureZoom_;
    }

private:
    double Now() override;
    void SleepMilliseconds(int ms) override;
    bool WaitForInput(double seconds) override;
    void RenderFrame() override;
    void PollEvents() override;
    void RunUpdate() override;
    // Windows at windowPlace_, mapped at once: without a context (for a surface) or with GLFW's; none when
    // GLFW cannot open one.
    GLFWwindow* OpenWindowWithoutContext();
    GLFWwindow* OpenWindowWithContext();
    void InstallCallbacks();
    // The surface for the window just opened: its own GLX surface when one was prepared and attaches, else
    // GLFW's context (opening the window again with one when it has none); none of GL's when drawn in memory.
    std::unique_ptr<WindowSurface> AttachSurface();
    void CloseWindow();

    FrameScheduler scheduler_;
    InputState input_;
    App* app_ = nullptr;                // the application the loop runs; none before RunMainLoop
    std::array<int, 6> desktopMode_{};  // width, height, red, green, blue bits, refresh rate
    GLFWwindow* window_ = nullptr;
    std::array<int, 4> windowPlace_{};  // x, y, width, height of a window on the desktop
    // The surface being prepared while the window opens, until FinishContext attaches it.
    std::future<std::unique_ptr<GlxSurface>> preparedSurface_;
    SurfacePreparer prepareSurface_;
    std::unique_ptr<WindowSurface> surface_;  // never none
    bool contextPending_ = false;             // the window is open, its surface not yet chosen
    int contextGeneration_ = 0;
    int pictureLosses_ = 0;
    bool usesGl_ = true;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    int framebufferWidth_ = 0;
    int framebufferHeight_ = 0;
    int pictureScale_ = 0;  // requested zoom: 0 automatic, 1 to 4 that factor
    int pictureZoom_ = 1;   // the zoom of the open window
    bool quitRequested_ = false;
};
