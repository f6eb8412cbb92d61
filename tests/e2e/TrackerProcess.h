// Runs the real vonq-tracker in a temporary run folder under the test's X server, and drives it.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/Waits.h"

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool savePpm(const std::string& path) const;
};

// The window's contents as the X server holds them; empty (width 0) while it is not mapped or cannot be read.
Screenshot WindowPicture(Display* display, Window window);

class TrackerProcess {
public:
    // Copies the executable and the generated data files into a fresh temporary folder.
    TrackerProcess();
    // Runs the executable where it lies (an installed tree); the fresh temporary folder is only its working
    // directory and holds its standard output and error.
    explicit TrackerProcess(const std::string& executable);
    ~TrackerProcess();
    TrackerProcess(const TrackerProcess&) = delete;
    TrackerProcess& operator=(const TrackerProcess&) = delete;

    const std::string& runFolder() const { return runFolder_; }
    std::string songsFolder() const { return runFolder_ + "/data/songs"; }

    // Starts the program with these extra environment variables; standard input is empty. XDG_DATA_HOME is
    // "<run folder>/xdg-data" and XDG_CONFIG_HOME "<run folder>/xdg-config" unless the variables name others,
    // so no run reads or writes the settings of the user running the tests.
    // `arguments` follow the program name on its command line.
    void start(const std::map<std::string, std::string>& environment = {},
               const std::vector<std::string>& arguments = {});

    // Waits for the program's window (its pid and exact title); 0 when none appears in time.
    Window waitForWindow(double timeoutSeconds = 20);

    // Sends the window manager's close request (WM_DELETE_WINDOW), as the title bar's close button does.
    void requestClose();

    // Exit status once the process ended, or nullopt if it still runs after the timeout.
    std::optional<int> waitForExit(double timeoutSeconds = 10);  // a signal's end reads as 128 + its number
    bool signal(int signalNumber);                               // sends the signal to the program (kill(2))
    bool running();
    pid_t pid() const { return pid_; }  // -1 before the start

    std::string standardOutput() const;
    std::string standardError() const;

    // Window geometry and contents.
    bool WindowSize(int& width, int& height);
    bool windowPosition(int& x, int& y);  // top-left on the screen
    bool isFixedSize();                   // the size hints pin the minimum and maximum to the size
    std::string windowTitle();
    Screenshot screenshot();

    // xdotool: focuses the window, then sends the keys / text / click.
    bool key(const std::string& keys);
    // `delayMs` between keys; the default leaves each key an Update of its own even on a loaded machine.
    bool type(const std::string& text, int delayMs = 120);
    bool click(int x, int y);
    // Presses the left button at (x1, y1), moves to (x2, y2) with the button held, and lets go there.
    bool drag(int x1, int y1, int x2, int y2);

private:
    bool xdotool(const std::string& arguments);

    std::string runFolder_;
    std::string executable_;
    pid_t pid_ = -1;
    int exitStatus_ = -1;
    bool exited_ = false;
    Display* display_ = nullptr;
    Window window_ = 0;
};
