// A test's own X server, started with -displayfd so that the server itself picks a free display.
#include "tests/e2e/PrivateServers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/e2e/Waits.h"

namespace {

// Reads the display number the server writes to the pipe once it listens; -1 when it ends or says nothing
// within the timeout.
int ReadDisplayNumber(int fd, double timeoutSeconds) {
    std::string text;
    const double deadline = MonotonicSeconds() + timeoutSeconds;
    while (text.find('\n') == std::string::npos) {
        const double left = deadline - MonotonicSeconds();
        if (left <= 0) return -1;
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
        char buffer[32];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return -1;
        text.append(buffer, static_cast<size_t>(got));
    }
    return std::atoi(text.c_str());
}

}  // namespace

PrivateXServer::PrivateXServer(int depth) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        const std::string fd = std::to_string(pipeFds[1]);
        fcntl(pipeFds[1], F_SETFD, 0);  // the server inherits the writing end
        const std::string screen = "1024x768x" + std::to_string(depth);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr);
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid_ > 0) display_ = ReadDisplayNumber(pipeFds[0], 10);
    close(pipeFds[0]);
    if (display_ < 0) Stop();
}

std::string PrivateXServer::Run(const std::string& command) const {
    std::string output;
    FILE* pipe = popen(("DISPLAY=" + Name() + " " + command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return output;
}

std::string PrivateXServer::WaitForWindow() const {
    std::string id;
    WaitUntil([&] { return !(id = Run("xdotool search --name '^VONQ Tracker'")).empty(); }, 20, 0.1);
    return id.substr(0, id.find('\n'));
}

Screenshot PrivateXServer::Picture(const std::string& windowId) {
    if (!connection_) connection_ = XOpenDisplay(Name().c_str());
    return WindowPicture(connection_, std::stoul(windowId));
}

void PrivateXServer::Stop() {
    // Closed first: Xlib ends the process when a server it is connected to goes away.
    if (connection_) XCloseDisplay(connection_);
    connection_ = nullptr;
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
