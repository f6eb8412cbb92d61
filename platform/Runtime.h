// Reports of failures the program cannot continue from, and the ways the process ends.
#pragma once

#include <csignal>
#include <string_view>

#include "platform/String.h"

// Writes the text as UTF-8 and a newline to standard output, then flushes.
void PrintLine(std::u16string_view text);
void PrintLine(std::string_view asciiText);

// Prints "Kelvaron Runtime Error : " + message and an empty line, then waits at the debug stop on standard
// input: end of input exits with status -1, "q" exits with 0, "r"/"s"/"e"/"l" report the error again, "?" and
// "@" lines are ignored, anything else is echoed between "????? " and " ?????" and exits with -1.
// An empty message exits with status 0 at once. Never returns.
[[noreturn]] void RaiseRuntimeError(std::string_view message);

// "Kelvaron Runtime Error : Uncaught Kelvaron Exception", then exit status -1.
[[noreturn]] void ReportUncaughtException();

// The message of a crash signal: "Memory access violation", "Illegal instruction", "Floating point
// exception" or "Unknown signal".
const char* SignalMessage(int signalNumber);

// Turns SIGSEGV, SIGILL and SIGFPE into runtime errors with their messages, and ignores SIGXFSZ so that a
// write past the file-size limit fails (EFBIG) instead of ending the program.
void InstallCrashHandlers();

// The signals whose default action ends the process and that the program catches to end in order:
// SIGTERM, SIGHUP (the session ends), SIGINT (Ctrl+C), and SIGUSR1, SIGUSR2 and SIGALRM, which nothing in the
// program uses (no timer, no library's signal) and which would otherwise end it at once, leaving work behind.
inline constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGUSR2, SIGALRM};

// The ending signals are only noted by their handler; the program's loop looks at EndSignalReceived, keeps
// what must be kept (the recovery copy; no temporary file is left), and then ends with EndBySignal. SIGPIPE
// is ignored (a write to a closed pipe fails instead), and SIGXFSZ too, as InstallCrashHandlers does.
void InstallEndingSignalHandlers();
// The ending signal received so far, or 0.
int EndSignalReceived();
// Ends the process as the signal would have without a handler (its default action), so the parent sees the
// conventional status; for 0 returns at once.
void EndBySignal(int signalNumber);

// Formats the GLFW error line "GLFW Error: err=<code>, msg=<text>" (without the newline).
std::string GlfwErrorLine(int code, const char* description);
