// Create and Update of the tracker: resources, transport modes, global buttons and keys, spinners.
#include "app/core/SoundEngine.h"

#include "app/core/Clicks.h"
#include "app/core/Layout.h"
#include "app/core/SharedState.h"
#include "app/core/SongModel.h"
#include "app/core/UndoHistory.h"
#include "app/editor/Editor.h"
#include "app/engine/Sequencer.h"
#include "app/engine/WaveSet.h"
#include "app/screen/Font.h"
#include "app/screen/Screen.h"

// Both are loaded in Create and held for the rest of the run.
std::shared_ptr<CellFont> appFont;
std::shared_ptr<Image> buttonImage;

// Returns every module to its start values: song, shared state, undo history, voices, editor and
// screen.
void ResetApplicationState() {
    ResetSongModel();
    ResetSharedState();
    ResetUndoHistory();
    ResetVoices();
    ResetEditorState();
    ResetScreenState();
}

// Loads the font, the button image and the wave set, empties the columns and the order list, and
// sets the update rate only when a host is present.
int TrackerApp::Create() {
    appFont = LoadCellFont(u"tilufont.png", false);
    SetFont(appFont);
    buttonImage = LoadImageFile(u"button1.png", 0);
    LoadWaveSet();
    FillEmptyColumns(song.columns);
    ResetUndoHistory();
    if (Host* host = CurrentHost()) host->SetUpdateFrequency(kUpdatesPerSecond);
    cursorColumn = 1;
    cursorLine = 1;
    song.orderList.fill(0);
    statusText = u"Standby...";
    return 0;
}

namespace {

// A channel's enable factor goes 1 → 0 → 1.
void ToggleChannel(int channel) {
    // Subtracting 1 takes 1 to 0, and 0 to −1, which is turned back into 1.
    float& enable = channelEnable[channel - 1];
    enable -= 1;
    if (enable == -1) enable = 1;
}

// Order entry 3 gives patternBase 96, the first cell of pattern 3.
void UpdatePatternBase() { patternBase = song.orderList[position] * kRowsPerPattern; }

}  // namespace

void ToggleChannels() {
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        // F5..F8 belong to channels 1..4; a key and a click in the same update still toggle the
        // channel only once.
        if (KeyHit(KeyCode::F(4 + channel)) || Clicked(kChannelButtons[channel - 1])) {
            ToggleChannel(channel);
        }
    }
}

void ToggleKeyboardLayout() {
    if (!Clicked(kLayoutLeftHalf) && !Clicked(kLayoutRightHalf)) return;
    int old = keyboardLayout;
    keyboardLayout += 1;
    // From 0 the layout becomes 1 and shows "US"; from 1 it goes back to 0 and shows "DE".
    if (old >= 1) {
        keyboardLayout = 0;
        layoutLabel = u"DE";
    } else if (old == 0) {
        layoutLabel = u"US";
    }
}

// Space or the edit button: Standby → Editing, Editing → Standby, Playing → Standby.
void EditOrStop() {
    if (KeyHit(KeyCode::kSpace) || Clicked(kEditButton)) {
        // With Editing 0, Playing 1 and Standby 2, subtracting 2 takes Standby to Editing, and
        // takes Editing to −2 and Playing to −1.
        transportMode = static_cast<TransportMode>(static_cast<int>(transportMode) - 2);
        playRow = 0;
        StopAllVoices();
        if (transportMode == TransportMode::Editing) statusText = u"Editing...";
    }
    // The negative results of the subtraction end up here as Standby.
    if (static_cast<int>(transportMode) < 0) {
        transportMode = TransportMode::Standby;
        statusText = u"Standby...";
    }
}

