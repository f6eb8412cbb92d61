// glXCopySubBufferMESA on the GLFW window's GLX drawable.
#include "devices/gl/WindowBoxCopy.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

namespace {

using CopySubBufferFunction = void (*)(Display*, GLXDrawable, int, int, int, int);

}  // namespace

WindowBoxCopy::WindowBoxCopy(GLFWwindow* window) : window_(window) {
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    if (!window || doubleBuffered != GL_TRUE) return;
    // Searches the GLX extension string of the window's screen as well as OpenGL's.
    if (glfwExtensionSupported("GLX_MESA_copy_sub_buffer") != GLFW_TRUE) return;
    copy_ = glfwGetProcAddress("glXCopySubBufferMESA");
}

void WindowBoxCopy::Copy(int x, int y, int width, int height) const {
    if (!copy_) return;
    // GLX_MESA_copy_sub_buffer flushes the context before it reads the back buffer.
    reinterpret_cast<CopySubBufferFunction>(copy_)(glfwGetX11Display(), glfwGetGLXWindow(window_), x, y, width, height);
}
