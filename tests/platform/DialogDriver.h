// Answers a requester with xdotool as a user would: waits for the window with exactly the given title,
// gives it the keyboard focus, then sends each xdotool command ("key Return", "type --delay 20 x.dat").
// It blocks, so a test whose own thread shows the dialog runs it on another thread; a test driving the real
// program calls it directly.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace dialog_driver {

// Single-quotes a word for sh.
inline std::string ShellWord(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The title as an anchored regular expression that matches only itself.
inline std::string ExactTitlePattern(const std::string& title) {
    std::string pattern = "^";
    for (char c : title) {
        if (std::string(".^$*+?()[]{}|\\").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

}  // namespace dialog_driver

// True when the window appeared within about ten seconds, took the focus and every command succeeded.
inline bool AnswerDialog(const std::string& title, const std::vector<std::string>& commands) {
    using namespace dialog_driver;
    std::string script =
        "for i in $(seq 100); do w=$(xdotool search --onlyvisible --name \"$1\" 2>/dev/null | head -n 1); "
        "[ -n \"$w\" ] && break; sleep 0.1; done; [ -n \"$w\" ] || exit 3; "
        "timeout 10 xdotool windowfocus --sync \"$w\" || exit 4; sleep 0.3";
    for (const std::string& command : commands) script += "; xdotool " + command + " || exit 5; sleep 0.3";
    std::string line = "sh -c " + ShellWord(script) + " sh " + ShellWord(ExactTitlePattern(title));
    return std::system(line.c_str()) == 0;
}