// F1 (from the start), F2 or the play button (from the current position): Standby or Editing → Playing,
// Playing → Standby.
bool PlayOrStop() {
    // The play button counts only when HitButton returns 1.
    bool f1 = KeyHit(KeyCode::F(1));
    bool f2 = KeyHit(KeyCode::F(2));
    if (!f1 && !f2 && HitButton(kPlayButton.x, kPlayButton.y, 1) != 1) return false;
    StopAllVoices();
    tick = 0;
    if (f1) position = 0;
    // Adding 1 takes Editing to Playing and Playing to Standby; Standby gives 3, which becomes
    // Playing, and only that case returns true.
    int mode = static_cast<int>(transportMode) + 1;
    cursorLine = 1;
    playRow = 0;
    if (mode > 2) {
        transportMode = TransportMode::Playing;
        return true;
    }
    transportMode = static_cast<TransportMode>(mode);
    if (mode == 2) statusText = u"Standby...";
    return false;
}

void RunSpinners() {
    // The spinner shows octaves 1..4 for editOctave 0..3.
    editOctave = Spinner(kOctaveSpinner.x, kOctaveSpinner.y, editOctave + 1, 1, 4) - 1;
    song.speed = Spinner(kSpeedSpinner.x, kSpeedSpinner.y, song.speed, 1, 16);
    // The length spinner counts positions; the song keeps rows.
    song.songLengthRows =
        Spinner(kLengthSpinner.x, kLengthSpinner.y, song.songLengthRows / kRowsPerPattern, 1, kMaxSongPositions) *
        kRowsPerPattern;
    currentInstrument = Spinner(kInstrumentSpinner.x, kInstrumentSpinner.y, currentInstrument, 1, 15);

    auto field = [](InstrumentField f) -> int32_t& { return InstrumentValue(currentInstrument, f); };
    auto spin = [&](Point at, InstrumentField f, int min, int max) {
        field(f) = Spinner(at.x, at.y, field(f), min, max);
    };
    spin(kWavSpinner, InstrumentField::WAV, 1, 7);
    spin(kPwmSpinner, InstrumentField::PWM, 0, 15);
    spin(kE2pSpinner, InstrumentField::E2P, 0, 15);
    spin(kEnvSpinner, InstrumentField::ENV, 1, 255);
    spin(kArp1Spinner, InstrumentField::ARP1, 0, 12);
    spin(kArp2Spinner, InstrumentField::ARP2, 0, 12);
    spin(kSpdSpinner, InstrumentField::SPD, 0, 15);
    // SWP and AMT are the two nibbles of one field: both read it before it is rebuilt from both results.
    int32_t& swpAmt = field(InstrumentField::SWPAMT);
    int sweep = Spinner(kSwpSpinner.x, kSwpSpinner.y, SweepOf(swpAmt), 0, 15);
    int amount = Spinner(kAmtSpinner.x, kAmtSpinner.y, AmountOf(swpAmt), 0, 15);
    swpAmt = SwpAmt(sweep, amount);

    // The order entry at the current position is edited in place.
    int& entry = song.orderList[position];
    entry = Spinner(kOrderEntrySpinner.x, kOrderEntrySpinner.y, entry, 0, 255);
}

int TrackerApp::Update() {
    // The player advances before the pattern base is recomputed and the keys are read.
    if (transportMode == TransportMode::Playing) {
        statusText = u"Playing...";
        PlayerTick();
    }
    UpdatePatternBase();
    ToggleChannels();
    ToggleKeyboardLayout();
    EditOrStop();
    if (Clicked(kUndoButton)) RestoreUndo();
    // Starting playback from Standby ends the update here.
    if (PlayOrStop()) return 0;
    if (transportMode != TransportMode::Editing && transportMode != TransportMode::Standby) return 0;
    tick = 0;
    EditorUpdate();
    // playRow wraps around: past the end it returns to 0, and below 0 it goes to the start of the
    // last pattern (96 rows give 64).
    if (playRow >= song.songLengthRows) {
        playRow = 0;
    } else if (playRow < 0) {
        playRow = song.songLengthRows - kRowsPerPattern;
    }
    RunSpinners();
    return 0;
}

// All drawing is left to RenderScreen.
int TrackerApp::Render() {
    RenderScreen();
    return 0;
}
