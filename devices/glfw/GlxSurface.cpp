// A child window with a colour-only GLX configuration's visual, on an X connection of its own, and the GLX
// context that draws into it.
#include "devices/glfw/GlxSurface.h"

#define GLFW_INCLUDE_NONE
#include <GL/glx.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool GlxExtensionSupported(Display* display, int screen, const char* name) {
    const char* extensions = glXQueryExtensionsString(display, screen);
    if (!extensions) return false;
    const size_t length = std::strlen(name);
    for (const char* at = extensions; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

int ConfigAttribute(Display* display, GLXFBConfig config, int attribute) {
    int value = 0;
    glXGetFBConfigAttrib(display, config, attribute, &value);
    return value;
}

// How far a configuration is from the one wanted (8 bits for each of red, green, blue and alpha, nothing
// else; fewer colour bits only where the screen has no more), lower is better; negative when it cannot be used at all:
// it must draw RGBA to windows with the buffering asked for, through a TrueColor visual of the screen's depth (so the
// child shows like its parent and reads back with it).
int ConfigDistance(Display* display, int screen, GLXFBConfig config, bool doubleBuffered) {
    if (!ConfigAttribute(display, config, GLX_X_RENDERABLE)) return -1;
    if ((ConfigAttribute(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) == 0) return -1;
    if ((ConfigAttribute(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) == 0) return -1;
    if ((ConfigAttribute(display, config, GLX_DOUBLEBUFFER) != 0) != doubleBuffered) return -1;
    if (ConfigAttribute(display, config, GLX_STEREO) != 0) return -1;
    const int red = ConfigAttribute(display, config, GLX_RED_SIZE);
    const int green = ConfigAttribute(display, config, GLX_GREEN_SIZE);
    const int blue = ConfigAttribute(display, config, GLX_BLUE_SIZE);
    if (red <= 0 || green <= 0 || blue <= 0) return -1;
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (!visual) return -1;
    const bool fits = visual->depth == DefaultDepth(display, screen) && visual->c_class == TrueColor;
    XFree(visual);
    if (!fits) return -1;
    int distance = ConfigAttribute(display, config, GLX_DEPTH_SIZE) +
                   ConfigAttribute(display, config, GLX_STENCIL_SIZE) +
                   ConfigAttribute(display, config, GLX_ACCUM_RED_SIZE) +
                   ConfigAttribute(display, config, GLX_AUX_BUFFERS) + ConfigAttribute(display, config, GLX_SAMPLES);
    // A screen of 16 bits has only configurations of fewer bits per colour: they are taken there, so the
    // window gets its surface the first time; on a 24-bit screen 8 bits each always win.
    if (red != 8 || green != 8 || blue != 8) distance += 100000;
    if (ConfigAttribute(display, config, GLX_ALPHA_SIZE) != 8) distance += 1000;
    if (ConfigAttribute(display, config, GLX_CONFIG_CAVEAT) != GLX_NONE) distance += 10000;
    return distance;
}

GLXFBConfig ChooseConfig(Display* display, int screen, bool doubleBuffered) {
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count);
    if (!configs) return nullptr;
    GLXFBConfig chosen = nullptr;
    int chosenDistance = 0;
    for (int i = 0; i < count; ++i) {
        const int distance = ConfigDistance(display, screen, configs[i], doubleBuffered);
        if (distance >= 0 && (!chosen || distance < chosenDistance)) {
            chosen = configs[i];
            chosenDistance = distance;
        }
    }
    XFree(configs);
    return chosen;
}

// Xlib ends the program on an X error unless a handler catches it: a window or context the server refuses
// (BadMatch, BadAlloc) must only send the host back to GLFW's own context.
bool xErrorCaught = false;

int CatchXError(Display*, XErrorEvent*) {
    xErrorCaught = true;
    return 0;
}

}  // namespace

bool CurrentGlxHasExtension(const char* name) {
    Display* display = glXGetCurrentDisplay();
    return display && GlxExtensionSupported(display, DefaultScreen(display), name);
}

void SetWindowBackgroundBlack(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    if (!display || !window) return;
    XSetWindowBackground(display, glfwGetX11Window(window), BlackPixel(display, DefaultScreen(display)));
}

struct GlxSurface::Native {
    Display* display = nullptr;  // the surface's own connection
    int screen = 0;
    GLXFBConfig config = nullptr;
    Colormap colormap = 0;
    ::Window child = 0;
    GLXContext context = nullptr;

    ~Native() {
        if (context) {
            if (glXGetCurrentContext() == context) glXMakeCurrent(display, None, nullptr);
            glXDestroyContext(display, context);
        }
        if (child) XDestroyWindow(display, child);
        if (colormap) XFreeColormap(display, colormap);
        if (display) XCloseDisplay(display);
    }
};

std::unique_ptr<GlxSurface> GlxSurface::Prepare(const std::string& displayName, bool doubleBuffered) {
    auto native = std::make_unique<Native>();
    native->display = XOpenDisplay(displayName.c_str());
    Display* display = native->display;
    if (!display) return nullptr;
    native->screen = DefaultScreen(display);
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase)) return nullptr;
    native->config = ChooseConfig(display, native->screen, doubleBuffered);
    if (!native->config) return nullptr;
    return std::unique_ptr<GlxSurface>(new GlxSurface(std::move(native)));
}

