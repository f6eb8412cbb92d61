// Voice synthesis: TriggerVoice and the synthesis tick that sets the eight channels' volumes and rates.
#include "app/engine/VoiceSynth.h"

#include <cmath>
#include <limits>

#include "app/core/SongModel.h"
#include "app/engine/WaveSet.h"

std::array<Voice, 4> voices;

namespace {

constexpr float kSlideFactor = 8.0f;
constexpr float kSlideStep = 0.005f;
constexpr int kHighestNoteBound = 44;  // note numbers from here up are not played
constexpr int kNoteOffBase = 104;      // note-off number: 104 + 12 × octave

// Each voice's fields in the record of its instrument.
int Field(const Voice& voice, InstrumentField field) { return InstrumentValue(voice.voiceInstrument, field); }

// ENV 0 (a record never made current) has no finite step: the envelope passes any level at once.
float EnvelopeStepOf(int env) {
    if (env == 0) return std::numeric_limits<float>::infinity();
    return kEnvelopeStep / static_cast<float>(env);
}

void AdvanceEnvelope(Voice& voice, float& gain) {
    if (voice.envelope < 1.0f) voice.envelope += EnvelopeStepOf(Field(voice, InstrumentField::ENV));
    gain = voice.level - voice.envelope;
    if (gain < 0) {
        voice.level = 0;
        voice.envelope = 0;
        gain = 0;
    }
}

void AdvanceArpeggio(Voice& voice) {
    const int spd = Field(voice, InstrumentField::SPD);
    voice.arpOffset =
        ArpeggioOffset(voice.arpCounter, voice.arpOffset, spd, Field(voice, InstrumentField::ARP1),
                       Field(voice, InstrumentField::ARP2), AmountOf(Field(voice, InstrumentField::SWPAMT)));
    voice.arpCounter = NextArpCounter(voice.arpCounter, spd);
}

void AdvanceSweep(Voice& voice) {
    StepSweep(SweepOf(Field(voice, InstrumentField::SWPAMT)), voice.sweepCounter, voice.sweepDirection);
}

void AdvanceSlide(Voice& voice) {
    if (voice.previousRowNote == kNoteSlideDown) voice.slideOffset -= kSlideFactor * voice.level * kSlideStep;
    if (voice.previousRowNote == kNoteSlideUp) voice.slideOffset += kSlideFactor * voice.level * kSlideStep;
}

// Sets the two rates of voice k. The sums are formed in double precision from the stored floats and
// rounded once, when handed to the audio layer.
void SetVoiceRates(int k, const Voice& voice) {
    double exponent = static_cast<double>(voice.currentNote) - 24 + 12.0 * voice.voiceOctave + voice.arpOffset;
    double base = NoteRate(exponent);
    double pitchDrop = static_cast<double>(Field(voice, InstrumentField::E2P)) * voice.pitchEnvelope;
    double detune = static_cast<double>(voice.detune / kDetuneDivisor) * voice.sweepDirection;
    SetChannelSpeed(MainChannelOf(k), static_cast<float>(base + voice.slideOffset - pitchDrop));
    SetChannelSpeed(CompanionChannelOf(k), static_cast<float>(base + voice.slideOffset + detune - pitchDrop));
}

}  // namespace

float NoteRate(double exponent) { return static_cast<float>(std::pow(kSemitoneRatio, exponent)); }

float ArpeggioOffset(int counter, float offset, int spd, int arp1, int arp2, int amount) {
    const float depth = static_cast<float>(amount);
    if (counter == 0) offset = 0;
    if (counter == spd) offset = static_cast<float>(arp1) / kArpDepthDivisor * depth;
    if (counter == 2 * spd) offset = static_cast<float>(arp2) / kArpDepthDivisor * depth;
    return offset;
}

int NextArpCounter(int counter, int spd) { return counter + 1 == 3 * spd ? 0 : counter + 1; }

void StepSweep(int sweep, int& counter, int& direction) {
    counter += 1;
    if (counter < sweep) direction = 1;
    if (counter > sweep) direction = -1;
    if (counter == 2 * sweep) counter = 0;
    if (sweep == 0) direction = 1;
}

void TriggerVoice(const Sound* waveA, int n, int channel, bool looping, const Sound* waveB, float detune,
                  int restart, float pitchOffset, int octave) {
    const int companion = CompanionChannelOf(channel);
    if (n == kNoteOffBase + 12 * octave) {
        StopChannelSound(channel);
        StopChannelSound(companion);
    }
    if (n >= kHighestNoteBound) return;
    float rate = NoteRate(n) + pitchOffset;
    SetChannelSpeed(channel, rate);
    SetChannelSpeed(companion, rate + detune / kDetuneDivisor);
    if (restart <= 0) return;
    StopChannelSound(channel);
    StopChannelSound(companion);
    int flags = looping ? 1 : 0;
    PlayOnChannel(waveA, channel, flags);
    PlayOnChannel(waveB, companion, flags);
}

// Each step runs for voices 1..4 before the next step starts: the device sees all volumes, then all rates.
void SynthesisTick() {
    std::array<float, 4> gains{};
    for (int i = 0; i < 4; ++i) AdvanceEnvelope(voices[i], gains[i]);
    for (int k = 1; k <= 4; ++k) {
        SetChannelGain(MainChannelOf(k), gains[k - 1]);
        SetChannelGain(CompanionChannelOf(k), gains[k - 1]);
    }
    for (Voice& voice : voices) {
        if (Field(voice, InstrumentField::E2P) != 0) voice.pitchEnvelope = voice.envelope;
    }
    for (Voice& voice : voices) AdvanceArpeggio(voice);
    for (Voice& voice : voices) AdvanceSweep(voice);
    for (Voice& voice : voices) AdvanceSlide(voice);
    for (int k = 1; k <= 4; ++k) SetVoiceRates(k, voices[k - 1]);
}
