// Program entry: GLFW, the host, crash handlers, locale, the application, then the frame loop.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/core/SoundEngine.h"
#include "platform/Devices.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"
#include "platform/glfw/GlfwHost.h"

namespace {

// GLFW errors go to stdout as a GlfwErrorLine and are flushed at once, so the line survives a
// crash that follows.
void GlfwErrorCallback(int code, const char* description) {
    std::fputs((GlfwErrorLine(code, description) + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int, char**) {
    glfwSetErrorCallback(GlfwErrorCallback);
    if (!glfwInit()) {
        PrintLine(std::string_view("glfwInit failed"));
        std::fflush(stdout);
        // std::_Exit runs no destructors or atexit handlers and need not flush, so the line is
        // flushed first.
        std::_Exit(-1);
    }
    static GlfwHost host;
    // Being static, the dialogs are destroyed before the host their focus callback refers to.
    static std::unique_ptr<Dialogs> dialogs = CreateGtkDialogs([] { host.FocusWindow(); });
    SetDialogs(dialogs.get());
    InstallCrashHandlers();
    if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");
    ResetApplicationState();
    static TrackerApp application;
    // The loop runs only when constructing TrackerApp left a current delegate; otherwise GLFW is
    // shut down and 0 returned.
    if (CurrentDelegate()) host.RunMainLoop();
    glfwTerminate();
    return 0;
}