std::future<std::unique_ptr<GlxSurface>> GlxSurface::PrepareInBackground(bool doubleBuffered) {
    Display* glfwDisplay = glfwGetX11Display();
    if (!glfwDisplay) return {};
    std::string displayName = DisplayString(glfwDisplay);
    return std::async(std::launch::async,
                      [displayName, doubleBuffered] { return Prepare(displayName, doubleBuffered); });
}

bool GlxSurface::AttachTo(GLFWwindow* window, int width, int height) {
    Display* glfwDisplay = glfwGetX11Display();
    const ::Window parent = window ? glfwGetX11Window(window) : 0;
    if (!glfwDisplay || !parent || width <= 0 || height <= 0 || native_->child) return false;
    // The parent must exist on the server before another connection names it.
    XSync(glfwDisplay, False);
    Display* display = native_->display;
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, native_->config);
    if (!visual) return false;

    xErrorCaught = false;
    auto previousHandler = XSetErrorHandler(CatchXError);
    native_->colormap = XCreateColormap(display, RootWindow(display, native_->screen), visual->visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = native_->colormap;
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;   // until the first frame the parent's background shows through
    attributes.event_mask = ExposureMask;  // and no input: it goes through to GLFW's window
    native_->child = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                   0, visual->depth, InputOutput, visual->visual,
                                   CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
    XFree(visual);
    XMapWindow(display, native_->child);
    native_->context = glXCreateNewContext(display, native_->config, GLX_RGBA_TYPE, nullptr, True);
    const bool current = native_->context && glXMakeCurrent(display, native_->child, native_->context) == True;
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    return current && !xErrorCaught;
}

GlxSurface::GlxSurface(std::unique_ptr<Native> native) : native_(std::move(native)) {}

GlxSurface::~GlxSurface() = default;

bool GlxSurface::IsCurrent() const { return native_->context && glXGetCurrentContext() == native_->context; }

unsigned long GlxSurface::NativeWindow() const { return native_->child; }

void GlxSurface::MakeCurrent(int swapInterval) {
    glXMakeCurrent(native_->display, native_->child, native_->context);
    SetSwapInterval(swapInterval);
}

void GlxSurface::SetSwapInterval(int interval) {
    Display* display = native_->display;
    const int screen = native_->screen;
    auto procedure = [](const char* name) { return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)); };
    if (GlxExtensionSupported(display, screen, "GLX_EXT_swap_control")) {
        if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(procedure("glXSwapIntervalEXT"))) {
            set(display, native_->child, interval);
            return;
        }
    }
    if (interval > 0 && GlxExtensionSupported(display, screen, "GLX_SGI_swap_control")) {
        if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALSGIPROC>(procedure("glXSwapIntervalSGI"))) {
            set(interval);
            return;
        }
    }
    if (GlxExtensionSupported(display, screen, "GLX_MESA_swap_control")) {
        if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALMESAPROC>(procedure("glXSwapIntervalMESA"))) {
            set(static_cast<unsigned>(interval));
        }
    }
}

void GlxSurface::Present(bool swap) {
    if (swap) glXSwapBuffers(native_->display, native_->child);
    XFlush(native_->display);
}

void GlxSurface::Resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    XResizeWindow(native_->display, native_->child, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(native_->display);
}

bool GlxSurface::TakeExposure() {
    bool exposed = false;
    Display* display = native_->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose) exposed = true;
    }
    return exposed;
}

DisplayProbe::DisplayProbe() : display_(XOpenDisplay(nullptr)) {}

DisplayProbe::~DisplayProbe() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

namespace {

// What a lost display calls before the program ends (CallWhenDisplayLost).
struct DisplayLostCall {
    void (*lost)(void*) = nullptr;
    void* data = nullptr;
};
DisplayLostCall displayLost;

int EndOnIoError(Display*) {
    if (displayLost.lost) displayLost.lost(displayLost.data);
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace

void EndWhenDisplayLost() { XSetIOErrorHandler(EndOnIoError); }

void CallWhenDisplayLost(void (*lost)(void* data), void* data) { displayLost = {lost, data}; }

void StopCallingWhenDisplayLost(void* data) {
    if (displayLost.data == data) displayLost = {};
}
