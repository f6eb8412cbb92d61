// Parsing the command line: options with their values and ranges, the song argument, and the help text.
#include "main/CommandLine.h"

#include <algorithm>
#include <cstdlib>

#include "app/files/SongFile.h"
#include "platform/String.h"

// The state every option's take function shares; arguments is a reference, so the vector must
// outlive the parse, and next is the index of the argument still to read, which TakeOption
// advances when it consumes a separate value.
struct CommandLineParse {
    explicit CommandLineParse(const std::vector<std::string>& all) : arguments(all) {}
    const std::vector<std::string>& arguments;
    size_t next = 0;
    CommandOptions options;
    bool render = false;
    bool help = false;
    bool version = false;
    std::string renderOnlyOption;  // the first render option seen, for the error without --render
    std::string windowOnlyOption;  // the first window option seen, for the error beside --render
    std::vector<std::string> songs;
    std::string error;

    // Only the first usage error is kept; returning false lets a take function end with return
    // p.Fail(...).
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
};

namespace {

// Digits only, so a sign is refused: "-1" fails and "007" gives 7. Nine digits at most keeps
// strtol within range, since the largest is 999999999.
std::optional<long> WholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return std::strtol(text.c_str(), nullptr, 10);
}

// A plain decimal number: digits with at most one point, no sign, exponent, "inf" or "nan".
std::optional<double> DecimalNumber(const std::string& text) {
    // "5." gives 5.0 and ".5" gives 0.5, but a lone point has no digits and is refused.
    if (text.empty() || text.size() > 16 || text == ".") return std::nullopt;
    int points = 0;
    for (char c : text) {
        if (c == '.') {
            ++points;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    if (points > 1) return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

// For example, "--loops 0" fails with "invalid value '0' for --loops (a whole number from 1 to
// 1000)". The range check comes first, so the value cast to int lies within min..max.
bool TakeInteger(CommandLineParse& p, const std::string& option, const std::string& value, long min, long max,
                 int& out) {
    const std::optional<long> number = WholeNumber(value);
    if (!number || *number < min || *number > max) {
        return p.Fail("invalid value '" + value + "' for " + option + " (a whole number from " + std::to_string(min) +
                      " to " + std::to_string(max) + ")");
    }
    out = static_cast<int>(*number);
    return true;
}

// The options in the order of --help. A value's range is checked where it is taken and told in the help line.
constexpr CommandLineOption kOptions[] = {
    {"", "--render", "", OptionUse::Render, "--render SONG.dat",
     "render the song to a WAV file without a window or sound card",
     [](CommandLineParse& p, const std::string&, const std::string&) {
         // Only the flag is set here; whether a song was named is checked after all arguments are
         // read.
         p.render = true;
         return true;
     }},
    {"-o", "--output", "FILE", OptionUse::Render, "[-o OUT.wav]",
     "write the WAV file here (default: the song's path with .wav)",
     [](CommandLineParse& p, const std::string& option, const std::string& value) {
         // An empty value, as in "--output=" or "-o ''", is refused.
         if (value.empty()) return p.Fail("option " + option + " needs a file name");
         p.options.outputPath = value;
         return true;
     }},
    {"", "--loops", "N", OptionUse::Render, "[--loops N]", "play the song N times through (1 to 1000, default 1)",
     [](CommandLineParse& p, const std::string& option, const std::string& value) {
         return TakeInteger(p, option, value, 1, 1000, p.options.loops);
     }},
    {"", "--fade", "S", OptionUse::Render, "[--fade S]", "fade out over the last S seconds (default 0: none)",
     [](CommandLineParse& p, const std::string& option, const std::string& value) {
         // DecimalNumber accepts no minus sign, so only the upper bound needs a check; "2.5" fades
         // over 2.5 seconds.
         const std::optional<double> seconds = DecimalNumber(value);
         if (!seconds || *seconds > 3600) {
             return p.Fail("invalid value '" + value + "' for " + option + " (seconds from 0 to 3600)");
         }
         p.options.fadeSeconds = *seconds;
         return true;
     }},
    {"", "--rate", "HZ", OptionUse::Render, "[--rate HZ]", "sample rate (8000 to 192000, default 44100)",
     [](CommandLineParse& p, const std::string& option, const std::string& value) {
         return TakeInteger(p, option, value, 8000, 192000, p.options.sampleRate);
     }},
    {"", "--float", "", OptionUse::Render, "[--float]", "32-bit float samples (default: 16-bit)",
     [](CommandLineParse& p, const std::string&, const std::string&) {
         p.options.floatSamples = true;
         return true;
     }},
    {"", "--scale", "N", OptionUse::Window, "[--scale N]", "window zoom 1 to 4 (default: chosen from the screen)",
     [](CommandLineParse& p, const std::string& option, const std::string& value) {
         return TakeInteger(p, option, value, 1, 4, p.options.scale);
     }},
    {"", "--renderer", "NAME", OptionUse::Window, "[--renderer NAME]",
     "draw the window with cpu (default) or gl (OpenGL)",
     [](CommandLineParse& p, const std::string& option, const std::string& value) {
         // Only the exact lowercase words match, so "GL" is an error.
         if (value == "cpu") {
             p.options.renderer = Renderer::Cpu;
         } else if (value == "gl") {
             p.options.renderer = Renderer::Gl;
         } else {
             return p.Fail("invalid value '" + value + "' for " + option + " (cpu or gl)");
         }
         return true;
     }},
    {"-h", "--help", "", OptionUse::Always, "", "show this help",
     [](CommandLineParse& p, const std::string&, const std::string&) {
         // Parsing goes on after the flag; ParseCommandLine checks it only once every argument is
         // read.
         p.help = true;
         return true;
     }},
    {"", "--version", "", OptionUse::Always, "", "show the version",
     [](CommandLineParse& p, const std::string&, const std::string&) {
         p.version = true;
         return true;
     }},
};

// The first table entry whose long name, or non-empty short name, equals the name matches.
const CommandLineOption* FindOption(const std::string& name) {
    for (const CommandLineOption& option : kOptions) {
        if (name == option.longName || (!option.shortName.empty() && name == option.shortName)) return &option;
    }
    return nullptr;
}

// One option, with its value either attached ("--loops=2") or as the next argument.
bool TakeOption(CommandLineParse& p, const std::string& argument) {
    // Only "--" forms split at the first "=": "--output=a=b" gives the value "a=b", while "-o=x"
    // is looked up whole and is unknown.
    std::string name = argument;
    std::optional<std::string> attached;
    const size_t equals = argument.find('=');
    if (argument.starts_with("--") && equals != std::string::npos) {
        name = argument.substr(0, equals);
        attached = argument.substr(equals + 1);
    }
    const CommandLineOption* option = FindOption(name);
    if (!option) return p.Fail("unknown option '" + argument + "'");
    // The first render-only and window-only names are kept for the conflict checks made after the
    // loop.
    if (option->use == OptionUse::Render && p.renderOnlyOption.empty()) p.renderOnlyOption = name;
    if (option->use == OptionUse::Window && p.windowOnlyOption.empty()) p.windowOnlyOption = name;
    if (option->valueName.empty()) {
        // A flag with a value attached, as in "--float=1", is an error.
        if (attached) return p.Fail("option " + name + " takes no value");
        return option->take(p, name, std::string());
    }
    if (attached) return option->take(p, name, *attached);
    if (p.next >= p.arguments.size()) return p.Fail("option " + name + " needs a value");
    // The next argument is taken even when it starts with "-": "--output -x" writes to "-x".
    return option->take(p, name, p.arguments[p.next++]);
}

}  // namespace

std::span<const CommandLineOption> CommandLineOptions() { return kOptions; }

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineParse p(arguments);
    bool optionsEnded = false;
    // "-" alone and anything after "--" count as song names, not options.
    while (p.next < arguments.size()) {
        const std::string& argument = arguments[p.next++];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // The result is not needed here: an error stays in p.error and the loop goes on, so a
            // later --help still wins.
            TakeOption(p, argument);
        } else {
            p.songs.push_back(argument);
        }
    }
    ParsedCommandLine parsed;
    // Help and version win over any recorded error: "--bogus --help" gives Help, and with both
    // flags given, Help wins.
    if (p.help || p.version) {
        CommandOptions options;
        options.action = p.help ? CommandAction::Help : CommandAction::Version;
        parsed.options = options;
        return parsed;
    }
    // These checks run only when no option failed, and their order decides which single message is
    // reported; with three songs, only the first two are named.
    if (p.error.empty()) {
        if (p.songs.size() > 1) {
            p.Fail("one song file at most, got '" + p.songs[0] + "' and '" + p.songs[1] + "'");
        } else if (p.songs.size() == 1 && p.songs[0].empty()) {
            p.Fail("the song file name is empty");
        } else if (p.render && p.songs.empty()) {
            p.Fail("--render needs a song file");
        } else if (!p.render && !p.renderOnlyOption.empty()) {
            p.Fail("option " + p.renderOnlyOption + " needs --render");
        } else if (p.render && !p.windowOnlyOption.empty()) {
            p.Fail("option " + p.windowOnlyOption + " does not go with --render");
        }
    }
    if (!p.error.empty()) {
        parsed.error = p.error;
        return parsed;
    }
    // Reached only without errors; the song path is kept as typed.
    p.options.action = p.render ? CommandAction::Render : CommandAction::RunTracker;
    if (!p.songs.empty()) p.options.songPath = p.songs[0];
    parsed.options = p.options;
    return parsed;
}

