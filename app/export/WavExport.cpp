// ExportWav, the F3 target and the export thread.
#include "app/export/WavExport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/files/SongCommands.h"
#include "app/files/SongFile.h"
#include "platform/FileReplace.h"
#include "platform/Paths.h"

namespace {

// The WAV's bytes are handed to the file in pieces of about this size.
constexpr size_t kWriteChunkBytes = 1 << 20;

}  // namespace

ExportReport ExportWav(const Song& song, const RenderSettings& settings, WavSampleFormat format,
                       MixdownFactory& factory, const String& path, const RenderProgress& progress,
                       std::stop_token stop) {
    ExportReport report;
    // Known before the render: the loops, and the longest tail they can have.
    const int64_t longestTicks =
        SongLoopTicks(song) * std::max(settings.loops, 1) + static_cast<int64_t>(kMaxTailSeconds * kUpdatesPerSecond);
    const int64_t bytesPerFrame = format == WavSampleFormat::Float32 ? 8 : 4;
    if (TickStartFrame(longestTicks, settings.sampleRate) * bytesPerFrame > kMaxWavDataBytes) {
        report.outcome = ExportOutcome::TooLong;
        return report;
    }
    FileReplacement file;
    if (!file.Begin(path)) {
        report.outcome = ExportOutcome::WriteFailed;
        return report;
    }
    // Two passes, each on a device of its own, over the same song: the first finds the length (the tail
    // ends where it falls silent) without keeping the sound, the second writes it with its fades. Renders
    // are repeatable, so both passes mix the same frames; memory stays the same whatever the length.
    const int64_t steps = 2 * std::max<int64_t>(1, SongLoopTicks(song) * std::max(settings.loops, 1));
    const auto firstHalf = [&](int64_t done, int64_t) {
        if (progress) progress(done, steps);
    };
    const auto start = std::chrono::steady_clock::now();
    const std::optional<RenderShape> shape = StreamSong(
        song, settings, factory, [](const float*, int64_t) { return true; }, firstHalf, stop);
    report.renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!shape) {
        report.outcome = stop.stop_requested() ? ExportOutcome::Stopped : ExportOutcome::NoDevice;
        return report;
    }
    if (shape->missingWave) {
        report.outcome = ExportOutcome::WaveMissing;
        report.missingWave = *shape->missingWave;
        return report;
    }
    std::string bytes = EncodeWavHeader(shape->frames, shape->sampleRate, format);
    std::vector<float> faded;
    int64_t written = 0;
    bool appended = true;
    const auto writeFrames = [&](const float* stereo, int64_t frames) {
        faded.assign(stereo, stereo + 2 * frames);
        ApplyEndFades(faded.data(), written, frames, *shape, settings);
        written += frames;
        for (float sample : faded) {
            report.peak = std::fmax(report.peak, std::fabs(sample));
            report.clipped += std::fabs(sample) > 1.0f ? 1 : 0;
        }
        AppendWavSamples(bytes, faded.data(), faded.size(), format);
        if (bytes.size() < kWriteChunkBytes) return true;
        appended = file.Append(bytes);
        bytes.clear();
        return appended;
    };
    const auto secondHalf = [&](int64_t done, int64_t) {
        if (progress) progress(steps / 2 + done, steps);
    };
    const std::optional<RenderShape> again = StreamSong(song, settings, factory, writeFrames, secondHalf, stop);
    if (!again) {
        report.outcome = !appended || !stop.stop_requested() ? ExportOutcome::WriteFailed : ExportOutcome::Stopped;
        return report;
    }
    report.seconds = static_cast<double>(shape->frames) / shape->sampleRate;
    if (stop.stop_requested()) {
        report.outcome = ExportOutcome::Stopped;
        return report;
    }
    // A second pass of another length would not match the header: written by a mixer that is not repeatable.
    const bool complete = again->frames == shape->frames && file.Append(bytes) && file.Commit();
    report.outcome = complete ? ExportOutcome::Written : ExportOutcome::WriteFailed;
    return report;
}

std::optional<String> WavExportTarget(const String& songName, const LoadedSongFile& loadedFile) {
    // Where F11 would save the song, under the same rules: the file it was loaded from, or its name in the
    // songs folder, never outside it through a link.
    const std::optional<String> songFile =
        SongSaveTarget(songName.empty() ? String(u"untitled") : songName, loadedFile);
    if (!songFile) return std::nullopt;
    String stem = *songFile;
    if (HasSongExtension(stem)) stem.resize(stem.size() - kSongExtension.size());
    // "x/.dat" leaves a folder name: it names no file.
    if (stem.empty() || stem.ends_with(u'/')) return std::nullopt;
    return stem + u".wav";
}

WavExportJob::WavExportJob(const Song& song, const String& path, MixdownFactory& factory) {
    // The copy is taken here, on the caller's thread: the live song goes on changing.
    auto own = std::make_shared<const Song>(song);
    thread_ = std::jthread([this, own, path, &factory](std::stop_token stop) {
        const ExportReport report =
            ExportWav(*own, RenderSettings{}, WavSampleFormat::Pcm16, factory, path, nullptr, stop);
        succeeded_ = report.outcome == ExportOutcome::Written;
        finished_.store(true, std::memory_order_release);
    });
}
