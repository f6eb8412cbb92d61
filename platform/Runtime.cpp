// Runtime error reporting and the debug stop. It also runs inside crash-signal handlers, so it writes
// and reads with the plain system calls and keeps no state.
#include "platform/Runtime.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written <= 0) return;
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void WriteString(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

[[noreturn]] void ExitProcess(int status) {
    std::fflush(nullptr);
    ::_exit(status);
}

// Reads one line of at most 255 characters from standard input. Returns false at the end of input or for a
// line without a newline.
bool ReadDebugLine(char (&line)[256]) {
    size_t length = 0;
    for (;;) {
        char c;
        ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        if (c == '\n') break;
        if (length < sizeof(line) - 1) line[length++] = c;
    }
    line[length] = 0;
    return true;
}

void CrashHandler(int signalNumber) { RaiseRuntimeError(SignalMessage(signalNumber)); }

// Written by the handler, read by the loop: the only state here, and only a signal number.
volatile std::sig_atomic_t endSignal = 0;

void NoteEndSignal(int signalNumber) {
    if (endSignal == 0) endSignal = signalNumber;
}

void IgnoreFileSizeSignal() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace

void PrintLine(std::u16string_view text) { PrintLine(std::string_view(EncodeUtf8(text))); }

void PrintLine(std::string_view asciiText) {
    std::fwrite(asciiText.data(), 1, asciiText.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void RaiseRuntimeError(std::string_view message) {
    if (message.empty()) ExitProcess(0);
    std::fflush(stdout);
    for (;;) {
        // Written piece by piece without allocating: a crash inside the allocator may have brought us here.
        WriteString(STDOUT_FILENO, "Kelvaron Runtime Error : ");
        WriteAll(STDOUT_FILENO, message.data(), message.size());
        WriteString(STDOUT_FILENO, "\n\n");  // the error line, then the call-stack text, which is always empty
        // The debug stop: a debugger attached to standard input may answer; without one the input ends.
        WriteString(STDERR_FILENO, "{{~~(null)~~}}\n\n");
        bool reportAgain = false;
        while (!reportAgain) {
            char line[256];
            if (!ReadDebugLine(line)) ExitProcess(-1);
            switch (line[0]) {
                case '?':
                case '@':  // an object dump request; there is no debugger context to describe
                    break;
                case 'r':
                case 's':
                case 'e':
                case 'l':
                    reportAgain = true;
                    break;
                case 'q':
                    ExitProcess(0);
                default:
                    WriteString(STDOUT_FILENO, "????? ");
                    WriteString(STDOUT_FILENO, line);
                    WriteString(STDOUT_FILENO, " ?????");
                    ExitProcess(-1);
            }
        }
    }
}

void ReportUncaughtException() {
    PrintLine(std::string_view("Kelvaron Runtime Error : Uncaught Kelvaron Exception"));
    ExitProcess(-1);
}

const char* SignalMessage(int signalNumber) {
    switch (signalNumber) {
        case SIGSEGV:
            return "Memory access violation";
        case SIGILL:
            return "Illegal instruction";
        case SIGFPE:
            return "Floating point exception";
        default:
            return "Unknown signal";
    }
}

void InstallCrashHandlers() {
    // The handlers run on a stack of their own, so a stack overflow is reported like any other bad access.
    static char handlerStack[64 * 1024];
    stack_t stack = {};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof(handlerStack);
    ::sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_handler = CrashHandler;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGSEGV, SIGILL, SIGFPE}) ::sigaction(signalNumber, &action, nullptr);
    // A write past the file-size limit (ulimit -f) would end the program with SIGXFSZ, losing the song in
    // memory; ignored, it fails with EFBIG and the save reports its failure.
    IgnoreFileSizeSignal();
}

// Without SA_RESTART a wait in the loop (a sleep, a poll for events) returns at the signal, so the loop
// sees it within a pass. SIGPIPE is ignored: a write to a closed pipe or socket then fails with EPIPE and
// that write reports its failure.
void InstallEndingSignalHandlers() {
    struct sigaction action = {};
    action.sa_handler = NoteEndSignal;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kEndingSignals) ::sigaction(signalNumber, &action, nullptr);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    IgnoreFileSizeSignal();
}

int EndSignalReceived() { return endSignal; }

void EndBySignal(int signalNumber) {
    if (signalNumber == 0) return;
    std::fflush(nullptr);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    ExitProcess(128 + signalNumber);  // only if the signal was blocked
}

std::string GlfwErrorLine(int code, const char* description) {
    return "GLFW Error: err=" + std::to_string(code) + ", msg=" + (description ? description : "(null)");
}
