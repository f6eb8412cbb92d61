// GLFW host: window creation, the callbacks that feed the input state, and the frame loop.
#include "devices/glfw/GlfwHost.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "devices/glfw/GlxSurface.h"
#include "platform/Runtime.h"
#include "platform/WindowZoom.h"

namespace {

// A GL surface waits for the display's refresh before it swaps.
constexpr int kSwapInterval = 1;

// The host of a window, set when the window opened (glfwSetWindowUserPointer).
GlfwHost& HostOf(GLFWwindow* window) { return *static_cast<GlfwHost*>(glfwGetWindowUserPointer(window)); }

// The window's frames drawn with GLFW's context.
class GlfwContextSurface : public WindowSurface {
public:
    explicit GlfwContextSurface(GLFWwindow* window) : window_(window) {}
    void MakeCurrent(int swapInterval) override {
        glfwMakeContextCurrent(window_);
        glfwSwapInterval(swapInterval);
    }
    bool IsCurrent() const override { return glfwGetCurrentContext() == window_; }
    void Present(bool swap) override {
        if (swap) glfwSwapBuffers(window_);
    }
    void Resize(int, int) override {}               // GLFW's context follows its window
    bool TakeExposure() override { return false; }  // GLFW reports its window's exposures itself

private:
    GLFWwindow* window_;
};

// A window without GL: a painter puts its pictures on the window itself.
class NoGlSurface : public WindowSurface {
public:
    void MakeCurrent(int) override {}
    bool IsCurrent() const override { return false; }
    void Present(bool) override {}
    void Resize(int, int) override {}
    bool TakeExposure() override { return false; }
};

// Runs one of the bridge's operations; an exception escaping from the application ends the program with
// the uncaught-exception report.
template <typename Operation>
void Guarded(Operation&& operation) {
    try {
        operation();
    } catch (...) {
        ReportUncaughtException();
    }
}

// GLFW names letter keys by their place on a US keyboard; a letter key is the letter the user's layout
// prints on it, so Ctrl+Z is the key labelled Z on a German keyboard too.
int LetterOfLayout(int key, int scancode, int code) {
    if (code < 'A' || code > 'Z') return code;
    const char* name = glfwGetKeyName(key, scancode);
    if (!name || name[0] < 'a' || name[0] > 'z' || name[1] != '\0') return code;
    return name[0] - 'a' + 'A';
}

void KeyCallback(GLFWwindow* window, int key, int scancode, int action, int) {
    const int code = LetterOfLayout(key, scancode, ProgramKeyFromGlfw(key));
    if (code == 0) return;
    if (action == GLFW_RELEASE) {
        HostOf(window).DeliverKeyEvent(KeyEventKind::KeyRelease, code);
        return;
    }
    HostOf(window).DeliverKeyEvent(KeyEventKind::KeyPress, code);
    if (int typed = TypedCharOfKey(code)) HostOf(window).DeliverKeyEvent(KeyEventKind::TypedChar, typed);
}

void CharCallback(GLFWwindow* window, unsigned int codePoint) {
    HostOf(window).DeliverKeyEvent(KeyEventKind::TypedChar, static_cast<int>(codePoint));
}

void MouseButtonCallback(GLFWwindow* window, int button, int action, int) {
    if (button > 2 || action == GLFW_REPEAT) return;
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    auto kind = action == GLFW_PRESS ? MouseEventKind::ButtonPress : MouseEventKind::ButtonRelease;
    HostOf(window).DeliverMouseEvent(kind, button, static_cast<float>(x), static_cast<float>(y));
}

void CursorPosCallback(GLFWwindow* window, double x, double y) {
    HostOf(window).DeliverMouseEvent(MouseEventKind::Move, 0, static_cast<float>(x), static_cast<float>(y));
}

void ScrollCallback(GLFWwindow* window, double xOffset, double yOffset) {
    HostOf(window).DeliverMouseEvent(MouseEventKind::Scroll, 0, static_cast<float>(xOffset),
                                     static_cast<float>(yOffset));
}

// The close button never just closes the window: it becomes the close key, and the application's next Update
// decides whether the program ends (it may ask about unsaved changes first).
void WindowCloseCallback(GLFWwindow* window) {
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    HostOf(window).DeliverKeyEvent(KeyEventKind::KeyPress, KeyCode::kCloseKey);
    HostOf(window).DeliverKeyEvent(KeyEventKind::KeyRelease, KeyCode::kCloseKey);
}

void WindowSizeCallback(GLFWwindow* window, int width, int height) { HostOf(window).Resized(width, height); }

// Sizes and focus come from these callbacks, so a frame asks the X server nothing.
void FramebufferSizeCallback(GLFWwindow* window, int width, int height) {
    HostOf(window).FramebufferResized(width, height);
}

void WindowFocusCallback(GLFWwindow* window, int) { HostOf(window).FocusChanged(); }

// Exposed (uncovered, mapped): the window's picture must be drawn again.
void WindowRefreshCallback(GLFWwindow* window) { HostOf(window).PictureLost(); }

void GlfwErrorCallback(int code, const char* description) {
    std::fputs((GlfwErrorLine(code, description) + "\n").c_str(), stdout);
    std::fflush(stdout);
}

constexpr char kNoWindowMeaning[] =
    "the X server gave no OpenGL window (its GLX is missing or indirect, or LIBGL_ALWAYS_INDIRECT is set); "
    "the program needs direct rendering, which Mesa's software driver gives on any X server";

// A start failure: the line the window system's step prints, then one line saying what it means, and exit
// status 1.
[[noreturn]] void FailStart(std::string_view step, const char* meaning) {
    PrintLine(step);
    std::fflush(stdout);
    std::fprintf(stderr, "vonq-tracker: %s\n", meaning);
    std::fflush(stderr);
    _exit(1);
}

// An X display named by DISPLAY that no server answers on is said in one line, before GLFW tries it.
void CheckDisplay(const DisplayProbe& probe) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return;  // a Wayland session, or none (checked before the window system starts)
    if (probe.Answered()) return;
    std::fprintf(stderr,
                 "vonq-tracker: cannot open the display '%s': no X server answers there (check DISPLAY, or run "
                 "under a virtual X server with xvfb-run)\n",
                 name);
    std::fflush(stderr);
    _exit(1);
}

}  // namespace

