// The tracker's story: Create loads what it plays and draws with; every Update plays a tick, takes the global
// keys and buttons, then lets the editor and the spinners work while the tracker is not playing; Render
// draws the screen from the state.
#include "app/TrackerApp.h"

#include "app/core/Clicks.h"
#include "app/core/Layout.h"
#include "app/editor/Editor.h"
#include "app/editor/KeyCommands.h"
#include "app/editor/NotePreview.h"
#include "app/engine/Sequencer.h"
#include "app/export/WavExport.h"
#include "app/files/Recovery.h"
#include "app/files/Settings.h"
#include "app/files/SongCommands.h"
#include "app/files/UnsavedChanges.h"

namespace {

// F5..F8 or the channel buttons switch channels 1..4 on and off.
constexpr std::array<int, kChannelCount> kChannelKeys = {KeyCode::F(5), KeyCode::F(6), KeyCode::F(7), KeyCode::F(8)};
void ToggleChannels(const InputState& input, Player& player) {
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (KeyHit(input, kChannelKeys[channel - 1]) || Clicked(input, kChannelButtons[channel - 1])) {
            bool& on = player.channelOn[static_cast<size_t>(channel - 1)];
            on = !on;
        }
    }
}

void ToggleKeyboardLayout(const InputState& input, EditorState& editor) {
    if (!Clicked(input, kLayoutLeftHalf) && !Clicked(input, kLayoutRightHalf)) return;
    editor.layout = editor.layout == KeyboardLayout::De ? KeyboardLayout::Us : KeyboardLayout::De;
}

void ApplyStep(Transport& transport, const TransportStep& step) {
    transport.mode = step.mode;
    if (step.status) transport.statusText = *step.status;
}

// Space or the edit button: Standby → Editing, Editing or Playing → Standby. Every switch silences the
// voices and shows the pattern from its top.
void EditOrStop(const InputState& input, Transport& transport, AudioDevice& audio) {
    if (!KeyHit(input, KeyCode::kSpace) && !Clicked(input, kEditButton)) return;
    ApplyStep(transport, NextTransportStep(transport.mode, TransportCommand::EditOrStop));
    transport.playRow = 0;
    transport.loopPattern = false;
    StopAllVoices(audio);
}

// F1 (from the start), F2 or the play button (from the current position), Shift+F2 (from the cursor's row)
// and Ctrl+F2 (the current pattern over and over, from its top): Standby or Editing → Playing, Playing →
// Standby. The tick starts again at 0, so the first row comes after `speed` Updates.
void PlayOrStop(const InputState& input, Transport& transport, EditorState& editor, AudioDevice& audio) {
    const bool fromStart = KeyHit(input, KeyCode::F(1));
    const int f2Modifiers = input.KeyHitModifiers(KeyCode::F(2));
    const bool f2 = KeyHit(input, KeyCode::F(2));
    if (!fromStart && !f2 && !ButtonClicked(input, kPlayButton)) return;
    StopAllVoices(audio);
    transport.tick = 0;
    if (fromStart) transport.position = 0;
    const bool fromCursor = f2 && f2Modifiers == kShiftHeld && !fromStart;
    transport.playRow = fromCursor ? editor.cursorLine - 1 : 0;
    transport.loopPattern = f2 && f2Modifiers == kControlHeld && !fromStart;
    editor.cursorLine = 1;
    editor.marked = false;
    ApplyStep(transport, NextTransportStep(transport.mode, TransportCommand::PlayOrStop));
    if (transport.mode != TransportMode::Playing) {
        transport.playRow = 0;
        transport.loopPattern = false;
    }
}

void RunEditorSpinners(const InputState& input, EditorState& editor) {
    editor.editOctave = Spinner(input, kOctaveSpinner, editor.editOctave + 1, 1, 4) - 1;
    editor.currentInstrument = Spinner(input, kInstrumentSpinner, editor.currentInstrument, 1, 15);
}

