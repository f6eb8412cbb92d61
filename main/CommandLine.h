// The program's command line: what it asks for, parsed without side effects so that tests can run through
// every case, and the texts of --help and --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

constexpr char kProgramName[] = "vonq-tracker";
constexpr char kProgramTitle[] = "VONQ Tracker v1.230d";  // also the window's title

enum class CommandAction {
    RunTracker,  // the window, with the song of `songPath` loaded when one is named
    Render,      // --render: the song to a WAV file, headless
    Help,
    Version,
};

struct CommandOptions {
    CommandAction action = CommandAction::RunTracker;
    std::string songPath = {};    // as given; "" when none
    std::string outputPath = {};  // -o; "" for the song's path with ".wav"
    int loops = 1;
    double fadeSeconds = 0;
    int sampleRate = 44100;
    bool floatSamples = false;
    int scale = 0;  // --scale 1..4; 0 when not given (the window picks it)
};

struct ParsedCommandLine {
    std::optional<CommandOptions> options;  // none for a usage error
    std::string error;                      // the usage error's line, without the program name and newline
};

// The arguments after the program name. Options may come in any order, before or after the song; a value
// follows its option as the next argument or after "=" ("--loops=2"); "--" ends the options; a later
// option overrides an earlier one. --help and --version win over everything else that parses.
//   --render           render the song to a WAV file (needs a song)
//   -o, --output FILE  the WAV file (default: the song's path with .wav)
//   --loops N          times through the song, 1..1000
//   --fade S           fade-out over the last S seconds, 0..3600
//   --rate HZ          sample rate, 8000..192000
//   --float            32-bit float samples instead of 16-bit
//   --scale N          window zoom 1..4
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The --help text, ending with a newline.
std::string UsageText();
// The --version line: "VONQ Tracker v1.230d" and a newline.
std::string VersionText();

// The default output of a render: the song's path with its ".dat" extension (any case) replaced by ".wav",
// or ".wav" appended when it has no ".dat".
std::string DefaultOutputPath(const std::string& songPath);
