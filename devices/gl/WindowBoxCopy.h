// Showing a box of a window's back buffer on the window without swapping buffers, through GLX's
// GLX_MESA_copy_sub_buffer; the back buffer keeps its pixels.
#pragma once

class WindowBoxCopy {
public:
    // Looks the copy up for the current context's drawable: available when it is double-buffered and GLX
    // offers the extension.
    WindowBoxCopy();

    bool Available() const { return copy_ != nullptr; }
    // Copies the box (framebuffer pixels, y counted from the bottom) to the window; the context is flushed
    // first.
    void Copy(int x, int y, int width, int height) const;

private:
    void* display_ = nullptr;     // the X display of the drawable
    unsigned long drawable_ = 0;  // the GLX drawable the context draws to
    void (*copy_)() = nullptr;    // glXCopySubBufferMESA, cast back to its type before each call
};