void StartGlfw() {
    // Mesa's software rasteriser draws with a pool of worker threads by default. The program's frames are
    // small (640 × 475, and while playing only the box that changed), so waking the workers costs more than
    // they save: drawn on the calling thread the demo song plays at about 2.7 % of a core instead of 3.2 %.
    // Set before anything loads the driver and before any other thread exists; a value the user set stays.
    setenv("LP_NUM_THREADS", "0", 0);
    const DisplayProbe probe;  // closed only once GLFW holds its own connection
    CheckDisplay(probe);
    glfwSetErrorCallback(GlfwErrorCallback);
    if (!glfwInit()) FailStart("glfwInit failed", "the window system could not start (see the GLFW error above)");
    EndWhenDisplayLost();
}

void StopGlfw() { glfwTerminate(); }

GlfwHost::GlfwHost() : surface_(std::make_unique<NoGlSurface>()) {
    CallWhenDisplayLost([](void* host) { static_cast<GlfwHost*>(host)->WindowSystemLost(); }, this);
    if (const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor())) {
        desktopMode_ = {mode->width, mode->height, mode->redBits, mode->greenBits, mode->blueBits, mode->refreshRate};
    }
}

GlfwHost::~GlfwHost() {
    CloseWindow();
    StopCallingWhenDisplayLost(this);
}

// Keys held in the closing window are released first, so none stays down in the input state.
void GlfwHost::CloseWindow() {
    if (preparedSurface_.valid()) preparedSurface_.get();  // a surface still being prepared is dropped
    contextPending_ = false;
    if (!window_) return;
    for (int key = 0; key <= GLFW_KEY_LAST; ++key) {
        int code = ProgramKeyFromGlfw(key);
        if (code != 0 && glfwGetKey(window_, key) == GLFW_PRESS) DeliverKeyEvent(KeyEventKind::KeyRelease, code);
    }
    surface_ = std::make_unique<NoGlSurface>();
    glfwDestroyWindow(window_);
    window_ = nullptr;
}

void GlfwHost::OpenWindow(int width, int height, int windowFlags) {
    ShowWindow(width, height, windowFlags);
    FinishContext();
}

