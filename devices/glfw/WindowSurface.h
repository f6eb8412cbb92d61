// What the host's window shows its frames through, chosen once when the window gets its surface:
//   - nothing of OpenGL's: the window has no GL context, and a painter puts images on it itself (XImageWindow);
//   - a colour-only GLX surface of the host's own, a child window covering the window (GlxSurface);
//   - the GL context GLFW made with the window, where GLX gave no such surface or the window needs a depth or
//     stencil buffer.
//
// Threads: the main thread owns the surface, as it owns the window.
#pragma once

class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    // Makes the surface's GL context current on the calling thread and sets its swap interval; nothing
    // without GL.
    virtual void MakeCurrent(int swapInterval) = 0;
    // Whether the surface's GL context is the calling thread's current one; false without GL.
    virtual bool IsCurrent() const = 0;
    // Puts the frame drawn on the window: swaps buffers when `swap` (a frame drawn into the back buffer and
    // not shown otherwise), then sends what is pending to the X server, so a frame shown is on the screen before
    // anyone reads the window back over another connection.
    virtual void Present(bool swap) = 0;
    // The window's framebuffer has a new size in pixels.
    virtual void Resize(int width, int height) = 0;
    // Reads the events that reach the surface rather than GLFW: true when part of it was exposed (the window's
    // picture must be drawn again).
    virtual bool TakeExposure() = 0;
};