// The spinners of the song's values. Without a click a spinner still brings its value into its range, as
// ClampShownValues does.
void RunSongSpinners(const InputState& input, Song& song, int instrument, int position) {
    song.speed = Spinner(input, kSpeedSpinner, song.speed, kSpeedRange.min, kSpeedRange.max);
    song.songLengthRows = Spinner(input, kLengthSpinner, song.songLengthRows / kRowsPerPattern, kSongPositionsRange.min,
                                  kSongPositionsRange.max) *
                          kRowsPerPattern;

    auto spin = [&](Point at, InstrumentField f) {
        int32_t& value = InstrumentValue(song, instrument, f);
        const ValueRange range = SpinnerRangeOf(f);
        value = Spinner(input, at, value, range.min, range.max);
    };
    spin(kWavSpinner, InstrumentField::WAV);
    spin(kPwmSpinner, InstrumentField::PWM);
    spin(kE2pSpinner, InstrumentField::E2P);
    spin(kEnvSpinner, InstrumentField::ENV);
    spin(kArp1Spinner, InstrumentField::ARP1);
    spin(kArp2Spinner, InstrumentField::ARP2);
    spin(kSpdSpinner, InstrumentField::SPD);
    // SWP and AMT are the two nibbles of one field: both read it before it is rebuilt from both results.
    int32_t& swpAmt = InstrumentValue(song, instrument, InstrumentField::SWPAMT);
    const ValueRange nibble = SpinnerRangeOf(InstrumentField::SWPAMT);
    int sweep = Spinner(input, kSwpSpinner, SweepOf(swpAmt), nibble.min, nibble.max);
    int amount = Spinner(input, kAmtSpinner, AmountOf(swpAmt), nibble.min, nibble.max);
    swpAmt = SwpAmt(sweep, amount);

    int& entry = song.orderList[position];
    entry = Spinner(input, kOrderEntrySpinner, entry, kOrderEntryRange.min, kOrderEntryRange.max);
}

// The instrument number first: the value spinners then show and clamp the instrument it now names. What a
// spinner merely brings into range is taken into the undo history silently; a click is a step of its own
// (clicks on one spinner in quick succession make one step).
void RunSpinners(const InputState& input, EditorState& editor, Song& song, UndoHistory& undo, const UndoPlace& place,
                 int position) {
    RunEditorSpinners(input, editor);
    ClampShownValues(song, editor.currentInstrument, position);
    AbsorbIntoHistory(undo, song);
    RunSongSpinners(input, song, editor.currentInstrument, position);
    CommitUndo(undo, song, {u"", place});
}

// F11 or the save button, and F12 or the load button.
bool SaveRequested(const InputState& input) {
    return KeyHit(input, KeyCode::F(11)) || ButtonClicked(input, kSaveButton);
}
bool LoadRequested(const InputState& input) {
    return KeyHit(input, KeyCode::F(12)) || ButtonClicked(input, kLoadButton);
}
bool NewSongRequested(const InputState& input) {
    return KeyHit(input, KeyCode::kN) && input.KeyHitModifiers(KeyCode::kN) == kControlHeld;
}

// The row scrolled past either end of the song comes back at the other end.
void WrapPlayRow(Transport& transport, const Song& song) {
    if (transport.playRow >= song.songLengthRows) {
        transport.playRow = 0;
    } else if (transport.playRow < 0) {
        transport.playRow = song.songLengthRows - kRowsPerPattern;
    }
}

}  // namespace

std::unique_ptr<Tracker> MakeTracker() {
    auto tracker = std::make_unique<Tracker>();
    ResetSong(tracker->song);
    MarkSaved(tracker->saved, tracker->song);
    ResetSong(tracker->recovery.written);
    ResetUndoHistory(tracker->undo);
    return tracker;
}

TrackerApp::TrackerApp(const Devices& devices, const std::optional<String>& recoveryFolder)
    : devices_(devices), painter_(&devices.graphics), tracker_(MakeTracker()) {
    recoveryWanted_ = recoveryFolder.has_value();
    tracker_->recovery.folder = recoveryFolder.value_or(String());
}

void TrackerApp::StartWithSettings(const String& settingsFile, const Settings& settings) {
    tracker_->editor.layout = settings.layout;
    tracker_->settings = {settingsFile, settings.layout};
}