void GlfwHost::ShowWindow(int width, int height, int windowFlags) {
    CloseWindow();
    auto flag = [windowFlags](int f) { return (windowFlags & f) ? GLFW_TRUE : GLFW_FALSE; };
    int zoom = 1;  // a full-screen window takes the monitor's mode as it is
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, (windowFlags & kWindowDepthBuffer) ? 32 : 0);
    glfwWindowHint(GLFW_STENCIL_BITS, (windowFlags & kWindowStencilBuffer) ? 8 : 0);
    glfwWindowHint(GLFW_RESIZABLE, flag(kWindowResizable));
    glfwWindowHint(GLFW_DECORATED, flag(kWindowDecorated));
    glfwWindowHint(GLFW_FLOATING, flag(kWindowFloating));
    glfwWindowHint(GLFW_VISIBLE, flag(kWindowFullscreen));
    glfwWindowHint(GLFW_DOUBLEBUFFER, (windowFlags & kWindowSingleBuffer) ? GLFW_FALSE : GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_REFRESH_RATE, 60);
    glfwWindowHint(GLFW_CLIENT_API, usesGl_ ? GLFW_OPENGL_API : GLFW_NO_API);

    if (windowFlags & kWindowFullscreen) {
        int monitorCount = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&monitorCount);
        int index = (windowFlags & kWindowSecondMonitor) ? 1 : 0;
        if (index >= monitorCount) index = monitorCount - 1;
        GLFWmonitor* monitor = monitorCount > 0 ? monitors[index] : nullptr;
        window_ = glfwCreateWindow(width, height, kWindowTitle, monitor, nullptr);
    } else {
        // The picture at a whole zoom, centred in the primary monitor's work area (the whole desktop when
        // GLFW knows no monitor).
        MonitorSpace space{desktopMode_[0], desktopMode_[1], 1.0f};
        int workX = 0, workY = 0;
        if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
            glfwGetMonitorWorkarea(monitor, &workX, &workY, &space.workWidth, &space.workHeight);
            float scaleX = 1, scaleY = 1;
            glfwGetMonitorContentScale(monitor, &scaleX, &scaleY);
            space.contentScale = std::max(scaleX, scaleY);
        }
        if (space.workWidth <= 0 || space.workHeight <= 0) {
            space = MonitorSpace{desktopMode_[0], desktopMode_[1], space.contentScale};
            workX = workY = 0;
        }
        zoom = ChoosePictureZoom(pictureScale_, space, width, height);
        if (pictureScale_ != 0 && zoom < std::clamp(pictureScale_, kMinPictureZoom, kMaxPictureZoom)) {
            std::fprintf(stderr, "vonq-tracker: --scale %d does not fit the %d x %d screen: the window opens at %d\n",
                         pictureScale_, space.workWidth, space.workHeight, zoom);
        }
        windowPlace_ = {CentredPosition(workX, space.workWidth, width * zoom),
                        CentredPosition(workY, space.workHeight, height * zoom), width * zoom, height * zoom};
        if (!usesGl_) {
            window_ = OpenWindowWithoutContext();
        } else if ((windowFlags & (kWindowDepthBuffer | kWindowStencilBuffer)) == 0) {
            const bool doubleBuffered = (windowFlags & kWindowSingleBuffer) == 0;
            preparedSurface_ =
                prepareSurface_ ? prepareSurface_(doubleBuffered) : GlxSurface::PrepareInBackground(doubleBuffered);
            window_ = OpenWindowWithoutContext();
            if (!window_ && preparedSurface_.valid()) preparedSurface_.get();
        }
        if (!window_ && usesGl_) window_ = OpenWindowWithContext();
    }
    if (!window_) FailStart("glfwCreateWindow FAILED!", kNoWindowMeaning);
    pictureZoom_ = zoom;
    windowWidth_ = width;
    windowHeight_ = height;
    InstallCallbacks();
    contextPending_ = true;
}

GLFWwindow* GlfwHost::OpenWindowWithoutContext() {
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    GLFWwindow* window = glfwCreateWindow(windowPlace_[2], windowPlace_[3], kWindowTitle, nullptr, nullptr);
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    if (!window) return nullptr;
    SetWindowBackgroundBlack(window);
    glfwSetWindowPos(window, windowPlace_[0], windowPlace_[1]);
    glfwShowWindow(window);
    return window;
}

GLFWwindow* GlfwHost::OpenWindowWithContext() {
    GLFWwindow* window = glfwCreateWindow(windowPlace_[2], windowPlace_[3], kWindowTitle, nullptr, nullptr);
    if (!window) return nullptr;
    glfwSetWindowPos(window, windowPlace_[0], windowPlace_[1]);
    glfwShowWindow(window);
    return window;
}

