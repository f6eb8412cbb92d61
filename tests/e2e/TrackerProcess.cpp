// The end-to-end harness: a temporary run folder, the process, its window and xdotool.
#include "tests/e2e/TrackerProcess.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// FindWindow requires the window name to equal this text exactly, so any other title makes
// waitForWindow time out.
constexpr char kTitle[] = "VONQ Tracker v1.230d";

// A file that cannot be opened yields an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::optional<long> WindowPid(Display* display, Window window) {
    // With only_if_exists set to True, an atom the server has never seen gives None and no pid,
    // and no atom is created.
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return std::nullopt;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1) {
        // Xlib hands back 32-bit properties as an array of long, so the single item is read as
        // unsigned long.
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return pid;
}

// Returns an empty string when the window has no WM_NAME.
std::string WindowName(Display* display, Window window) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(display, window, &name) && name) result = name;
    if (name) XFree(name);
    return result;
}

// Depth-first search for a window with the title that belongs to the process.
Window FindWindow(Display* display, Window parent, long pid) {
    // The search is depth-first: each child's subtree is searched before the next sibling, and the
    // first match stops the loop. The result is 0 when XQueryTree fails or nothing matches.
    Window root, parentOut, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (WindowName(display, children[i]) == kTitle && WindowPid(display, children[i]) == pid) {
            found = children[i];
        } else {
            found = FindWindow(display, children[i], pid);
        }
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

// Writes a binary P6 image with one byte each for bits 16-23, 8-15 and 0-7 of every pixel. The
// return value reflects the stream state after writing, so a failed open or write gives false.
bool Screenshot::savePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (uint32_t p : pixels) {
        char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

TrackerProcess::TrackerProcess(const std::string& executable) : executable_(executable) {
    char pattern[] = "/tmp/vonq-e2e-XXXXXX";
    // mkdtemp replaces the X's in place, giving each TrackerProcess a new folder.
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    runFolder_ = pattern;
}

// Delegates first so that the run folder exists before anything is copied into it. Then it copies
// the built program and only the regular files of the data folder (not subfolders) into data/,
// next to an empty data/songs.
TrackerProcess::TrackerProcess() : TrackerProcess(std::string()) {
    executable_ = runFolder_ + "/vonq-tracker";
    fs::copy_file(TRACKER_EXECUTABLE, executable_);
    fs::create_directories(runFolder_ + "/data/songs");
    for (const auto& entry : fs::directory_iterator(TRACKER_DATA_DIR)) {
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), runFolder_ + "/data/" + entry.path().filename().string());
    }
}

TrackerProcess::~TrackerProcess() {
    // A child that is still running is killed and reaped so that no zombie is left behind. Setting
    // VONQ_KEEP_E2E to any value keeps the run folder, and removal errors are ignored.
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
    std::error_code ignored;
    if (!std::getenv("VONQ_KEEP_E2E")) fs::remove_all(runFolder_, ignored);
}