int TrackerApp::Create() {
    Tracker& t = *tracker_;
    LoadScreenResources(t.resources, &devices_.graphics);
    LoadWaveSet(t.waves, Audio());
    FillEmptyColumns(t.song.columns);
    // The undo history is already the empty one MakeTracker gave it (nothing runs before Create): filling its
    // 8 MiB of slots again would only repeat the same writes at start.
    devices_.host.SetUpdateFrequency(kUpdatesPerSecond);
    t.editor.cursorColumn = 1;
    t.editor.cursorLine = 1;
    t.song.orderList.fill(0);
    t.transport.statusText = u"Standby...";
    MarkSaved(t.saved, t.song);
    // A restored song is compared with the new song it replaced, so it counts as unsaved.
    if (OfferRecovery(devices_.dialogs, t.recovery, t.song, t.editor.songName, t.editor.loadedFile) ==
        RecoveryOffer::Restored) {
        StartUndoHistory(t.undo, t.song);
    }
    LoadStartSong();
    if (recoveryWanted_ && !RecoveryCanWrite(t.recovery)) ShowRecoveryOff();
    return 0;
}

// Said once: the status line at start, or after the first write of the copy that failed.
void TrackerApp::ShowRecoveryOff() {
    if (recoveryOffShown_) return;
    recoveryOffShown_ = true;
    tracker_->transport.statusText = kStatusRecoveryOff;
}

// The song named on the command line comes in as a song picked with F12: over a restored, unsaved song the
// question comes first, and a successful load is the saved state with a fresh undo history.
void TrackerApp::LoadStartSong() {
    Tracker& t = *tracker_;
    if (startSong_.empty()) return;
    NoteChanges(t.saved, t.song);
    if (!MayDropSong(devices_.dialogs, t.saved, t.song, t.editor, t.transport.statusText)) return;
    const FileOutcome outcome = LoadSongFile(startSong_, t.song, t.undo, t.editor.songName, t.editor.loadedFile);
    t.transport.statusText = StatusTextOf(outcome);
    t.transport.playRow = 0;
    t.transport.position = 0;
    if (outcome == FileOutcome::Loaded) MarkSaved(t.saved, t.song);
}

// F3 renders the song as it is now to "<name>.wav" in the songs folder, after the OK/Cancel box naming the
// file when one has that name. The render runs on a thread of its own with its own engine and mixdown device; the
// window, playback and editing go on. One export at a time: F3 during one does nothing.
void TrackerApp::StartWavExport() {
    Tracker& t = *tracker_;
    if (!KeyHit(devices_.input, KeyCode::F(3)) || wavExport_) return;
    const std::optional<String> target = WavExportTarget(t.editor.songName, t.editor.loadedFile);
    if (!target) {
        t.transport.statusText = kStatusWavExportFailed;
        return;
    }
    if (!ConfirmWriteOver(devices_.dialogs, *target)) return;
    // Looked at again, as a save does: a folder swapped for a link while the box was open leads nowhere.
    if (WavExportTarget(t.editor.songName, t.editor.loadedFile) != target) {
        t.transport.statusText = kStatusWavExportFailed;
        return;
    }
    if (!devices_.mixdown) {
        t.transport.statusText = kStatusWavExportFailed;
        return;
    }
    wavExport_ = std::make_unique<WavExportJob>(t.song, *target, *devices_.mixdown);
    t.transport.statusText = kStatusRendering;
}

// Looked at while the tracker is not playing, so the outcome is not hidden behind "Playing...".
void TrackerApp::FinishWavExport() {
    if (!wavExport_ || !wavExport_->Finished()) return;
    tracker_->transport.statusText = wavExport_->Succeeded() ? kStatusWavSaved : kStatusWavExportFailed;
    wavExport_.reset();
}

// The close request is taken first: when the program ends, nothing else of the Update runs. Every slice of
// the input that came since the last Update is handled, in the order it was typed; a close request among
// them is taken when its slice comes. Changes are counted last, from the song as this Update left it; the
// recovery copy follows them.
int TrackerApp::Update() {
    Tracker& t = *tracker_;
    InputState& input = devices_.input;
    if (input.CloseRequested() && QuitIfAllowed()) return 0;
    FollowSoundOutput();
    if (LiveSound* sound = PlayingSound()) sound->Adopt(t.transport);
    PlayTick();
    for (;;) {
        HandleInputSlice(!input.SlicesWaiting());
        if (!input.NextSlice()) break;
        if (input.CloseRequested() && QuitIfAllowed()) return 0;
    }
    KeepLayout(t.settings, t.editor.layout);
    if (LiveSound* sound = PlayingSound()) sound->Publish(t.song, t.transport, t.player, t.waves);
    NoteChanges(t.saved, t.song);
    RecoveryStep(t.recovery, t.song, t.editor.songName, t.editor.loadedFile, t.saved.unsaved);
    if (t.recovery.writeFailed) ShowRecoveryOff();
    StepMeters();
    return 0;
}

