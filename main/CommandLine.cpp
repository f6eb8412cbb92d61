// Parsing the command line: options with their values and ranges, the song argument, and the help text.
#include "main/CommandLine.h"

#include <cstdlib>

namespace {

struct Parser {
    explicit Parser(const std::vector<std::string>& all) : arguments(all) {}
    const std::vector<std::string>& arguments;
    size_t next = 0;
    CommandOptions options;
    bool render = false;
    bool help = false;
    bool version = false;
    std::string renderOnlyOption;  // the first render option seen, for the error without --render
    std::vector<std::string> songs;
    std::string error;

    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
};

std::optional<long> WholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return std::strtol(text.c_str(), nullptr, 10);
}

// A plain decimal number: digits with at most one point, no sign, exponent, "inf" or "nan".
std::optional<double> DecimalNumber(const std::string& text) {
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

bool TakeInteger(Parser& p, const std::string& option, const std::string& value, long min, long max, int& out) {
    const std::optional<long> number = WholeNumber(value);
    if (!number || *number < min || *number > max) {
        return p.Fail("invalid value '" + value + "' for " + option + " (a whole number from " + std::to_string(min) +
                      " to " + std::to_string(max) + ")");
    }
    out = static_cast<int>(*number);
    return true;
}

// One option, with its value either attached ("--loops=2") or as the next argument.
bool TakeOption(Parser& p, const std::string& argument) {
    std::string option = argument;
    std::optional<std::string> attached;
    const size_t equals = argument.find('=');
    if (argument.starts_with("--") && equals != std::string::npos) {
        option = argument.substr(0, equals);
        attached = argument.substr(equals + 1);
    }
    auto flag = [&](bool& target) {
        if (attached) return p.Fail("option " + option + " takes no value");
        target = true;
        return true;
    };
    auto value = [&](std::string& out) {
        if (attached) {
            out = *attached;
            return true;
        }
        if (p.next >= p.arguments.size()) return p.Fail("option " + option + " needs a value");
        out = p.arguments[p.next++];
        return true;
    };
    auto renderOption = [&] {
        if (p.renderOnlyOption.empty()) p.renderOnlyOption = option;
    };
    std::string text;
    if (option == "--help" || option == "-h") return flag(p.help);
    if (option == "--version") return flag(p.version);
    if (option == "--render") return flag(p.render);
    if (option == "--float") {
        renderOption();
        return flag(p.options.floatSamples);
    }
    if (option == "-o" || option == "--output") {
        renderOption();
        if (!value(text)) return false;
        if (text.empty()) return p.Fail("option " + option + " needs a file name");
        p.options.outputPath = text;
        return true;
    }
    if (option == "--loops") {
        renderOption();
        return value(text) && TakeInteger(p, option, text, 1, 1000, p.options.loops);
    }
    if (option == "--rate") {
        renderOption();
        return value(text) && TakeInteger(p, option, text, 8000, 192000, p.options.sampleRate);
    }
    if (option == "--scale") return value(text) && TakeInteger(p, option, text, 1, 4, p.options.scale);
    if (option == "--fade") {
        renderOption();
        if (!value(text)) return false;
        const std::optional<double> seconds = DecimalNumber(text);
        if (!seconds || *seconds > 3600) {
            return p.Fail("invalid value '" + text + "' for --fade (seconds from 0 to 3600)");
        }
        p.options.fadeSeconds = *seconds;
        return true;
    }
    return p.Fail("unknown option '" + argument + "'");
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    Parser p(arguments);
    bool optionsEnded = false;
    while (p.next < arguments.size()) {
        const std::string& argument = arguments[p.next++];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            TakeOption(p, argument);
        } else {
            p.songs.push_back(argument);
        }
    }
    ParsedCommandLine parsed;
    if (p.help || p.version) {
        CommandOptions options;
        options.action = p.help ? CommandAction::Help : CommandAction::Version;
        parsed.options = options;
        return parsed;
    }
    if (p.error.empty()) {
        if (p.songs.size() > 1) {
            p.Fail("one song file at most, got '" + p.songs[0] + "' and '" + p.songs[1] + "'");
        } else if (p.songs.size() == 1 && p.songs[0].empty()) {
            p.Fail("the song file name is empty");
        } else if (p.render && p.songs.empty()) {
            p.Fail("--render needs a song file");
        } else if (!p.render && !p.renderOnlyOption.empty()) {
            p.Fail("option " + p.renderOnlyOption + " needs --render");
        } else if (p.render && p.options.scale != 0) {
            p.Fail("option --scale does not go with --render");
        }
    }
    if (!p.error.empty()) {
        parsed.error = p.error;
        return parsed;
    }
    p.options.action = p.render ? CommandAction::Render : CommandAction::RunTracker;
    if (!p.songs.empty()) p.options.songPath = p.songs[0];
    parsed.options = p.options;
    return parsed;
}

std::string UsageText() {
    return std::string("Usage: ") + kProgramName + " [--scale N] [SONG.dat]\n" + "       " + kProgramName +
           " --render SONG.dat [-o OUT.wav] [--loops N] [--fade S] [--rate HZ] [--float]\n"
           "\n"
           "Without --render, starts the tracker, with SONG.dat loaded as if picked with F12.\n"
           "\n"
           "  --render          render the song to a WAV file without a window or sound card\n"
           "  -o, --output FILE write the WAV file here (default: the song's path with .wav)\n"
           "  --loops N         play the song N times through (1 to 1000, default 1)\n"
           "  --fade S          fade out over the last S seconds (default 0: none)\n"
           "  --rate HZ         sample rate (8000 to 192000, default 44100)\n"
           "  --float           32-bit float samples (default: 16-bit)\n"
           "  --scale N         window zoom 1 to 4 (default: chosen from the screen)\n"
           "  -h, --help        show this help\n"
           "  --version         show the version\n"
           "\n"
           "Exit status: 0 done, 1 failure (song unreadable, output unwritable), 2 usage error.\n";
}

std::string VersionText() { return std::string(kProgramTitle) + "\n"; }

std::string DefaultOutputPath(const std::string& songPath) {
    const size_t slash = songPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (songPath.size() >= nameStart + 5) {
        std::string extension = songPath.substr(songPath.size() - 4);
        for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (extension == ".dat") return songPath.substr(0, songPath.size() - 4) + ".wav";
    }
    return songPath + ".wav";
}
