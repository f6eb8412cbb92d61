// Showing a box of a window's back buffer on the window without swapping buffers, through GLX's
// GLX_MESA_copy_sub_buffer; the back buffer keeps its pixels.
#pragma once

struct GLFWwindow;

class WindowBoxCopy {
public:
    // Looks the copy up for the window: available when the window is double-buffered and GLX offers the
    // extension. The window's context must be current.
    explicit WindowBoxCopy(GLFWwindow* window);

    bool Available() const { return copy_ != nullptr; }
    // Copies the box (framebuffer pixels, y counted from the bottom) to the window; the context is flushed
    // first.
    void Copy(int x, int y, int width, int height) const;

private:
    GLFWwindow* window_;
    void (*copy_)() = nullptr;  // glXCopySubBufferMESA, cast back to its type before each call
};
