// Runs a piece of code in a forked child with scripted standard input and captures how it ends: its exit
// status or signal and the exact bytes it wrote to standard output and standard error.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>

struct ChildResult {
    bool exited = false;  // ended through exit; exitStatus holds the status (0 to 255)
    int exitStatus = -1;
    int signal = 0;  // the signal that ended it, if any
    bool timedOut = false;
    std::string out;
    std::string err;
};

namespace child_process_detail {

inline std::string ReadAll(std::FILE* file) {
    std::string bytes;
    std::rewind(file);
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, got);
    std::fclose(file);
    return bytes;
}

}  // namespace child_process_detail

// input: the whole of standard input (at its end after that); none closes standard input altogether.
// When the body returns, the child ends with status 42 without flushing anything.
inline ChildResult RunInChild(const std::function<void()>& body, std::optional<std::string> input = std::string(),
                              std::chrono::seconds timeout = std::chrono::seconds(20)) {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (input) std::fwrite(input->data(), 1, input->size(), in);
    std::fflush(in);
    std::fflush(nullptr);  // nothing buffered in the parent may be written twice
    pid_t pid = ::fork();
    if (pid == 0) {
        if (input) {
            ::lseek(::fileno(in), 0, SEEK_SET);
            ::dup2(::fileno(in), STDIN_FILENO);
        } else {
            ::close(STDIN_FILENO);
        }
        ::dup2(::fileno(out), STDOUT_FILENO);
        ::dup2(::fileno(err), STDERR_FILENO);
        body();
        ::_exit(42);
    }
    ChildResult result;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!result.timedOut && WIFEXITED(status)) {
        result.exited = true;
        result.exitStatus = WEXITSTATUS(status);
    }
    if (!result.timedOut && WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    std::fclose(in);
    result.out = child_process_detail::ReadAll(out);
    result.err = child_process_detail::ReadAll(err);
    return result;
}
