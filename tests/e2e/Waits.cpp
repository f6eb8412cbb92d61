// Waiting for conditions with a deadline, shared by the end-to-end tests.
#include "tests/e2e/Waits.h"

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool WaitUntil(const std::function<bool()>& condition, double timeoutSeconds, double pollSeconds) {
    // The deadline is fixed before the first check, so time the condition itself takes counts
    // against the timeout; with a timeout of 0 the condition is still checked once.
    const double deadline = MonotonicSeconds() + timeoutSeconds;
    while (true) {
        if (condition()) return true;
        // Tested only after the condition, so a condition that holds on the last poll still
        // returns true.
        if (MonotonicSeconds() >= deadline) return false;
        LetTimePass(pollSeconds);
    }
}

bool WaitForFile(const std::string& path, double timeoutSeconds) {
    return WaitUntil(
        [&] {
            std::error_code ignored;
            return std::filesystem::exists(path, ignored);
        },
        timeoutSeconds);
}

std::optional<int> WaitForChildExit(pid_t pid, double timeoutSeconds) {
    std::optional<int> status;
    WaitUntil(
        [&] {
            int raw = 0;
            // WNOHANG makes waitpid return 0 while the child runs and -1 on an error; both leave
            // status empty and polling goes on.
            if (waitpid(pid, &raw, WNOHANG) != pid) return false;
            // E.g. an end by SIGTERM (15) reads as 143.
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return true;
        },
        timeoutSeconds);
    return status;
}

void LetTimePass(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
