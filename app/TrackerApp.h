// The tracker application: loads its resources in Create, runs transport, controls and editor in Update,
// draws the screen in Render. The window's close button and a load ask first about unsaved changes; an
// unsaved song is copied for recovery after a crash.
#pragma once

#include <memory>
#include <optional>

#include "app/Tracker.h"
#include "app/core/Timing.h"
#include "app/engine/LiveSound.h"
#include "app/export/WavExport.h"
#include "app/files/SongCommands.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/InputState.h"
#include "platform/Mixdown.h"
#include "platform/SoundOutput.h"

constexpr char16_t kStatusSoundLost[] = u"Sound Lost!";  // the sound output went away
constexpr char16_t kStatusSoundBack[] = u"Sound Back!";  // an output plays again after it was lost

// The devices a tracker works through. The caller owns them; they outlive the application.
struct Devices {
    GraphicsDevice& graphics;
    AudioDevice& audio;
    InputState& input;  // filled by the host, cleared by it after every Update
    Dialogs& dialogs;
    Host& host;
    MixdownFactory* mixdown = nullptr;  // renders F3's WAV export; without one the export fails
    // The sound on its own clock: when given, the tracker plays its channels through it and the song's ticks
    // run on the sound thread; `audio` is then unused. Without it every Update plays one tick on `audio`.
    LiveSound* sound = nullptr;
    // The output `sound` plays through; while it is lost, playback stops and the tracker goes on silently,
    // and when it plays again (an output that opens another device) the tracker plays through `sound` again.
    const SoundOutput* soundOutput = nullptr;
};

class TrackerApp : public App {
public:
    // `recoveryFolder` holds the copy of an unsaved song (see Recovery.h; the program passes
    // DefaultRecoveryFolder()). None keeps no copy and offers none (tests); "" (no home folder known) or a
    // folder that cannot be written keeps none either, and the status line says "Recovery Off!" at start.
    explicit TrackerApp(const Devices& devices, const std::optional<String>& recoveryFolder = std::nullopt);

    // The song file Create loads after its start, as F12 would load it (asking first when a restored song is
    // unsaved); a relative path is relative to the working directory. "" loads none.
    void LoadOnStart(const String& songPath) { startSong_ = songPath; }

    // The settings read at start (see Settings.h; the program passes DefaultSettingsFile() and what
    // SettingsAtStart read there): their layout is the one the tracker starts with, and every switch of the
    // layout is written into `settingsFile`. Without this call the tracker starts with the German layout and
    // writes no settings (tests).
    void StartWithSettings(const String& settingsFile, const Settings& settings);

    int Create() override;
    int Update() override;
    int Render() override;  // one frame: begins it, resets the drawing state, draws the screen, ends it
    // Ended by a signal or by the loss of the window system: an unsaved song is written to the recovery copy
    // at once (the next start offers it), without waiting for the copy's interval, and a running WAV export
    // is stopped, its temporary file removed. The process may end right after, without releasing anything.
    void Ending() override;

    // Draws the screen into the current frame, as Render does between its beginning and end. It only reads
    // the state: the same state draws the same frame.
    void DrawScreen();
    // The level meters' step of one Update (rise to a played note, fall by 2 pixels); Update runs it last.
    void StepMeters();

    Tracker& State() { return *tracker_; }
    const Tracker& State() const { return *tracker_; }
    Painter& ScreenPainter() { return painter_; }

private:
    void PlayTick();  // the tick of one Update, once however much input came
    // One slice of the input (see InputState): the global keys and buttons, then the editor and the spinners
    // while not playing. What belongs to the Update as a whole (the preview's fade, a held arrow's repeat) runs
    // with its last slice.
    void HandleInputSlice(bool lastSlice);
    bool QuitIfAllowed();  // true when the host was asked to end the program
    bool MayLoad();
    std::optional<FileOutcome> RunFileCommands(bool loadAllowed);
    void NewSong();          // Ctrl+N
    void ShowRecoveryOff();  // "Recovery Off!" once
    void LoadStartSong();
    ScreenView View() const;          // what the screen shows of the tracker
    AudioDevice& Audio();             // the channels the tracker plays
    LiveSound* PlayingSound() const;  // the live sound while its output plays, else none
    void FollowSoundOutput();         // the output went away or came back
    void StartWavExport();            // F3: asks, then renders the song on a thread of its own
    void FinishWavExport();           // tells how a finished export went

    Devices devices_;
    Painter painter_;
    std::unique_ptr<Tracker> tracker_;
    String startSong_;
    std::unique_ptr<WavExportJob> wavExport_;  // the running or finished export; its end joins the thread
    bool recoveryWanted_ = false;              // a recovery folder was given, even an empty (unknown) one
    bool recoveryOffShown_ = false;
    NullAudioDevice silence_;  // the channels while the sound output is lost
    bool soundLost_ = false;   // as the output said at the start of the last Update
};
