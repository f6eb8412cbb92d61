// glXCopySubBufferMESA on the current context's GLX drawable (the host's surface or GLFW's window).
#include "devices/gl/WindowBoxCopy.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include "devices/glfw/GlxSurface.h"

namespace {

using CopySubBufferFunction = void (*)(Display*, GLXDrawable, int, int, int, int);

}  // namespace

WindowBoxCopy::WindowBoxCopy() {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || drawable == None) return;
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    if (doubleBuffered != GL_TRUE) return;
    if (!CurrentGlxHasExtension("GLX_MESA_copy_sub_buffer")) return;
    display_ = display;
    drawable_ = drawable;
    copy_ = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA"));
}

void WindowBoxCopy::Copy(int x, int y, int width, int height) const {
    if (!copy_) return;
    // GLX_MESA_copy_sub_buffer flushes the context before it reads the back buffer.
    reinterpret_cast<CopySubBufferFunction>(copy_)(static_cast<Display*>(display_), drawable_, x, y, width, height);
}
