// Every piece of state the editor keeps between passes: held-key counters, the track clipboard and the
// preview voice. The cursor, the song name and the entry flags are shared state (app/core/SharedState.h).
#pragma once

#include "app/engine/WaveSet.h"
#include "platform/String.h"

// Consecutive editor passes with Up / Down held; 0 once the key is released.
extern int upHeld;
extern int downHeld;

// One copied track: the 32 cells of each of a channel's four columns, top row first. Every field is empty
// until the first copy and holds exactly 32 cells after it.
struct TrackClipboard {
    String clipNote;
    String clipVolume;
    String clipInstrument;
    String clipOctave;
};

extern TrackClipboard trackClipboard;

// The single voice state of the note preview. It is sent to all eight channels, whichever channel the note
// was started on.
struct PreviewVoice {
    char16_t previewNote = 0;               // last previewed note character; 0 = none yet (counts as note code 0)
    const Sound* previewWaveA = nullptr;  // main wave of the current instrument, none when absent
    const Sound* previewWaveB = nullptr;  // companion wave, none for WAV 4..7
    float previewDetune = 0;                // PWM of the current instrument
    float envelope = 0;                     // decay accumulator 0..1; gain = 1 − envelope
    float pitchEnvelope = 0;                // envelope value captured for E2P
    float arpOffset = 0;                    // semitones
    int arpCounter = 0;
    int sweepCounter = 0;
    int sweepDirection = 0;  // +1 or −1 once the first step ran
};

extern PreviewVoice previewVoice;

// Start values of everything above.
void ResetEditorState();
