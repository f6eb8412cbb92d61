// Servers of a test's own: an X server to run the program on a screen of another depth or to take away under
// it. The server picks a free display itself (-displayfd) and says which, so two tests starting servers at
// the same moment never share one.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

#include "tests/e2e/TrackerProcess.h"

class PrivateXServer {
public:
    // A 1024 × 768 screen of `depth` bits; Ready() is false when the server did not start within 10 s.
    explicit PrivateXServer(int depth);
    ~PrivateXServer() { Stop(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool Ready() const { return display_ >= 0; }
    std::string Name() const { return ":" + std::to_string(display_); }
    pid_t Pid() const { return pid_; }
    // Runs a shell command with DISPLAY set to this server; its standard output.
    std::string Run(const std::string& command) const;
    // The program's window on this server, waited for; "" when none appears.
    std::string WaitForWindow() const;
    // The picture of a window of this server (an id as xdotool prints it).
    Screenshot Picture(const std::string& windowId);
    // Ends the server and waits for it.
    void Stop();

private:
    int display_ = -1;
    pid_t pid_ = -1;
    Display* connection_ = nullptr;
};
