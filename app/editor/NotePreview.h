// The note preview: a typed note sounds at once with the current instrument and fades with its envelope,
// shaped every editor pass like a playing voice but sent to all eight channels.
#pragma once

// Takes the preview's wave pair and detune from the current instrument (a WAV outside 1..7 keeps the pair).
void ChoosePreviewWaves();

// Starts the note character `ch` on channel 1..4 (its main and companion channels): a note restarts both
// waves, "<" stops them, ".", "+", "#" and "-" do nothing.
void TriggerPreviewNote(int channel, char16_t ch);

// Restarts the envelope, the arpeggio and the detune sweep.
void ResetPreview();

// One pass of the preview's envelope, arpeggio and sweep: sets the volume and rate of channels 1..8.
void PreviewStep();