void GlfwHost::InstallCallbacks() {
    glfwSetWindowUserPointer(window_, this);
    glfwSetKeyCallback(window_, KeyCallback);
    glfwSetCharCallback(window_, CharCallback);
    glfwSetMouseButtonCallback(window_, MouseButtonCallback);
    glfwSetScrollCallback(window_, ScrollCallback);
    glfwSetCursorPosCallback(window_, CursorPosCallback);
    glfwSetWindowCloseCallback(window_, WindowCloseCallback);
    glfwSetWindowSizeCallback(window_, WindowSizeCallback);
    glfwSetFramebufferSizeCallback(window_, FramebufferSizeCallback);
    glfwSetWindowFocusCallback(window_, WindowFocusCallback);
    glfwSetWindowRefreshCallback(window_, WindowRefreshCallback);
    glfwGetFramebufferSize(window_, &framebufferWidth_, &framebufferHeight_);
}

void GlfwHost::FinishContext() {
    if (!contextPending_) return;
    contextPending_ = false;
    surface_ = AttachSurface();
    ++contextGeneration_;
    surface_->MakeCurrent(kSwapInterval);
}

std::unique_ptr<WindowSurface> GlfwHost::AttachSurface() {
    if (!usesGl_) return std::make_unique<NoGlSurface>();
    if (preparedSurface_.valid()) {
        std::unique_ptr<GlxSurface> surface = preparedSurface_.get();
        if (surface && surface->AttachTo(window_, framebufferWidth_, framebufferHeight_)) return surface;
        // GLX could not give the window a surface: it opens again, the usual way, with GLFW's context.
        surface.reset();
        glfwDestroyWindow(window_);
        window_ = OpenWindowWithContext();
        if (!window_) FailStart("glfwCreateWindow FAILED!", kNoWindowMeaning);
        InstallCallbacks();
    }
    return std::make_unique<GlfwContextSurface>(window_);
}

GLFWwindow* GlfwHost::CurrentGlWindow() const { return surface_->IsCurrent() ? window_ : nullptr; }

void GlfwHost::RunUpdate() {
    if (!app_ || quitRequested_) return;
    Guarded([this] {
        app_->Update();
        input_.EndUpdate();
    });
}

void GlfwHost::DeliverKeyEvent(KeyEventKind kind, int code) {
    if (app_) Guarded([&] { ApplyKeyEvent(input_, kind, code); });
}

// A scroll's x and y are the wheel's offsets, not a place: they are not zoomed.
void GlfwHost::DeliverMouseEvent(MouseEventKind kind, int button, float x, float y) {
    if (pictureZoom_ > 1 && kind != MouseEventKind::Scroll) {
        // Every window pixel of a picture pixel's square is that picture pixel.
        x = std::floor(x / static_cast<float>(pictureZoom_));
        y = std::floor(y / static_cast<float>(pictureZoom_));
    }
    if (app_) Guarded([&] { ApplyMouseEvent(input_, kind, button, x, y); });
}

// A dialog covered the window, so its picture is drawn again as well.
void GlfwHost::FocusWindow() {
    if (window_) glfwFocusWindow(window_);
    PictureLost();
}

double GlfwHost::Now() { return glfwGetTime(); }

void GlfwHost::SleepMilliseconds(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void GlfwHost::FramebufferResized(int width, int height) {
    framebufferWidth_ = width;
    framebufferHeight_ = height;
    surface_->Resize(width, height);
    PictureLost();
}

// Focus changes nothing but the picture's repaint: music and drawing go on in the background.
void GlfwHost::FocusChanged() { PictureLost(); }

void GlfwHost::RenderFrame() {
    if (app_) Guarded([this] { app_->Render(); });
}

void GlfwHost::PresentFrame(bool swap) { surface_->Present(swap); }

// The window's events are handled while waiting: other events (pointer moves, exposure) only wake the wait,
// which goes on until its time is up or input came.
bool GlfwHost::WaitForInput(double seconds) {
    const double until = Now() + seconds;
    for (double left = seconds; left > 0; left = until - Now()) {
        glfwWaitEventsTimeout(left);
        if (surface_->TakeExposure()) PictureLost();
        if (input_.HasNewInput() || glfwWindowShouldClose(window_)) return true;
    }
    return false;
}

void GlfwHost::PollEvents() {
    glfwPollEvents();
    if (surface_->TakeExposure()) PictureLost();
}

void GlfwHost::WindowSystemLost() {
    if (app_) Guarded([this] { app_->Ending(); });
}

void GlfwHost::RunMainLoop(App& app) {
    FinishContext();
    input_.Reset();
    app_ = &app;
    Guarded([&app] { app.Create(); });
    while (!quitRequested_ && !glfwWindowShouldClose(window_) && EndSignalReceived() == 0) scheduler_.RunPass(*this);
    if (EndSignalReceived() != 0) Guarded([&app] { app.Ending(); });
    app_ = nullptr;
}
