// Voice synthesis: the note-to-rate law, TriggerVoice and the per-tick synthesis of the four voices.
#pragma once

#include <array>

#include "platform/Audio.h"

// The synthesis state of one voice; persists across playbacks.
struct Voice {
    float rowNote = 0;
    float previousRowNote = 0;
    float currentNote = 0;
    int rowInstrument = 0;
    int rowOctave = 0;
    int voiceInstrument = 0;
    int voiceOctave = 0;
    float level = 0;
    float envelope = 0;
    float pitchEnvelope = 0;
    float arpOffset = 0;
    int arpCounter = 0;
    float slideOffset = 0;
    int sweepCounter = 0;
    int sweepDirection = 0;
    float detune = 0;
    const c_Sound* waveA = nullptr;
    const c_Sound* waveB = nullptr;
};

extern std::array<Voice, 4> voices;  // voice k at index k − 1

// The single-precision semitone ratio, widened to double for the powers.
constexpr double kSemitoneRatio = 1.0594631433486938;

// Starts, retunes or stops a voice's two channels:
//   n = 104 + 12 × octave: stops both channels (the note-off "<");
//   n ≥ 44: nothing more;
//   otherwise sets both rates (companion + detune / 800), and when restart > 0 restarts both waves.
void TriggerVoice(const c_Sound* waveA, int n, int channel, bool looping, const c_Sound* waveB, float detune,
                  int restart, float pitchOffset, int octave);

// The synthesis tick: envelope, volumes, envelope-to-pitch, arpeggio, sweep, slides, rates of channels 1..8.
void SynthesisTick();
