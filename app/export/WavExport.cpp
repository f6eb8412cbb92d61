// ExportWav, the F3 target and the export thread.
#include "app/export/WavExport.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/files/SongCommands.h"
#include "platform/Paths.h"

namespace {

// ".dat" in any case, as song files are named.
bool HasDatExtension(const String& name) {
    if (name.size() < 4) return false;
    String extension = name.substr(name.size() - 4);
    for (char16_t& c : extension) c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    return extension == u".dat";
}

}  // namespace

ExportReport ExportWav(const Song& song, const RenderSettings& settings, WavSampleFormat format,
                       MixdownFactory& factory, const String& path, const RenderProgress& progress,
                       std::stop_token stop) {
    ExportReport report;
    // Known before the render: the loops, and the longest tail they can have.
    const int64_t longestTicks = SongLoopTicks(song) * std::max(settings.loops, 1) +
                                 static_cast<int64_t>(kMaxTailSeconds * kRenderTicksPerSecond);
    const int64_t bytesPerFrame = format == WavSampleFormat::Float32 ? 8 : 4;
    if (TickStartFrame(longestTicks, settings.sampleRate) * bytesPerFrame > kMaxWavDataBytes) {
        report.outcome = ExportOutcome::TooLong;
        return report;
    }
    const auto start = std::chrono::steady_clock::now();
    std::optional<RenderedSong> rendered = RenderSong(song, settings, factory, progress, stop);
    report.renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!rendered) {
        report.outcome = stop.stop_requested() ? ExportOutcome::Stopped : ExportOutcome::NoDevice;
        return report;
    }
    if (rendered->missingWave) {
        report.outcome = ExportOutcome::WaveMissing;
        report.missingWave = *rendered->missingWave;
        return report;
    }
    report.seconds = static_cast<double>(rendered->Frames()) / rendered->sampleRate;
    report.peak = PeakLevel(rendered->stereo);
    report.clipped = CountOverFullScale(rendered->stereo);
    if (stop.stop_requested()) {
        report.outcome = ExportOutcome::Stopped;
        return report;
    }
    const bool written = WriteWavFile(path, rendered->stereo, rendered->sampleRate, format);
    report.outcome = written ? ExportOutcome::Written : ExportOutcome::WriteFailed;
    return report;
}

std::optional<String> WavExportTarget(const String& songName, const LoadedSongFile& loadedFile) {
    // Where F11 would save the song, under the same rules: the file it was loaded from, or its name in the
    // songs folder, never outside it through a link.
    const std::optional<String> songFile =
        SongSaveTarget(songName.empty() ? String(u"untitled") : songName, loadedFile);
    if (!songFile) return std::nullopt;
    String stem = *songFile;
    if (HasDatExtension(stem)) stem.resize(stem.size() - 4);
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
