// Program entry: wires the tracker to the real devices (GLFW window, OpenGL, OpenAL, GTK) and runs the loop.
#include <clocale>

#include "app/TrackerApp.h"
#include "app/files/Recovery.h"
#include "devices/Devices.h"
#include "devices/glfw/GlfwHost.h"
#include "platform/Runtime.h"

namespace {

void RunTracker() {
    GlfwHost host;
    auto dialogs = CreateGtkDialogs([&host] { host.FocusWindow(); });
    InstallCrashHandlers();
    if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");
    host.OpenWindow(kWindowWidth, kWindowHeight, kWindowDecorated);
    auto graphics = CreateGlGraphics(host.ScreenWidth(), host.ScreenHeight());
    auto audio = CreateAlAudio();
    TrackerApp app({*graphics, *audio, host.Input(), *dialogs, host}, DefaultRecoveryFolder());
    host.RunMainLoop(app);
}

}  // namespace

int main(int, char**) {
    StartGlfw();
    RunTracker();
    StopGlfw();
    return 0;
}
