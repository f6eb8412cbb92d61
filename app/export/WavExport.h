// Exporting a song as a WAV file: the render written safely to its file, the file F3 writes, and the job
// that renders beside the live tracker.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <thread>

#include "app/core/EditorState.h"
#include "app/core/Song.h"
#include "app/export/SongRender.h"
#include "app/export/WavFile.h"
#include "platform/Mixdown.h"
#include "platform/String.h"

constexpr char16_t kStatusRendering[] = u"Rendering...";
constexpr char16_t kStatusWavSaved[] = u"WAV Saved...";
constexpr char16_t kStatusWavExportFailed[] = u"WAV Export Failed!";

enum class ExportOutcome {
    Written,
    NoDevice,     // no mixdown device opens at the rate
    WriteFailed,  // the file cannot be written: nothing is left under its name
    Stopped,      // a stop was requested before the end: nothing written
    TooLong,      // the sound would be more than a WAV file holds: nothing rendered, nothing written
    WaveMissing,  // a wave file is missing or damaged: nothing rendered, nothing written
};

struct ExportReport {
    ExportOutcome outcome = ExportOutcome::NoDevice;
    double seconds = 0;        // length of the sound written
    float peak = 0;            // largest sample magnitude, 1.0 is full scale
    int64_t clipped = 0;       // samples above full scale (limited in a 16-bit file)
    double renderSeconds = 0;  // wall-clock time of the render (the mixdown, before the file is written)
    String missingWave;        // the wave file's name, for WaveMissing
};

// Renders the song (see RenderSong) and writes it to `path` through a temporary file.
ExportReport ExportWav(const Song& song, const RenderSettings& settings, WavSampleFormat format,
                       MixdownFactory& factory, const String& path, const RenderProgress& progress = nullptr,
                       std::stop_token stop = {});

// The file F3 writes: beside the file F11 would save the song to (the file it was loaded from, or its name in
// the songs folder; "untitled" for an empty name), named as that file without ".dat" (any case) plus ".wav",
// as a file-system path. None where F11 would refuse to save (a name that leaves the songs folder, also
// through a link) or for a name that is only a folder.
std::optional<String> WavExportTarget(const String& songName, const LoadedSongFile& loadedFile);

// One export on a thread of its own, with the default settings, from a copy of the song taken at the start.
// Destroying the job stops the render and waits for the thread; nothing is written then.
class WavExportJob {
public:
    WavExportJob(const Song& song, const String& path, MixdownFactory& factory);
    ~WavExportJob() = default;
    WavExportJob(const WavExportJob&) = delete;
    WavExportJob& operator=(const WavExportJob&) = delete;

    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    bool Succeeded() const { return Finished() && succeeded_; }

private:
    bool succeeded_ = false;  // written by the thread before `finished_` is set
    std::atomic<bool> finished_{false};
    std::jthread thread_;  // last: started when everything it uses is in place, joined first
};
