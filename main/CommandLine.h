// The program's command line: what it asks for, parsed without side effects so that tests can run through
// every case, and the texts of --help and --version.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/Timing.h"

constexpr char kProgramName[] = "vonq-tracker";
constexpr char kProgramTitle[] = "VONQ Tracker v1.230d";  // also the window's title

enum class CommandAction {
    RunTracker,  // the window, with the song of `songPath` loaded when one is named
    Render,      // --render: the song to a WAV file, headless
    Help,
    Version,
};

// How the window's picture is drawn (--renderer).
enum class Renderer {
    Cpu,  // "cpu": drawn in memory and shown through the X server's shared-memory images
    Gl,   // "gl": drawn with OpenGL
};

struct CommandOptions {
    CommandAction action = CommandAction::RunTracker;
    std::string songPath = {};    // as given; "" when none
    std::string outputPath = {};  // -o; "" for the song's path with ".wav"
    int loops = 1;
    double fadeSeconds = 0;
    int sampleRate = kDefaultSampleRate;
    bool floatSamples = false;
    int scale = 0;  // --scale 1..4; 0 when not given (the window picks it)
    Renderer renderer = Renderer::Cpu;
};

struct ParsedCommandLine {
    std::optional<CommandOptions> options;  // none for a usage error
    std::string error;                      // the usage error's line, without the program name and newline
};

// Where an option may be given.
enum class OptionUse {
    Always,  // --help and --version, which win over everything else that parses
    Window,  // starting the tracker only: a usage error beside --render
    Render,  // with --render only: a usage error without it
};

struct CommandLineParse;  // the parser's state, inside CommandLine.cpp

// One command-line option. The table of them (CommandLineOptions) is the one home of each option's facts:
// the parser, the --help text, and the test that holds README.md and the manual page to it all read it.
struct CommandLineOption {
    std::string_view shortName;  // "-o"; "" when it has none
    std::string_view longName;   // "--output"
    std::string_view valueName;  // "FILE", as --help, the README and the manual page name it; "" for a flag
    OptionUse use;
    std::string_view synopsis;  // its part of the usage lines of --help ("[-o OUT.wav]"); "" for none
    std::string_view help;      // its line of --help, after the names
    // Stores the option's value ("" for a flag) given as `option` (the name as typed); false once it has
    // recorded a usage error.
    bool (*take)(CommandLineParse& parse, const std::string& option, const std::string& value);
};

// Every option, in the order of --help.
std::span<const CommandLineOption> CommandLineOptions();

// The arguments after the program name. Options may come in any order, before or after the song; a value
// follows its option as the next argument or after "=" ("--loops=2"); "--" ends the options; a later
// option overrides an earlier one. --help and --version win over everything else that parses.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The --help text, ending with a newline.
std::string UsageText();
// The --version line: "VONQ Tracker v1.230d" and a newline.
std::string VersionText();

// The default output of a render: the song's path with its ".dat" extension (any case) replaced by ".wav",
// or ".wav" appended when it has no ".dat".
std::string DefaultOutputPath(const std::string& songPath);
