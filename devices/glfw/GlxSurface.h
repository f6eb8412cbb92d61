// The OpenGL surface of a window GLFW opened without a context.
//
// GLFW creates a window together with its context, and creating a context loads the GL driver (for Mesa's
// software rasteriser that is LLVM, tens of megabytes of libraries), so a window with a GLFW context is mapped
// only once the driver is loaded. A window opened without a context is mapped at once; this surface is made
// for it afterwards: a child window covering it, created with the visual of a colour-only framebuffer
// configuration (GLFW cannot choose the visual of a window without a context, and the default visual's
// configuration may carry depth and stencil buffers that the software rasteriser pays for in every frame),
// and a GLX context drawing into it.
//
// The surface talks to the X server over a connection of its own, so its exposures reach it rather than
// GLFW's event loop, which drops events of windows it does not know. The child selects no input: keys and
// the mouse go through it to GLFW's window, with coordinates relative to that window.
#pragma once

#include <future>
#include <memory>
#include <string>

struct GLFWwindow;

// The window whose OpenGL context is current on this thread: the host's window when its surface's context is
// current, else the window of GLFW's current context; none without a current context. The host defines it;
// it is declared here because sources that include Xlib cannot include the host's header (Xlib's KeyCode
// and KeyPress clash with the program's names).
GLFWwindow* CurrentGlWindow();

// Whether the GLX extension string of the current context's screen names the extension; false without a
// current context.
bool CurrentGlxHasExtension(const char* name);

// Gives a window GLFW opened without a context a black background, the picture's own, so that from the
// moment it is mapped until its first frame the window shows black rather than what was behind it.
void SetWindowBackgroundBlack(GLFWwindow* window);

class GlxSurface {
public:
    // Connects to the X server named and chooses the framebuffer configuration, which loads the GL driver:
    // the slow part, done before there is a window to attach to. None when the server has no GLX or no
    // colour-only configuration of the screen's depth with the buffering asked for.
    static std::unique_ptr<GlxSurface> Prepare(const std::string& displayName, bool doubleBuffered);
    // Prepare on a thread of its own, for the X server GLFW is connected to (GLFW has made Xlib safe for
    // threads); no future without a GLFW connection to X.
    static std::future<std::unique_ptr<GlxSurface>> PrepareInBackground(bool doubleBuffered);
    // Puts the surface into the window as a child of width × height pixels covering it, and makes a
    // compatibility context drawing into it current on the calling thread. False when the X server or GLX
    // refuses the window or the context: the caller then opens its window with GLFW's context.
    bool AttachTo(GLFWwindow* window, int width, int height);
    ~GlxSurface();
    GlxSurface(const GlxSurface&) = delete;
    GlxSurface& operator=(const GlxSurface&) = delete;

    GLFWwindow* Window() const { return window_; }  // the window attached to; none before
    // Whether the surface's context is the calling thread's current one.
    bool IsCurrent() const;
    // The X window drawn into (the child), for tests.
    unsigned long NativeWindow() const;
    // Sets the swap interval through GLX_EXT_swap_control, GLX_SGI_swap_control or GLX_MESA_swap_control, the
    // first the screen offers; nothing when none is offered.
    void SwapInterval(int interval);
    void SwapBuffers();
    // Sends what the surface's connection holds to the X server, so a frame shown is on the screen before
    // anyone reads the window back over another connection.
    void Flush();
    // Gives the child the window's new size in pixels.
    void Resize(int width, int height);
    // Reads the surface's events: true when part of it was exposed (its picture must be drawn again).
    bool TakeExposure();

private:
    struct Native;
    explicit GlxSurface(std::unique_ptr<Native> native);

    GLFWwindow* window_ = nullptr;
    std::unique_ptr<Native> native_;
};

// A connection to the display DISPLAY names, held while the window system starts: an X server that resets
// when its last client leaves (a bare Xvfb) would otherwise refuse connections for a moment after the probe
// closed its own. Empty when no X server answers there.
class DisplayProbe {
public:
    DisplayProbe();
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;
    bool Answered() const { return display_ != nullptr; }

private:
    void* display_ = nullptr;
};

// Calls `lost` when an X connection of the program breaks (the server ended or went away), then ends the
// program with exit status 1, as Xlib would have without it; `lost` must not return to Xlib's caller.
void OnDefaultDisplayLost(void (*lost)());
