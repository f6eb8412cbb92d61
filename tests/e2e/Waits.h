// Waiting in the end-to-end tests. A test waits for what it needs (a pixel, a window, a file, a process's
// exit) with a deadline, so it goes on as soon as the program is ready and still passes on a loaded machine;
// a plain wait is only for time itself (a song playing, silence between notes), and says so by its name.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

// Seconds since an arbitrary start, for deadlines.
double MonotonicSeconds();

// Checks `condition` at once and then every `pollSeconds` until it holds or `timeoutSeconds` have passed;
// whether it held. The timeout is for a machine that is slow, not the time the program usually needs. The
// default poll is about one Update; a costly check (a screenshot) polls less often.
bool WaitUntil(const std::function<bool()>& condition, double timeoutSeconds = 10, double pollSeconds = 0.02);

// Waits until a file (or anything else) exists at `path`.
bool WaitForFile(const std::string& path, double timeoutSeconds = 10);

// Waits for the child process `pid` to end and reaps it: its exit status (a signal's end reads as 128 + its
// number), or nullopt while it still runs after the timeout.
std::optional<int> WaitForChildExit(pid_t pid, double timeoutSeconds);

// Lets `seconds` pass while the program runs on: only where the time itself is what the test needs (a song
// plays for a while, a note rings out), never in place of a condition to wait for.
void LetTimePass(double seconds);