// The usage lines name the options of each use in the table's order; the option lines give each option's
// names and value in a column 18 characters wide, then its help.
std::string UsageText() {
    std::string windowLine = std::string("Usage: ") + kProgramName;
    std::string renderLine = std::string("       ") + kProgramName;
    std::string optionLines;
    for (const CommandLineOption& option : kOptions) {
        if (!option.synopsis.empty()) {
            // Options used anywhere have no synopsis, so only window options join the first usage
            // line and render options the second.
            std::string& line = option.use == OptionUse::Render ? renderLine : windowLine;
            line.append(" ").append(option.synopsis);
        }
        std::string names = option.shortName.empty() ? std::string() : std::string(option.shortName) + ", ";
        names.append(option.longName);
        if (!option.valueName.empty()) names.append(" ").append(option.valueName);
        // Names are padded to 18 characters with at least one space: "-o, --output FILE" has 17
        // and gets one, and a longer name still gets one.
        names.resize(std::max<size_t>(names.size() + 1, 18), ' ');
        optionLines.append("  ").append(names).append(option.help).append("\n");
    }
    // The window usage line gains the optional song, then the option lines follow the text.
    return windowLine + " [SONG.dat]\n" + renderLine +
           "\n"
           "\n"
           "Without --render, starts the tracker, with SONG.dat loaded as if picked with F12.\n"
           "\n" +
           optionLines +
           "\n"
           "Exit status: 0 done, 1 failure (song unreadable, output unwritable), 2 usage error.\n";
}

std::string VersionText() { return std::string(kProgramTitle) + "\n"; }

std::string DefaultOutputPath(const std::string& songPath) {
    const size_t slash = songPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = songPath.substr(nameStart);
    // A name that is only the extension keeps it: ".dat" becomes ".dat.wav", not a hidden ".wav".
    if (name.size() > kSongExtension.size() && HasSongExtension(WidenLatin1(name))) {
        // Only the last path component is tested, and the extension's own length is cut from the
        // end, so "songs/tune.dat" becomes "songs/tune.wav" while "a.dat/tune" becomes
        // "a.dat/tune.wav".
        return songPath.substr(0, songPath.size() - kSongExtension.size()) + ".wav";
    }
    return songPath + ".wav";
}
