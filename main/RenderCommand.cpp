// The render command: the song check, the export with its progress bar, and the summary line.
#include "main/RenderCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stop_token>

#include "app/core/Song.h"
#include "app/export/WavExport.h"
#include "app/files/SongFile.h"
#include "platform/Paths.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"

namespace {

constexpr int kBarWidth = 40;

void PrintError(std::FILE* err, const std::string& line) {
    std::fprintf(err, "%s: %s\n", kProgramName, line.c_str());
    std::fflush(err);
}

// "[#######.....]  42%" redrawn in place.
void DrawBar(std::FILE* err, int64_t done, int64_t total) {
    const double fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar(static_cast<size_t>(kBarWidth), '.');
    for (int i = 0; i < filled; ++i) bar[static_cast<size_t>(i)] = '#';
    std::fprintf(err, "\rRendering [%s] %3d%%", bar.c_str(), static_cast<int>(fraction * 100));
    std::fflush(err);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// "1:05.32" for minutes, seconds and hundredths.
std::string Duration(double seconds) {
    const long hundredths = std::lround(seconds * 100);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}

std::string PeakText(float peak) {
    if (peak <= 0) return "silent";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", 20 * std::log10(peak));
    return text;
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

namespace {

// Reads the song file at `path` into `song` (left as it was on failure); the reason it cannot, as the line to
// print. The file is looked at first only to name the reason: the read itself refuses the same files.
std::optional<std::string> ReadCommandLineSong(const std::string& path, Song& song) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return "cannot open " + Quoted(path) + ": " + std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return "cannot open " + Quoted(path) + ": " + std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode)) return Quoted(path) + " is not a regular file";
    if (access(path.c_str(), R_OK) != 0) return "cannot open " + Quoted(path) + ": " + std::strerror(errno);
    if (info.st_size > static_cast<off_t>(kMaxSongFileBytes)) return Quoted(path) + " is too large for a song file";
    const String text = LoadTextFile(DecodeFileName(AbsolutePath(path)));
    if (text.empty()) return Quoted(path) + " is empty or cannot be read";
    if (!ReadSongText(text, song)) return Quoted(path) + " is not a VONQ Tracker song file";
    return std::nullopt;
}

// The two paths name one file (links followed): writing one would replace the other. False when either does
// not exist yet.
bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

std::optional<std::string> SongFileProblem(const std::string& path) {
    auto song = std::make_unique<Song>();
    return ReadCommandLineSong(path, *song);
}

int RunRenderCommand(const CommandOptions& options, MixdownFactory& factory, std::FILE* out, std::FILE* err,
                     bool progressBar) {
    auto song = std::make_unique<Song>();
    ResetSong(*song);
    if (std::optional<std::string> problem = ReadCommandLineSong(options.songPath, *song)) {
        PrintError(err, *problem);
        return kExitFailure;
    }
    const std::string output = options.outputPath.empty() ? DefaultOutputPath(options.songPath) : options.outputPath;
    if (IsSameFile(output, options.songPath)) {
        PrintError(err, "refusing to write the WAV over the song itself: " + Quoted(output));
        return kExitFailure;
    }

    RenderSettings settings;
    settings.sampleRate = options.sampleRate;
    settings.loops = options.loops;
    settings.fadeSeconds = options.fadeSeconds;
    const WavSampleFormat format = options.floatSamples ? WavSampleFormat::Float32 : WavSampleFormat::Pcm16;
    // An ending signal (Ctrl+C, SIGTERM, SIGHUP, SIGUSR1, ...: kEndingSignals) stops the render at its next
    // progress report; the WAV is written unnamed until complete, so even SIGKILL leaves no file behind.
    std::stop_source stop;
    const RenderProgress progress = [&](int64_t done, int64_t total) {
        if (EndSignalReceived() != 0) stop.request_stop();
        if (progressBar) DrawBar(err, done, total);
    };

    const ExportReport report =
        ExportWav(*song, settings, format, factory, DecodeFileName(AbsolutePath(output)), progress, stop.get_token());
    if (progressBar) std::fputs("\n", err);

    switch (report.outcome) {
        case ExportOutcome::Written:
            break;
        case ExportOutcome::NoDevice:
            PrintError(err, "cannot render at " + std::to_string(options.sampleRate) +
                                " Hz: no OpenAL Soft loopback device opens at that rate");
            return kExitFailure;
        case ExportOutcome::TooLong:
            PrintError(err, Quoted(options.songPath) + " would render to more sound than a WAV file holds (4 GiB)");
            return kExitFailure;
        case ExportOutcome::WaveMissing:
            PrintError(err, "cannot render: the wave file " +
                                Quoted(EncodeUtf8(ToNativePath(ResolveDataPath(report.missingWave)))) +
                                " is missing or damaged");
            return kExitFailure;
        case ExportOutcome::Stopped:
            PrintError(err, "interrupted: nothing written to " + Quoted(output));
            return kExitFailure;
        case ExportOutcome::WriteFailed:
            PrintError(err, "cannot write " + Quoted(output));
            return kExitFailure;
    }
    // The speed of the render itself: writing the file (and waiting for the disk) is not part of it.
    const double speed = report.renderSeconds > 0 ? report.seconds / report.renderSeconds : 0;
    std::fprintf(out, "%s: %s, peak %s, %lld clipped samples, %.0fx real time\n", output.c_str(),
                 Duration(report.seconds).c_str(), PeakText(report.peak).c_str(),
                 static_cast<long long>(report.clipped), speed);
    // The WAV is written; a summary that cannot be told (a full device) still fails the command.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        PrintError(err, "cannot write the summary to standard output");
        return kExitFailure;
    }
    return kExitSuccess;
}
