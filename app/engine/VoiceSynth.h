// Voice synthesis: the note-to-rate law, TriggerVoice and the per-tick synthesis of the four voices.
#pragma once

#include "app/core/Player.h"
#include "app/core/Song.h"
#include "platform/Audio.h"

// The single-precision semitone ratio, widened to double for the powers.
constexpr double kSemitoneRatio = 1.0594631433486938;

constexpr float kEnvelopeStep = 0.1f;      // envelope growth per tick is this ÷ ENV
constexpr float kArpDepthDivisor = 15.0f;  // an arpeggio step is ARP × AMT ÷ this, in semitones
constexpr float kDetuneDivisor = 800.0f;   // the companion's rate lies PWM ÷ this above the main one

// The rate of a note number: the semitone ratio raised in double precision, stored as a float.
float NoteRate(double exponent);

// The shaping laws a playing voice and the note preview share, one step per tick:
// the arpeggio offset (semitones) for the counter value `counter` before it advances, given the current
// offset: 0 at counter 0, ARP1 × AMT ÷ 15 at SPD, ARP2 × AMT ÷ 15 at 2 × SPD. The tests run in this order
// and a later match overrides an earlier one, so SPD 0 ends on ARP2.
float ArpeggioOffset(int counter, float offset, int spd, int arp1, int arp2, int amount);
// The next arpeggio counter: back to 0 when it reaches 3 × SPD.
int NextArpCounter(int counter, int spd);
// The detune sweep: advances `counter` and sets `direction` to +1 below SWP, −1 above it, restarting after
// 2 × SWP; SWP 0 keeps +1.
void StepSweep(int sweep, int& counter, int& direction);

// What starts, retunes or stops a voice: a row's note for the sequencer, a typed note for the preview.
struct VoiceTrigger {
    int channel = 1;               // the main channel 1..4; the companion plays on CompanionChannelOf(channel)
    int exponent = 0;              // NoteExponent of the note at `octave`
    int octave = 0;                // the octave the note-off number is reckoned at
    const Sound* waveA = nullptr;  // the main channel's wave; none leaves it silent
    const Sound* waveB = nullptr;  // the companion's wave; none leaves it silent
    float detune = 0;              // PWM: the companion's rate lies detune / 800 above the main one
    float pitchOffset = 0;         // added to both rates
    int restart = 1;               // above 0 (a row's volume digit) the waves start again from the beginning
    bool looping = true;
};

// Starts, retunes or stops a voice's two channels:
//   exponent = 104 + 12 × octave: stops both channels (the note-off "<");
//   exponent ≥ 44: nothing more;
//   otherwise sets both rates (companion + detune / 800), and when restart > 0 restarts both waves.
void TriggerVoice(AudioDevice& audio, const VoiceTrigger& trigger);

// The synthesis tick: envelope, volumes, envelope-to-pitch, arpeggio, sweep, slides, rates of channels 1..8.
void SynthesisTick(Player& player, const Song& song, AudioDevice& audio);
