// A test's own X server, started with -displayfd so that the server itself picks a free display.
#include "tests/e2e/PrivateServers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/e2e/Waits.h"

namespace {

// Reads the display number the server writes to the pipe once it listens; -1 when it ends or says nothing
// within the timeout.
int ReadDisplayNumber(int fd, double timeoutSeconds) {
    // The server writes its display number and a newline. Bytes are gathered until a newline
    // arrives, so a number split over two reads still parses whole.
    std::string text;
    const double deadline = MonotonicSeconds() + timeoutSeconds;
    while (text.find('\n') == std::string::npos) {
        const double left = deadline - MonotonicSeconds();
        if (left <= 0) return -1;
        pollfd ready = {fd, POLLIN, 0};
        // The wait is the time left in milliseconds plus one, so poll never waits zero while time
        // remains. A timeout or an interrupted poll loops back to check the deadline again.
        if (poll(&ready, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
        char buffer[32];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // Zero bytes means the server closed its end, usually because it ended, before naming a
        // display.
        if (got <= 0) return -1;
        text.append(buffer, static_cast<size_t>(got));
    }
    // atoi stops at the newline: "12\n" gives 12.
    return std::atoi(text.c_str());
}

}  // namespace

PrivateXServer::PrivateXServer(int depth) {
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of anything else this process executes. On failure, pid_
    // and display_ stay -1, so Ready() is false.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        const std::string fd = std::to_string(pipeFds[1]);
        // Only this write end loses close-on-exec, in the child alone, so Xvfb keeps it across
        // exec while the read end still closes.
        fcntl(pipeFds[1], F_SETFD, 0);  // the server inherits the writing end
        const std::string screen = "1024x768x" + std::to_string(depth);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr);
        _exit(127);
    }
    // The parent drops its write end so that read sees end of file if Xvfb ends, instead of
    // waiting out the deadline.
    close(pipeFds[1]);
    if (pid_ > 0) display_ = ReadDisplayNumber(pipeFds[0], 10);
    close(pipeFds[0]);
    // A server that was started but never named a display is killed and reaped here.
    if (display_ < 0) Stop();
}

std::string PrivateXServer::Run(const std::string& command) const {
    std::string output;
    // The command runs through the shell with its standard error discarded, so only standard
    // output is returned.
    FILE* pipe = popen(("DISPLAY=" + Name() + " " + command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return output;
}

std::string PrivateXServer::WaitForWindow() const {
    std::string id;
    // This polls every 0.1 s for up to 20 s. xdotool prints one id per line and the first is kept;
    // with no match, id is empty and substr returns "".
    WaitUntil([&] { return !(id = Run("xdotool search --name '^VONQ Tracker'")).empty(); }, 20, 0.1);
    return id.substr(0, id.find('\n'));
}

Screenshot PrivateXServer::Picture(const std::string& windowId) {
    // The connection is opened on first use and kept for later pictures until Stop closes it.
    if (!connection_) connection_ = XOpenDisplay(Name().c_str());
    return WindowPicture(connection_, std::stoul(windowId));
}

void PrivateXServer::Stop() {
    // Closed first: Xlib ends the process when a server it is connected to goes away.
    if (connection_) XCloseDisplay(connection_);
    connection_ = nullptr;
    // A pid_ of 0 or less covers both a failed fork and an earlier Stop, so calling Stop from the
    // constructor and then the destructor is harmless.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

PrivatePulseServer::PrivatePulseServer(const std::string& folder) : folder_(folder) {
    if (folder_.empty()) {
        // mkdtemp rewrites the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/vonq-pulse-XXXXXX";
        if (!mkdtemp(pattern)) {
            problem_ = "no temporary folder";
            return;
        }
        folder_ = pattern;
        ownsFolder_ = true;
    }
    // The program must never start a server of its own when this one is gone.
    std::ofstream(folder_ + "/client.conf") << "autospawn = no\n";
    const std::string socket = folder_ + "/native";
    // A socket left by an earlier server in the same folder is removed so the new server can bind
    // the same path.
    std::filesystem::remove(socket);
    pid_ = fork();
    if (pid_ == 0) {
        // The server's own files (and, run as root, its state) live in the folder.
        setenv("HOME", folder_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", folder_.c_str(), 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string protocol = "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
        execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
               "--use-pid-file=no", "-L", "module-null-sink sink_name=nullout rate=48000", "-L", protocol.c_str(),
               nullptr);
        _exit(127);
    }
    if (pid_ < 0) {
        problem_ = "fork failed";
        return;
    }
    // The server counts as ready only once pactl reaches it through the socket and prints its
    // info. This is polled every 0.05 s for up to 10 s.
    if (!WaitUntil([&] { return Run("pactl info").find("Server String") != std::string::npos; }, 10, 0.05)) {
        // This checks without waiting. Exit code 127 is the child's _exit after execlp could not
        // run pulseaudio.
        const std::optional<int> ended = WaitForChildExit(pid_, 0);
        problem_ = ended == 127 ? "pulseaudio is not installed" : "pulseaudio did not answer";
        // When the child has already ended, pid_ is cleared so Stop neither signals it nor waits
        // for it.
        if (ended) pid_ = -1;
        Stop();
        return;
    }
    // nullout becomes the default sink, so clients that name no sink play into it.
    Run("pactl set-default-sink nullout");
}

std::map<std::string, std::string> PrivatePulseServer::Environment() const {
    return {{"PULSE_SERVER", "unix:" + folder_ + "/native"},
            {"PULSE_CLIENTCONFIG", folder_ + "/client.conf"},
            {"SDL_AUDIODRIVER", "pulse"}};
}

std::string PrivatePulseServer::Run(const std::string& command) const {
    std::string output;
    // Every client command gets this server's socket and config. timeout 10 keeps a frozen server
    // from hanging the test.
    const std::string line = "PULSE_SERVER=unix:" + folder_ + "/native PULSE_CLIENTCONFIG=" + folder_ +
                             "/client.conf timeout 10 " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return output;
}

int PrivatePulseServer::Streams() const {
    const std::string list = Run("pactl list short sink-inputs");
    int lines = 0;
    // The short listing prints one line per sink input, so counting newlines counts streams.
    for (char c : list) lines += c == '\n' ? 1 : 0;
    return lines;
}

bool PrivatePulseServer::SoundPlaying() const {
    // Raw 8-bit unsigned samples: silence is 0x80, so any other byte is sound.
    const std::string count =
        Run("timeout 0.5 parec -d nullout.monitor --raw --format=u8 --channels=1 --rate=8000 | tr -d '\\200' | wc -c");
    return std::atoi(count.c_str()) > 0;
}

void PrivatePulseServer::Freeze() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

void PrivatePulseServer::Thaw() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

void PrivatePulseServer::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGCONT);  // a frozen server ends as well
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

PrivatePulseServer::~PrivatePulseServer() {
    Stop();
    // A folder passed in by the caller stays, so a later server can start in it again.
    if (!ownsFolder_) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
