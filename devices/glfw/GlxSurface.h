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

#include "devices/glfw/WindowSurface.h"

struct GLFWwindow;

// Whether the GLX extension string of the current context's screen names the extension; false without a
// current context.
bool CurrentGlxHasExtension(const char* name);

// Gives a window GLFW opened without a context a black background, the picture's own, so that from the
// moment it is mapped until its first frame the window shows black rather than what was behind it.
void SetWindowBackgroundBlack(GLFWwindow* window);

class GlxSurface : public WindowSurface {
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
    ~GlxSurface() override;
    GlxSurface(const GlxSurface&) = delete;
    GlxSurface& operator=(const GlxSurface&) = delete;

    // The swap interval is set through GLX_EXT_swap_control, GLX_SGI_swap_control or GLX_MESA_swap_control, the
    // first the screen offers; not at all when none is offered.
    void MakeCurrent(int swapInterval) override;
    bool IsCurrent() const override;
    void Present(bool swap) override;
    // Gives the child the window's new size.
    void Resize(int width, int height) override;
    bool TakeExposure() override;

    // The X window drawn into (the child), for tests.
    unsigned long NativeWindow() const;

private:
    struct Native;
    explicit GlxSurface(std::unique_ptr<Native> native);
    void SetSwapInterval(int interval);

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

// From now on, an X connection of the program that breaks (the server ended or went away) ends the program with
// exit status 1, as Xlib would, after calling the function CallWhenDisplayLost last gave. Call it before any
// other thread starts.
void EndWhenDisplayLost();
// The function called, with `data`, before a lost display ends the program; none calls nothing. Xlib's handler
// is one for the whole process and carries no data, so this is the one place that holds them. It must not
// return to Xlib's caller. Set it on the main thread while no other thread talks to the X server.
void CallWhenDisplayLost(void (*lost)(void* data), void* data);
// Calls nothing any more when a lost display ends the program, if the function was last given with `data`;
// another owner's call stays.
void StopCallingWhenDisplayLost(void* data);
