// Voice synthesis: TriggerVoice and the synthesis tick that sets the eight channels' volumes and rates.
#include "app/engine/VoiceSynth.h"

#include <cmath>
#include <limits>

#include "app/core/Song.h"
#include "app/engine/WaveSet.h"

namespace {

constexpr float kSlideFactor = 8.0f;
constexpr float kSlideStep = 0.005f;
constexpr int kHighestNoteBound = 44;                    // note numbers from here up are not played
constexpr int kNoteOffBase = NoteExponent(kNoteOff, 0);  // note-off number: 104 + 12 × octave

// Each voice's fields in the record of its instrument.
int Field(const Song& song, const Voice& voice, InstrumentField field) {
    return InstrumentValue(song, voice.voiceInstrument, field);
}

// ENV 0 (a record never made current) has no finite step: the envelope passes any level at once.
float EnvelopeStepOf(int env) {
    if (env == 0) return std::numeric_limits<float>::infinity();
    return kEnvelopeStep / static_cast<float>(env);
}

void AdvanceEnvelope(const Song& song, Voice& voice, float& gain) {
    if (voice.envelope < 1.0f) voice.envelope += EnvelopeStepOf(Field(song, voice, InstrumentField::ENV));
    gain = voice.level - voice.envelope;
    if (gain < 0) {
        voice.level = 0;
        voice.envelope = 0;
        gain = 0;
    }
}

void AdvanceArpeggio(const Song& song, Voice& voice) {
    const int spd = Field(song, voice, InstrumentField::SPD);
    voice.arpOffset = ArpeggioOffset(voice.arpCounter, voice.arpOffset, spd, Field(song, voice, InstrumentField::ARP1),
                                     Field(song, voice, InstrumentField::ARP2),
                                     AmountOf(Field(song, voice, InstrumentField::SWPAMT)));
    voice.arpCounter = NextArpCounter(voice.arpCounter, spd);
}

void AdvanceSweep(const Song& song, Voice& voice) {
    StepSweep(SweepOf(Field(song, voice, InstrumentField::SWPAMT)), voice.sweepCounter, voice.sweepDirection);
}

void AdvanceSlide(Voice& voice) {
    if (voice.previousRowNote == kNoteSlideDown) voice.slideOffset -= kSlideFactor * voice.level * kSlideStep;
    if (voice.previousRowNote == kNoteSlideUp) voice.slideOffset += kSlideFactor * voice.level * kSlideStep;
}

// Sets the two rates of voice k. The sums are formed in double precision from the stored floats and
// rounded once, when handed to the audio layer.
void SetVoiceRates(AudioDevice& audio, const Song& song, int k, const Voice& voice) {
    // Note codes are whole numbers (see RowStep), so the exponent is exact before the arpeggio is added.
    double exponent =
        NoteExponent(static_cast<int>(voice.currentNote), voice.voiceOctave) + static_cast<double>(voice.arpOffset);
    double base = NoteRate(exponent);
    double pitchDrop = static_cast<double>(Field(song, voice, InstrumentField::E2P)) * voice.pitchEnvelope;
    double detune = static_cast<double>(voice.detune / kDetuneDivisor) * voice.sweepDirection;
    audio.SetChannelSpeed(MainChannelOf(k), static_cast<float>(base + voice.slideOffset - pitchDrop));
    audio.SetChannelSpeed(CompanionChannelOf(k), static_cast<float>(base + voice.slideOffset + detune - pitchDrop));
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

void TriggerVoice(AudioDevice& audio, const VoiceTrigger& trigger) {
    const int channel = trigger.channel;
    const int companion = CompanionChannelOf(channel);
    if (trigger.exponent == kNoteOffBase + 12 * trigger.octave) {
        audio.StopChannelSound(channel);
        audio.StopChannelSound(companion);
    }
    if (trigger.exponent >= kHighestNoteBound) return;
    float rate = NoteRate(trigger.exponent) + trigger.pitchOffset;
    audio.SetChannelSpeed(channel, rate);
    audio.SetChannelSpeed(companion, rate + trigger.detune / kDetuneDivisor);
    if (trigger.restart <= 0) return;
    audio.StopChannelSound(channel);
    audio.StopChannelSound(companion);
    int flags = trigger.looping ? 1 : 0;
    PlayOnChannel(audio, trigger.waveA, channel, flags);
    PlayOnChannel(audio, trigger.waveB, companion, flags);
}

// Each step runs for voices 1..4 before the next step starts: the device sees all volumes, then all rates.
void SynthesisTick(Player& player, const Song& song, AudioDevice& audio) {
    auto& voices = player.voices;
    std::array<float, kChannelCount> gains{};
    for (int i = 0; i < kChannelCount; ++i) AdvanceEnvelope(song, voices[i], gains[i]);
    for (int k = 1; k <= kChannelCount; ++k) {
        audio.SetChannelGain(MainChannelOf(k), gains[k - 1]);
        audio.SetChannelGain(CompanionChannelOf(k), gains[k - 1]);
    }
    for (Voice& voice : voices) {
        if (Field(song, voice, InstrumentField::E2P) != 0) voice.pitchEnvelope = voice.envelope;
    }
    for (Voice& voice : voices) AdvanceArpeggio(song, voice);
    for (Voice& voice : voices) AdvanceSweep(song, voice);
    for (Voice& voice : voices) AdvanceSlide(voice);
    for (int k = 1; k <= kChannelCount; ++k) SetVoiceRates(audio, song, k, voices[k - 1]);
}
