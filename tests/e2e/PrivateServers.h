// Servers of a test's own: an X server to run the program on a screen of another depth or to take away under
// it, and a sound server to play through and to freeze or take away under it. The X server picks a free
// display itself (-displayfd) and says which, so two tests starting servers at the same moment never share
// one; the sound server listens on a socket in a folder of its own.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <map>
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

// A PulseAudio server of a test's own with one null sink ("nullout", 48000 Hz) as its default output, on the
// socket "native" in its folder; the program reaches it through Environment(). Started again in the same
// folder, a new server takes the old one's place, as a desktop's sound server that is restarted.
class PrivatePulseServer {
public:
    // Starts the server in `folder` (a new temporary folder when empty); Ready() is false when pulseaudio is
    // missing or did not answer within 10 s, and Problem() then says why.
    explicit PrivatePulseServer(const std::string& folder = "");
    ~PrivatePulseServer();  // also removes the folder it made
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    bool Ready() const { return pid_ > 0; }
    const std::string& Problem() const { return problem_; }
    const std::string& Folder() const { return folder_; }
    // The variables that make a program play through this server with SDL's default output.
    std::map<std::string, std::string> Environment() const;
    // Runs a shell command (pactl, parec) as a client of this server; its standard output.
    std::string Run(const std::string& command) const;
    // The streams playing to the server now (pactl's sink inputs).
    int Streams() const;
    // Whether anything but silence reaches the sink in the next half second (recorded from its monitor).
    bool SoundPlaying() const;
    // The server stops answering, as a hung one (SIGSTOP), and answers again (SIGCONT).
    void Freeze();
    void Thaw();
    // Ends the server and waits for it; its clients lose their connection. The folder stays.
    void Stop();

private:
    std::string folder_;
    std::string problem_;
    pid_t pid_ = -1;
    bool ownsFolder_ = false;
};