void TrackerApp::Ending() {
    Tracker& t = *tracker_;
    NoteChanges(t.saved, t.song);
    if (t.saved.unsaved) WriteRecoveryNow(t.recovery, t.song, t.editor.songName, t.editor.loadedFile);
    wavExport_.reset();  // stops the render and joins its thread, which removes the temporary file
}

// The window's close button ends the program, after asking about unsaved changes.
bool TrackerApp::QuitIfAllowed() {
    Tracker& t = *tracker_;
    if (!MayDropSong(devices_.dialogs, t.saved, t.song, t.editor, t.transport.statusText)) return false;
    RemoveRecoveryCopy(t.recovery);
    devices_.host.Quit();
    return true;
}

// Before another song is loaded over unsaved changes, asks; false when the answer keeps the song (or its save
// failed): the load then does not happen. True when no load was asked for.
bool TrackerApp::MayLoad() {
    Tracker& t = *tracker_;
    if (!LoadRequested(devices_.input)) return true;
    return MayDropSong(devices_.dialogs, t.saved, t.song, t.editor, t.transport.statusText);
}

// F11 or the save button saves the song under its name; then F12 or the load button loads a chosen file, when
// `loadAllowed`. The status line tells the last one's outcome, which is returned; none when neither ran.
std::optional<FileOutcome> TrackerApp::RunFileCommands(bool loadAllowed) {
    Tracker& t = *tracker_;
    std::optional<FileOutcome> outcome;
    if (SaveRequested(devices_.input)) {
        outcome = SaveSong(devices_.dialogs, t.song, t.editor.songName, t.editor.loadedFile);
        t.transport.statusText = StatusTextOf(*outcome);
    }
    if (loadAllowed && LoadRequested(devices_.input)) {
        outcome = LoadSong(devices_.dialogs, t.song, t.undo, t.editor.songName, t.editor.loadedFile);
        t.transport.statusText = StatusTextOf(*outcome);
        t.transport.playRow = 0;
        t.transport.position = 0;
        t.editor.marked = false;
    }
    return outcome;
}

// Ctrl+N: after the unsaved-changes question, an empty song with no name and a fresh undo history, shown
// from its top. It is the saved state, as the song at start is.
void TrackerApp::NewSong() {
    Tracker& t = *tracker_;
    if (!NewSongRequested(devices_.input)) return;
    if (!MayDropSong(devices_.dialogs, t.saved, t.song, t.editor, t.transport.statusText)) return;
    ResetSong(t.song);
    StartUndoHistory(t.undo, t.song);
    t.editor.songName.clear();
    t.editor.loadedFile = {};
    t.editor.songNameEntry = false;
    t.editor.instrumentNameEntry = false;
    t.editor.marked = false;
    t.editor.cursorLine = 1;
    t.transport.position = 0;
    t.transport.playRow = 0;
    t.transport.patternBase = 0;
    t.transport.statusText = kStatusNewSong;
    MarkSaved(t.saved, t.song);
}

void TrackerApp::PlayTick() {
    Tracker& t = *tracker_;
    TickUndoClock(t.undo);
    if (t.transport.mode == TransportMode::Playing) {
        t.transport.statusText = t.transport.loopPattern ? u"Looping..." : u"Playing...";
        // With a live sound the ticks run on the sound's clock; Adopt brought its position in.
        if (!PlayingSound()) PlayerTick(t.player, t.transport, t.song, t.waves, Audio());
    }
}

