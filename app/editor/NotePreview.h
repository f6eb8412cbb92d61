// The note preview: a typed note sounds at once with the current instrument and fades with its envelope,
// shaped every editor pass like a playing voice but sent to all eight channels.
#pragma once

#include "app/core/EditorState.h"
#include "app/core/Song.h"
#include "app/engine/WaveSet.h"
#include "platform/Audio.h"

// The single voice state of the note preview. It is sent to all eight channels, whichever channel the note
// was started on.
struct PreviewVoice {
    char16_t previewNote = 0;             // last previewed note character; 0 = none yet (counts as note code 0)
    const Sound* previewWaveA = nullptr;  // main wave of the current instrument, none when absent
    const Sound* previewWaveB = nullptr;  // companion wave, none for WAV 4..7
    float previewDetune = 0;              // PWM of the current instrument
    float envelope = 0;                   // decay accumulator 0..1; gain = 1 − envelope
    float pitchEnvelope = 0;              // envelope value captured for E2P
    float arpOffset = 0;                  // semitones
    int arpCounter = 0;
    int sweepCounter = 0;
    int sweepDirection = 0;  // +1 or −1 once the first step ran
};

// Takes the preview's wave pair and detune from the instrument (a WAV outside 1..7 keeps the pair).
void ChoosePreviewWaves(PreviewVoice& voice, const Song& song, const WaveSet& waves, int instrument);

// Starts the note character `ch` on channel 1..4 (its main and companion channels): a note restarts both
// waves, "<" stops them, ".", "+", "#" and "-" do nothing.
void TriggerPreviewNote(const PreviewVoice& voice, const EditorState& editor, AudioDevice& audio, int channel,
                        char16_t ch);

// Restarts the envelope, the arpeggio and the detune sweep.
void ResetPreview(PreviewVoice& voice);

// One pass of the preview's envelope, arpeggio and sweep with the current instrument: sets the volume and
// rate of channels 1..8.
void PreviewStep(PreviewVoice& voice, const Song& song, const EditorState& editor, AudioDevice& audio);
