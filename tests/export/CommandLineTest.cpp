// The command line: every option with good and bad values, the song argument, and the render command's
// exit statuses, messages and files with a mixdown device that needs no sound card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/export/SongRender.h"
#include "main/CommandLine.h"
#include "main/RenderCommand.h"
#include "platform/Paths.h"
#include "platform/String.h"
#include "platform/TextFile.h"
#include "tests/export/FakeMixdown.h"
#include "tests/files/SongFixtures.h"
#include "tests/platform/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Reads a 16-bit little-endian value at a byte offset, as the WAV header stores its fields.
uint16_t U16At(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

struct ParseCase {
    std::vector<std::string> arguments;
    std::string error;  // a part of the usage error, "" when the line parses
};

TEST(CommandLine, GoodLinesGiveTheirOptions) {
    struct Case {
        std::vector<std::string> arguments;
        CommandOptions expected;
    };
    // A later option overrides an earlier one: the last --loops and the last --renderer win. "--"
    // ends the options, so "-odd.dat" is taken as the song. --help and --version win even over an
    // unknown option or extra song files.
    const Case cases[] = {
        {{}, {}},
        {{"song.dat"}, {.songPath = "song.dat"}},
        {{"--scale", "3", "song.dat"}, {.songPath = "song.dat", .scale = 3}},
        {{"--scale=1"}, {.scale = 1}},
        {{"--render", "a.dat"}, {.action = CommandAction::Render, .songPath = "a.dat"}},
        {{"a.dat", "--render", "-o", "out.wav", "--loops", "3", "--fade", "2.5", "--rate", "48000", "--float"},
         {.action = CommandAction::Render,
          .songPath = "a.dat",
          .outputPath = "out.wav",
          .loops = 3,
          .fadeSeconds = 2.5,
          .sampleRate = 48000,
          .floatSamples = true}},
        {{"--render", "--output=x.wav", "--loops=2", "--loops=1000", "--fade=0", "--rate=8000", "--", "-odd.dat"},
         {.action = CommandAction::Render,
          .songPath = "-odd.dat",
          .outputPath = "x.wav",
          .loops = 1000,
          .sampleRate = 8000}},
        {{"--render", "a.dat", "--rate", "192000", "--fade", "3600"},
         {.action = CommandAction::Render, .songPath = "a.dat", .fadeSeconds = 3600, .sampleRate = 192000}},
        {{"--renderer", "gl", "song.dat"}, {.songPath = "song.dat", .renderer = Renderer::Gl}},
        {{"--renderer=gl", "--renderer=cpu", "--scale", "2"}, {.scale = 2, .renderer = Renderer::Cpu}},
        {{"--help"}, {.action = CommandAction::Help}},
        {{"-h", "--bogus"}, {.action = CommandAction::Help}},
        {{"--version", "a.dat", "b.dat"}, {.action = CommandAction::Version}},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
        std::string line;
        for (const std::string& a : c.arguments) line += a + " ";
        // ASSERT stops the case before *parsed.options is read on a failed parse.
        ASSERT_TRUE(parsed.options) << line << "→ " << parsed.error;
        const CommandOptions& o = *parsed.options;
        EXPECT_EQ(o.action, c.expected.action) << line;
        EXPECT_EQ(o.songPath, c.expected.songPath) << line;
        EXPECT_EQ(o.outputPath, c.expected.outputPath) << line;
        EXPECT_EQ(o.loops, c.expected.loops) << line;
        EXPECT_EQ(o.fadeSeconds, c.expected.fadeSeconds) << line;
        EXPECT_EQ(o.sampleRate, c.expected.sampleRate) << line;
        EXPECT_EQ(o.floatSamples, c.expected.floatSamples) << line;
        EXPECT_EQ(o.scale, c.expected.scale) << line;
        EXPECT_EQ(o.renderer, c.expected.renderer) << line;
    }
}

TEST(CommandLine, BadLinesNameTheOptionOrValue) {
    // The cases mark the bounds. Loops must be a whole number from 1 to 1000. The rate must be a
    // whole number of at least 8000 (192000 passes above). Fade must be a plain decimal from 0 to
    // 3600, with no exponent or nan. Scale 0 and 5 fail, while 1 to 3 pass above. Renderer names
    // are case-sensitive.
    const ParseCase cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x", "a.dat"}, "unknown option '-x'"},
        {{"--render"}, "--render needs a song file"},
        {{"--render", "a.dat", "b.dat"}, "one song file at most"},
        {{"--render", ""}, "the song file name is empty"},
        {{"--render", "a.dat", "--loops"}, "option --loops needs a value"},
        {{"--render", "a.dat", "--loops", "0"}, "invalid value '0' for --loops"},
        {{"--render", "a.dat", "--loops", "1001"}, "invalid value '1001' for --loops"},
        {{"--render", "a.dat", "--loops", "-1"}, "invalid value '-1' for --loops"},
        {{"--render", "a.dat", "--loops", "2x"}, "invalid value '2x' for --loops"},
        {{"--render", "a.dat", "--loops", "99999999999"}, "invalid value '99999999999' for --loops"},
        {{"--render", "a.dat", "--rate", "7999"}, "invalid value '7999' for --rate"},
        {{"--render", "a.dat", "--rate", "44.1"}, "invalid value '44.1' for --rate"},
        {{"--render", "a.dat", "--rate="}, "invalid value '' for --rate"},
        {{"--render", "a.dat", "--fade", "-1"}, "invalid value '-1' for --fade"},
        {{"--render", "a.dat", "--fade", "nan"}, "invalid value 'nan' for --fade"},
        {{"--render", "a.dat", "--fade", "1e3"}, "invalid value '1e3' for --fade"},
        {{"--render", "a.dat", "--fade", "3600.5"}, "invalid value '3600.5' for --fade"},
        {{"--render", "a.dat", "--fade", "1..2"}, "invalid value '1..2' for --fade"},
        {{"--render", "a.dat", "-o"}, "option -o needs a value"},
        {{"--render", "a.dat", "-o", ""}, "option -o needs a file name"},
        {{"--render", "a.dat", "--float=yes"}, "option --float takes no value"},
        {{"--render", "a.dat", "--scale", "2"}, "option --scale does not go with --render"},
        {{"a.dat", "--loops", "2"}, "option --loops needs --render"},
        {{"-o", "x.wav"}, "option -o needs --render"},
        {{"--scale", "0"}, "invalid value '0' for --scale"},
        {{"--scale", "5"}, "invalid value '5' for --scale"},
        {{"--scale", "two"}, "invalid value 'two' for --scale"},
        {{"a.dat", "b.dat"}, "one song file at most, got 'a.dat' and 'b.dat'"},
        {{"--renderer", "vulkan"}, "invalid value 'vulkan' for --renderer (cpu or gl)"},
        {{"--renderer=GL"}, "invalid value 'GL' for --renderer"},
        {{"--renderer="}, "invalid value '' for --renderer"},
        {{"a.dat", "--renderer"}, "option --renderer needs a value"},
        {{"--render", "a.dat", "--renderer", "cpu"}, "option --renderer does not go with --render"},
    };
    for (const ParseCase& c : cases) {
        std::string line;
        for (const std::string& a : c.arguments) line += a + " ";
        const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
        EXPECT_FALSE(parsed.options) << line;
        // The error only has to contain the fragment, so the messages may add detail such as "(cpu
        // or gl)".
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << line << "→ " << parsed.error;
        // Every usage error is a single line.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << line;
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionIsTheWindowTitle) {
    const std::string usage = UsageText();
    for (const char* option : {"--render", "-o", "--loops", "--fade", "--rate", "--float", "--scale", "--renderer",
                               "--help", "--version", "SONG.dat"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // The exact version line, trailing newline included.
    EXPECT_EQ(VersionText(), "VONQ Tracker v1.230d\n");
}

namespace {

// An option as the README's table and the manual page's tags write it: its names joined by ", ", then its
// value ("-o, --output FILE", "--float").
std::string OptionTag(const std::vector<std::string>& names, const std::string& value) {
    std::string tag;
    // Names are joined with ", ". Example: {"-o", "--output"} with value "FILE" gives "-o,
    // --output FILE".
    for (const std::string& name : names) tag += (tag.empty() ? "" : ", ") + name;
    return value.empty() ? tag : tag + " " + value;
}

std::vector<std::string> Lines(const std::string& text) {
    // Only lines ended by '\n' are returned: text after the last newline is dropped.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines = Lines(text);
    // Sorting lets each document order its options freely. A missing or doubled option still makes
    // the lists differ.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// TRACKER_SOURCE_DIR is set by the build so the test can read the documents next to the sources.
std::string SourceFile(const char* path) { return ReadBytes(fs::path(TRACKER_SOURCE_DIR) / path); }

// The options of the table of the README's "Command line" section: the backticked names in the first cell
// of each row (`-o FILE`, `--output FILE`), one line per row.
std::string ReadmeOptions(const std::string& readme) {
    const size_t section = readme.find("\n## Command line\n");
    // With no section, the result is empty and the comparison in the test fails, listing every
    // expected option.
    if (section == std::string::npos) return std::string();
    // With no later "## " heading, sectionEnd is npos and substr takes the rest of the file.
    const size_t sectionEnd = readme.find("\n## ", section + 1);
    std::string result;
    for (const std::string& line : Lines(readme.substr(section, sectionEnd - section))) {
        if (!line.starts_with("| `")) continue;
        // The first cell is the text between the row's leading '|' and the next " |".
        const std::string cell = line.substr(1, line.find(" |", 1) - 1);
        std::vector<std::string> names;
        std::string value;
        // Each backticked item adds one name, the text up to its first space. Example: "`-o FILE`,
        // `--output FILE`" gives names -o and --output, with value FILE.
        for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
            const size_t close = cell.find('`', open + 1);
            const std::string item = cell.substr(open + 1, close - open - 1);
            const size_t space = item.find(' ');
            names.push_back(item.substr(0, space));
            const std::string itemValue = space == std::string::npos ? "" : item.substr(space + 1);
            // The first item sets the value, and later items must repeat it. A mismatch writes the
            // whole cell into the value, so the row cannot match and the failure shows the cell.
            value = names.size() == 1 || itemValue == value ? itemValue : "(values differ: " + cell + ")";
            open = close + 1;
        }
        result += OptionTag(names, value) + "\n";
    }
    return result;
}

// The tags of the manual page's OPTIONS section (the line after each .TP) without their formatting:
// '.BI "\-o, \-\-output " FILE' gives "-o, --output FILE". One line per tag.
std::string ManPageOptions(const std::string& page) {
    const size_t section = page.find("\n.SH OPTIONS\n");
    // As in the README, a missing section yields an empty list that fails the comparison.
    if (section == std::string::npos) return std::string();
    const size_t sectionEnd = page.find("\n.SH ", section + 1);
    const std::string options = page.substr(section, sectionEnd - section);
    std::string result;
    for (size_t at = options.find("\n.TP\n"); at != std::string::npos; at = options.find("\n.TP\n", at + 1)) {
        // Skips the five characters of "\n.TP\n" to reach the tag line.
        const size_t start = at + 5;
        std::string tag = options.substr(start, options.find('\n', start) - start);
        // Drops the macro name up to its first space. A line with no space becomes empty.
        tag = tag.substr(std::min(tag.find(' '), tag.size()));  // the macro: .B, .BI
        std::string plain;
        for (size_t i = 0; i < tag.size(); ++i) {
            if (tag[i] == '"') continue;
            // A backslash-hyphen becomes a plain hyphen: the backslash is skipped and the hyphen
            // kept.
            if (tag.compare(i, 2, "\\-") == 0) ++i;
            // Leading and repeated spaces are dropped. This joins '\-\-output " FILE' into
            // "--output FILE" once the quotes are gone.
            if (tag[i] == ' ' && (plain.empty() || plain.back() == ' ')) continue;
            plain += tag[i];
        }
        while (!plain.empty() && plain.back() == ' ') plain.pop_back();
        result += plain + "\n";
    }
    return result;
}

}  // namespace

// The README and the manual page document exactly the options of the program's table, each with the value
// name --help gives it; --help itself is written from the table.
TEST(CommandLine, TheReadmeAndTheManualPageListExactlyTheOptionsOfTheTable) {
    std::string table;
    for (const CommandLineOption& option : CommandLineOptions()) {
        std::vector<std::string> names;
        if (!option.shortName.empty()) names.emplace_back(option.shortName);
        names.emplace_back(option.longName);
        const std::string tag = OptionTag(names, std::string(option.valueName));
        table += tag + "\n";
        // Each tag must appear in --help at the start of an indented line, followed by a space, so
        // "-o" cannot match inside "--loops".
        EXPECT_NE(UsageText().find("\n  " + tag + " "), std::string::npos) << tag;
    }
    const std::vector<std::string> expected = SortedLines(table);
    EXPECT_EQ(SortedLines(ReadmeOptions(SourceFile("README.md"))), expected) << "README.md, section Command line";
    EXPECT_EQ(SortedLines(ManPageOptions(SourceFile("packaging/vonq-tracker.1"))), expected)
        << "packaging/vonq-tracker.1, section OPTIONS";
}

TEST(CommandLine, TheDefaultOutputIsTheSongWithWav) {
    // A ".dat" ending, in any case, is replaced by ".wav". Any other name gets ".wav" appended: a
    // name with another extension, a folder named ".dat", or a file named only ".dat".
    const std::pair<std::string, std::string> cases[] = {
        {"song.dat", "song.wav"},       {"/x/y/Song.DAT", "/x/y/Song.wav"}, {"song", "song.wav"},
        {"a.dat.txt", "a.dat.txt.wav"}, {"dir.dat/x", "dir.dat/x.wav"},     {"/x/.dat", "/x/.dat.wav"},
    };
    for (const auto& [song, output] : cases) EXPECT_EQ(DefaultOutputPath(song), output) << song;
}

class RenderCommand : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        // Every test gets a fresh song.dat in its own folder.
        WriteBytes(folder() / "song.dat", NewSongBytes());
    }

    // Runs the command; standard output and error are captured.
    int Run(const std::vector<std::string>& arguments) {
        // A line that fails to parse is reported and returns −1, so no render runs.
        const ParsedCommandLine parsed = ParseCommandLine(arguments);
        EXPECT_TRUE(parsed.options) << parsed.error;
        if (!parsed.options) return -1;
        // Temporary files stand in for standard output and error, and are read back after the
        // command.
        std::FILE* outFile = std::tmpfile();
        std::FILE* errFile = std::tmpfile();
        const int status = RunRenderCommand(*parsed.options, factory, outFile, errFile, progressBar);
        out = Contents(outFile);
        err = Contents(errFile);
        return status;
    }

    static std::string Contents(std::FILE* file) {
        std::string text;
        // The file position is at the end after writing, so it is rewound before reading. The file
        // is closed here.
        std::rewind(file);
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text.push_back(static_cast<char>(c));
        std::fclose(file);
        return text;
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        // The listing is recursive, so anything written inside a subfolder would show up as well.
        for (const auto& entry : fs::recursive_directory_iterator(folder())) {
            names.push_back(fs::relative(entry.path(), folder()).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Path(const std::string& name) const { return (folder() / name).string(); }

    FakeMixdownFactory factory;
    bool progressBar = false;
    std::string out, err;
};

TEST_P(RenderCommand, WritesTheFileAndOneSummaryLine) {
    // The fake mixdown outputs this constant level: 0.25 peaks at 20·log10(0.25) ≈ −12.0 dBFS.
    factory.level = 0.25f;
    ASSERT_EQ(Run({"--render", Path("song.dat")}), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(Files(), (std::vector<std::string>{"song.dat", "song.wav"}));
    // The new song: 32 rows at speed 4, then the 4-second tail that never dies down.
    const size_t frames = static_cast<size_t>(TickStartFrame(128 + 204, 44100));
    // 44 header bytes plus 4 bytes per frame (16-bit stereo). The 332 ticks are 6.51 seconds at 51
    // ticks per second (204 ticks for 4 seconds).
    EXPECT_EQ(ReadBytes(folder() / "song.wav").size(), 44 + 4 * frames);
    EXPECT_NE(out.find(Path("song.wav") + ": 0:06.51, peak -12.0 dBFS, 0 clipped samples, "), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("x real time\n")) << out;
    // Exactly one line of output.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);

    // Level 1.5 peaks at 20·log10(1.5) ≈ 3.5 dBFS and clips. With the progress bar on, progress
    // goes to standard error.
    factory.level = 1.5f;
    progressBar = true;
    ASSERT_EQ(Run({"--render", Path("song.dat"), "-o", Path("loud.wav"), "--float", "--rate", "48000"}), 0) << err;
    EXPECT_NE(out.find("peak 3.5 dBFS, "), std::string::npos) << out;
    EXPECT_EQ(out.find(" 0 clipped"), std::string::npos) << out;
    EXPECT_NE(err.find("Rendering ["), std::string::npos);
    EXPECT_NE(err.find("100%"), std::string::npos);
    // Offset 20 of a WAV header is the format tag, and 3 marks IEEE float samples.
    EXPECT_EQ(U16At(ReadBytes(folder() / "loud.wav"), 20), 3);
}

TEST_P(RenderCommand, FailuresPrintOneLineNamingTheFileAndWriteNothing) {
    // Three bad songs: a file that starts like a WAV, an empty file, and a folder with a song's
    // name.
    WriteBytes(folder() / "foreign.dat", "RIFF....WAVEfmt ");
    WriteBytes(folder() / "empty.dat", "");
    fs::create_directory(folder() / "folder.dat");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--render", Path("missing.dat")}, "cannot open '" + Path("missing.dat") + "': No such file or directory"},
        {{"--render", Path("foreign.dat")}, "'" + Path("foreign.dat") + "' is not a VONQ Tracker song file"},
        {{"--render", Path("empty.dat")}, "'" + Path("empty.dat") + "' is empty or cannot be read"},
        {{"--render", Path("folder.dat")}, "cannot open '" + Path("folder.dat") + "': Is a directory"},
        {{"--render", Path("song.dat"), "-o", Path("none/x.wav")}, "cannot write '" + Path("none/x.wav") + "'"},
        {{"--render", Path("song.dat"), "-o", Path("folder.dat")}, "cannot write '" + Path("folder.dat") + "'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.arguments), 1) << c.message;
        // Each failure gives exactly one prefixed line on standard error and nothing on standard
        // output.
        EXPECT_EQ(err, std::string("vonq-tracker: ") + c.message + "\n");
        EXPECT_EQ(out, "");
    }
    // 99 positions at speed 16 a thousand times (more than 11 days) at 192000 Hz would not fit a WAV file: refused
    // before anything is rendered.
    std::string longest = NewSongBytes();
    // At 99 positions × 32 rows × speed 16, one loop is 50688 ticks.
    longest[4] = 99;
    longest[5] = 16;
    WriteBytes(folder() / "long.dat", longest);
    const int opened = factory.opened;
    EXPECT_EQ(Run({"--render", Path("long.dat"), "--loops", "1000", "--rate", "192000"}), 1);
    EXPECT_EQ(err,
              "vonq-tracker: '" + Path("long.dat") + "' would render to more sound than a WAV file holds (4 GiB)\n");
    // The opened count is unchanged, so the size check came before any mixdown device was opened.
    EXPECT_EQ(factory.opened, opened);
    fs::remove(folder() / "long.dat");

    // A render that would miss a wave (no data folder, a damaged file) would be silent where the song has sound.
    factory.samplesMissing = true;
    EXPECT_EQ(Run({"--render", Path("song.dat")}), 1);
    // The message names ramp_64.wav, the first wave the wave set loads.
    EXPECT_EQ(err, "vonq-tracker: cannot render: the wave file '" +
                       EncodeUtf8(ToNativePath(ResolveDataPath(u"ramp_64.wav"))) + "' is missing or damaged\n");
    factory.samplesMissing = false;

    factory.refuse = true;
    EXPECT_EQ(Run({"--render", Path("song.dat"), "--rate", "12345"}), 1);
    EXPECT_EQ(err, "vonq-tracker: cannot render at 12345 Hz: no OpenAL Soft loopback device opens at that rate\n");
    // None of the failed renders left a WAV behind.
    EXPECT_EQ(Files(), (std::vector<std::string>{"empty.dat", "folder.dat", "foreign.dat", "song.dat"}));
}

// The WAV never replaces the song it is rendered from: not by its own name, nor through a link to it.
TEST_P(RenderCommand, RefusesToWriteOverTheSongItself) {
    // A link named like a WAV that points at the song, so an output path through it resolves to
    // the song.
    fs::create_symlink(folder() / "song.dat", folder() / "link.wav");
    const std::string song = ReadBytes(folder() / "song.dat");
    // Three spellings of the song: its own path, the link, and a path through "/./".
    for (const std::string& output : {Path("song.dat"), Path("link.wav"), folder().string() + "/./song.dat"}) {
        EXPECT_EQ(Run({"--render", Path("song.dat"), "-o", output}), 1) << output;
        EXPECT_EQ(err, "vonq-tracker: refusing to write the WAV over the song itself: '" + output + "'\n");
        EXPECT_EQ(ReadBytes(folder() / "song.dat"), song);
    }
    EXPECT_TRUE(fs::is_symlink(folder() / "link.wav"));
    // Only song.dat and the link remain, so nothing was written under any of the three names.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 2) << "no other file";
}

TEST_P(RenderCommand, SongFileProblemAcceptsExactlyTheSongsTheTrackerLoads) {
    EXPECT_EQ(SongFileProblem(Path("song.dat")), std::nullopt);
    WriteBytes(folder() / "big.dat", std::string(kMaxSongFileBytes + 1, 'V'));
    EXPECT_EQ(SongFileProblem(Path("big.dat")), "'" + Path("big.dat") + "' is too large for a song file");
    // /dev/null exists but is a device, so it is refused as not a regular file.
    EXPECT_EQ(SongFileProblem("/dev/null"), "'/dev/null' is not a regular file");
    // A relative path is relative to the working directory, never to the data folder.
    const fs::path before = fs::current_path();
    // The working directory is changed for the process. The EXPECTs below do not abort, so the
    // restore at the end still runs.
    fs::current_path(folder());
    EXPECT_EQ(SongFileProblem("song.dat"), std::nullopt);
    EXPECT_EQ(AbsolutePath("song.dat"), Path("song.dat"));
    fs::current_path(before);
}
// The suite runs once for each listed value; here the only value is "C".
INSTANTIATE_TEST_SUITE_P(Locales, RenderCommand, ::testing::Values("C"));

}  // namespace
