// Linked into the OpenGL tests of the sanitizer build only. Mesa's DRI driver keeps blocks it allocated
// reachable from its own globals, and unloads itself when glfwTerminate closes the display. LeakSanitizer
// scans only the memory of libraries still loaded at exit, so it would report those blocks as leaks of an
// unknown module. Holding one reference to the driver from the start, marked never to be unloaded, keeps
// its globals in view. TRACKER_GL_DRIVER is the path of the driver file Mesa loads under Xvfb.
#include <dlfcn.h>

namespace {

const bool kDriverHeld = dlopen(TRACKER_GL_DRIVER, RTLD_NOW | RTLD_NODELETE) != nullptr;

}  // namespace
