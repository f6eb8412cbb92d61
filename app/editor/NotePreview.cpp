// Note preview: wave choice, trigger and the per-pass shaping of the preview voice.
#include "app/editor/NotePreview.h"

#include "app/core/SharedState.h"
#include "app/core/SongModel.h"
#include "app/editor/EditorState.h"
#include "app/engine/VoiceSynth.h"
#include "app/engine/WaveSet.h"

namespace {

int Field(InstrumentField field) { return InstrumentValue(currentInstrument, field); }

// Note exponent of a note code at the current octave: code 0 ("y") at octave 2 is rate 1.0.
int NoteExponent(int noteCode) { return noteCode - 24 + 12 * editOctave; }

// Envelope: rises by 0.1 / ENV per pass and holds at 1.0, where the gain is 0. An ENV of 0 or below (only in
// a loaded record, before the spinner clamps it) silences the preview at once instead of dividing by it.
float StepEnvelope(PreviewVoice& voice) {
    const int env = Field(InstrumentField::ENV);
    voice.envelope = env > 0 ? voice.envelope + kEnvelopeStep / static_cast<float>(env) : 2.0f;
    if (voice.envelope > 1.0f) {
        voice.envelope = 1.0f;
        return 0.0f;
    }
    return 1.0f - voice.envelope;
}

void StepArpeggio(PreviewVoice& voice) {
    voice.arpOffset =
        ArpeggioOffset(voice.arpCounter, voice.arpOffset, Field(InstrumentField::SPD), Field(InstrumentField::ARP1),
                       Field(InstrumentField::ARP2), AmountOf(Field(InstrumentField::SWPAMT)));
}

void SetRates(const PreviewVoice& voice) {
    const double exponent = NoteExponent(DecodeNoteChar(voice.previewNote)) + static_cast<double>(voice.arpOffset);
    const float base = NoteRate(exponent);
    const float pitchDrop = static_cast<float>(Field(InstrumentField::E2P)) * voice.pitchEnvelope;
    const float detune = static_cast<float>(voice.sweepDirection) * (voice.previewDetune / kDetuneDivisor);
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        SetChannelSpeed(MainChannelOf(channel), base - pitchDrop);
        SetChannelSpeed(CompanionChannelOf(channel), base + detune - pitchDrop);
    }
}

}  // namespace

void ChoosePreviewWaves() {
    PreviewVoice& voice = previewVoice;
    WavePairOf(Field(InstrumentField::WAV), voice.previewWaveA, voice.previewWaveB);
    voice.previewDetune = static_cast<float>(Field(InstrumentField::PWM));
}

void TriggerPreviewNote(int channel, char16_t ch) {
    const PreviewVoice& voice = previewVoice;
    TriggerVoice(voice.previewWaveA, NoteExponent(DecodeNoteChar(ch)), channel, true, voice.previewWaveB,
                 voice.previewDetune, 1, 0.0f, editOctave);
}

void ResetPreview() {
    previewVoice.arpCounter = 0;
    previewVoice.sweepCounter = 0;
    previewVoice.envelope = 0;
}

void PreviewStep() {
    PreviewVoice& voice = previewVoice;
    const float gain = StepEnvelope(voice);
    for (int channel = 1; channel <= 2 * kChannelCount; ++channel) SetChannelGain(channel, gain);
    if (Field(InstrumentField::E2P) != 0) voice.pitchEnvelope = voice.envelope;
    StepArpeggio(voice);
    StepSweep(SweepOf(Field(InstrumentField::SWPAMT)), voice.sweepCounter, voice.sweepDirection);
    SetRates(voice);
    voice.arpCounter = NextArpCounter(voice.arpCounter, Field(InstrumentField::SPD));
}
