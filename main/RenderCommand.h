// What the command line does before any window opens: checking the song file it names, and the headless
// render to a WAV file with its progress bar and summary.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "main/CommandLine.h"
#include "platform/Mixdown.h"

// Exit statuses of the program.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Why the song file at `path` cannot be loaded, as the line to print (without the program name and newline):
// missing, not readable, not a regular file, too large or empty, or not a song. None when it loads.
std::optional<std::string> SongFileProblem(const std::string& path);

// The absolute form of a path given on the command line, relative to the working directory.
std::string AbsolutePath(const std::string& path);

// --render: loads the song, renders it through `factory` and writes the WAV file, then prints the summary line
// to `out`. Errors go to `err` as one line naming the file, with nothing written. A progress bar is drawn on
// `err` when `progressBar` is set (standard error is a terminal). Returns the exit status.
int RunRenderCommand(const CommandOptions& options, MixdownFactory& factory, std::FILE* out, std::FILE* err,
                     bool progressBar);