void TrackerProcess::start(const std::map<std::string, std::string>& environment,
                           const std::vector<std::string>& arguments) {
    // The parent returns at once and running() later reaps the child. Exit codes 120 (chdir
    // failed) and 121 (execv failed) come from the child before the program itself runs.
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        if (chdir(runFolder_.c_str()) != 0) _exit(120);
        // The user's data and config folders (the recovery copy, the settings) are the run folder's own
        // unless a test names others, so no run sees what an earlier one left behind.
        setenv("XDG_DATA_HOME", (runFolder_ + "/xdg-data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (runFolder_ + "/xdg-config").c_str(), 1);
        // Applied after the XDG variables, so a test can replace them. An empty value sets the
        // variable to the empty string rather than removing it.
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        // Standard input reads nothing, and standard output and error go to files that are
        // truncated on each start and read back by standardOutput and standardError.
        int in = open("/dev/null", O_RDONLY);
        int out = open((runFolder_ + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open((runFolder_ + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // exe is a copy whose buffer stays alive until execv. argv begins with the program path
        // and ends with the null entry that execv requires.
        std::string exe = executable_;
        std::vector<char*> argv = {exe.data()};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(121);
    }
}

Window TrackerProcess::waitForWindow(double timeoutSeconds) {
    // The harness uses its own DISPLAY here, not the child's environment, and keeps one connection
    // for the object's lifetime.
    if (!display_) display_ = XOpenDisplay(nullptr);
    if (!display_) return 0;
    bool mapped = false;
    WaitUntil(
        [&] {
            // Stops waiting if the process has ended. The window must be viewable, not merely
            // found, and 0 is returned on timeout, exit or no display.
            if (!running()) return true;
            window_ = FindWindow(display_, DefaultRootWindow(display_), pid_);
            XWindowAttributes attributes;
            mapped =
                window_ && XGetWindowAttributes(display_, window_, &attributes) && attributes.map_state == IsViewable;
            return mapped;
        },
        timeoutSeconds);
    return mapped ? window_ : 0;
}

// Sends the close request a window manager would send. It needs display_ and window_ from an
// earlier waitForWindow.
void TrackerProcess::requestClose() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XFlush(display_);
}

// Once the child has been reaped its pid cannot be waited on again, so exited_ and exitStatus_
// keep the result. A death by signal is reported as 128 plus the signal number, so SIGTERM gives
// 143.
bool TrackerProcess::running() {
    if (pid_ <= 0 || exited_) return false;
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        exited_ = true;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

// No signal is sent after reaping, when the pid may belong to another process.
bool TrackerProcess::signal(int signalNumber) { return pid_ > 0 && !exited_ && ::kill(pid_, signalNumber) == 0; }

std::optional<int> TrackerProcess::waitForExit(double timeoutSeconds) {
    // Returns nullopt if the process is still running when the timeout ends.
    if (!WaitUntil([&] { return !running(); }, timeoutSeconds)) return std::nullopt;
    return exitStatus_;
}

std::string TrackerProcess::standardOutput() const { return ReadFile(runFolder_ + "/stdout.txt"); }

std::string TrackerProcess::standardError() const { return ReadFile(runFolder_ + "/stderr.txt"); }

// Returns false before a window has been found or when its attributes cannot be read.
bool TrackerProcess::WindowSize(int& width, int& height) {
    XWindowAttributes attributes;
    if (!window_ || !XGetWindowAttributes(display_, window_, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool TrackerProcess::windowPosition(int& x, int& y) {
    Window child;
    if (!window_) return false;
    // Gives the window's top-left corner in root-window coordinates.
    return XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
}

// True only when the size hints set both a minimum and a maximum equal to the current width and
// height.
bool TrackerProcess::isFixedSize() {
    XSizeHints hints{};
    long supplied = 0;
    int width = 0, height = 0;
    if (!WindowSize(width, height) || !XGetWMNormalHints(display_, window_, &hints, &supplied)) return false;
    return (hints.flags & PMinSize) && (hints.flags & PMaxSize) && hints.min_width == width &&
           hints.max_width == width && hints.min_height == height && hints.max_height == height;
}

std::string TrackerProcess::windowTitle() { return window_ ? WindowName(display_, window_) : std::string(); }

Screenshot TrackerProcess::screenshot() { return window_ ? WindowPicture(display_, window_) : Screenshot(); }

Screenshot WindowPicture(Display* display, Window window) {
    Screenshot shot;
    XWindowAttributes attributes;
    // An unmapped window has no contents to read (and reading it would be an X error, which ends the test).
    if (!display || !XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return shot;
    }
    const int width = attributes.width, height = attributes.height;
    // The whole window is read in one request, and each pixel is cut to its low 24 bits and stored
    // row by row at index y * width + x.
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = width;
    shot.height = height;
    shot.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            shot.pixels[static_cast<size_t>(y) * width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    }
    XDestroyImage(image);
    return shot;
}

bool TrackerProcess::xdotool(const std::string& arguments) {
    // The shell runs xdotool, and --sync waits until the window has focus before the given
    // commands. timeout ends a hung xdotool after 10 s, and the call is true only when the exit
    // status is 0.
    std::string command =
        "timeout 10 xdotool windowfocus --sync " + std::to_string(window_) + " " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Puts 40 ms between the keys of a list such as "ctrl+l Return".
bool TrackerProcess::key(const std::string& keys) { return xdotool("key --delay 40 " + keys); }

// The program takes every key however fast it comes; the default gap is that of a quick typist, so a test
// sees each key's effect on the screen as a user would.
bool TrackerProcess::type(const std::string& text, int delayMs) {
    // The text is wrapped in single quotes so that the shell passes it as one argument.
    return xdotool("type --delay " + std::to_string(delayMs) + " '" + text + "'");
}

// The pauses let the program see the press, the held move and the release in Updates of their own.
bool TrackerProcess::drag(int x1, int y1, int x2, int y2) {
    const std::string window = std::to_string(window_);
    // Coordinates are relative to the window, and button 1 stays held between the two moves.
    return xdotool("mousemove --window " + window + " " + std::to_string(x1) + " " + std::to_string(y1) +
                   " mousedown 1 sleep 0.2 mousemove --window " + window + " " + std::to_string(x2) + " " +
                   std::to_string(y2) + " sleep 0.2 mouseup 1");
}

bool TrackerProcess::click(int x, int y) {
    // Moves to a point relative to the window, then presses and releases button 1.
    return xdotool("mousemove --window " + std::to_string(window_) + " " + std::to_string(x) + " " + std::to_string(y) +
                   " click 1");
}