void TrackerApp::HandleInputSlice(bool lastSlice) {
    Tracker& t = *tracker_;
    InputState& input = devices_.input;
    AudioDevice& audio = Audio();
    t.transport.patternBase = t.song.orderList[t.transport.position] * kRowsPerPattern;
    // While F4's key list is shown it takes every key and click; playback, the preview's fade and the status
    // of a finished export go on.
    if (KeyListStep(input, t.editor)) {
        if (t.transport.mode != TransportMode::Playing) {
            FinishWavExport();
            if (lastSlice) PreviewStep(t.preview, t.song, t.editor, audio);
        }
        return;
    }
    ToggleChannels(input, t.player);
    ToggleKeyboardLayout(input, t.editor);
    EditOrStop(input, t.transport, audio);
    UndoRedoStep(input, t.undo, t.song, t.transport, t.editor);
    PlayOrStop(input, t.transport, t.editor, audio);
    // While playing, the tick above is all an Update does: no editing, no spinners.
    if (t.transport.mode == TransportMode::Playing) return;
    t.transport.tick = 0;
    FinishWavExport();
    StartWavExport();
    const bool loadAllowed = MayLoad();
    NewSong();
    const UndoPlace place = PlaceOf(t.editor, t.transport);
    const bool nameEntryGoesOn = t.editor.instrumentNameEntry;
    EditorPass pass{t.editor, t.song, t.undo, t.transport, t.preview, t.waves, audio, input, lastSlice};
    EditorTextEntries(pass);
    const std::optional<FileOutcome> fileOutcome = RunFileCommands(loadAllowed);
    EditorUpdate(pass);
    CommitUndo(t.undo, t.song, {pass.action, place, nameEntryGoesOn});
    // The song as this Update's pass left it is the saved state.
    if (fileOutcome == FileOutcome::Saved || fileOutcome == FileOutcome::Loaded) MarkSaved(t.saved, t.song);
    WrapPlayRow(t.transport, t.song);
    RunSpinners(input, t.editor, t.song, t.undo, place, t.transport.position);
    // The saved song's shown values are clamped as the song's are, so values merely brought into range
    // (instrument 1's WAV and ENV of a new song, a loaded file's out-of-range values) never count as a change.
    ClampShownValues(t.saved.song, t.editor.currentInstrument, t.transport.position);
}

AudioDevice& TrackerApp::Audio() {
    if (soundLost_) return silence_;
    return devices_.sound ? devices_.sound->Channels() : devices_.audio;
}

LiveSound* TrackerApp::PlayingSound() const { return soundLost_ ? nullptr : devices_.sound; }

// A lost output stops playback only, as the transport's table says: Editing stays Editing, so typed notes go
// on being written. The stop is handed to the live sound at once, so the next device starts from silence;
// while the output is lost the tracker counts its ticks by Update without a sound and hands the live sound
// nothing. When the output plays again, the live sound takes over from the transport as it is then (a
// playback started meanwhile goes on from where it got to).
void TrackerApp::FollowSoundOutput() {
    if (!devices_.sound || !devices_.soundOutput) return;
    const bool lost = devices_.soundOutput->Lost();
    if (lost == soundLost_) return;
    Tracker& t = *tracker_;
    if (lost) {
        const bool wasPlaying = t.transport.mode == TransportMode::Playing;
        ApplyStep(t.transport, NextTransportStep(t.transport.mode, TransportCommand::SoundLost));
        if (wasPlaying) {
            t.transport.loopPattern = false;
            t.transport.playRow = 0;
        }
        StopAllVoices(devices_.sound->Channels());
        devices_.sound->Publish(t.song, t.transport, t.player, t.waves);
        t.transport.statusText = kStatusSoundLost;
    } else {
        devices_.sound->Publish(t.song, t.transport, t.player, t.waves);
        t.transport.statusText = kStatusSoundBack;
    }
    soundLost_ = lost;
}

ScreenView TrackerApp::View() const {
    const Tracker& t = *tracker_;
    return {t.song, t.transport, t.editor, t.player, t.resources, t.saved.unsaved};
}

void TrackerApp::StepMeters() { AdvanceMeters(View(), tracker_->screenMemory); }

void TrackerApp::DrawScreen() { RenderScreen(View(), tracker_->screenMemory, painter_); }

int TrackerApp::Render() {
    devices_.graphics.BeginFrame();
    painter_.ResetDrawState(devices_.host.ScreenWidth(), devices_.host.ScreenHeight());
    DrawScreen();
    devices_.graphics.EndFrame();
    return 0;
}
