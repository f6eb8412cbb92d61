// Note preview: wave choice, trigger and the per-pass shaping of the preview voice.
#include "app/editor/NotePreview.h"

#include "app/engine/VoiceSynth.h"

namespace {

// A field of the current instrument.
struct CurrentInstrument {
    // Binds the song and instrument number so that each field reads as field(InstrumentField::X).
    // The value is looked up again on every call, so a changed instrument takes effect on the next
    // pass.
    const Song& song;
    int instrument;
    int operator()(InstrumentField field) const { return InstrumentValue(song, instrument, field); }
};

// Envelope: rises by 0.1 / ENV per pass and holds at 1.0, where the gain is 0. An ENV of 0 or below (only in
// a loaded record, before the spinner clamps it) silences the preview at once instead of dividing by it.
float StepEnvelope(PreviewVoice& voice, const CurrentInstrument& field) {
    const int env = field(InstrumentField::ENV);
    // Each pass adds kEnvelopeStep / ENV: with ENV 5, a fifth of the step. The 2.0 for a
    // non-positive ENV is caught by the clamp below, so the gain becomes 0 at once.
    voice.envelope = env > 0 ? voice.envelope + kEnvelopeStep / static_cast<float>(env) : 2.0f;
    if (voice.envelope > 1.0f) {
        voice.envelope = 1.0f;
        return 0.0f;
    }
    return 1.0f - voice.envelope;
}

// The arpeggio gets the current counter and its previous offset. The counter only advances at the
// end of PreviewStep, after the rates are set.
void StepArpeggio(PreviewVoice& voice, const CurrentInstrument& field) {
    voice.arpOffset =
        ArpeggioOffset(voice.arpCounter, voice.arpOffset, field(InstrumentField::SPD), field(InstrumentField::ARP1),
                       field(InstrumentField::ARP2), AmountOf(field(InstrumentField::SWPAMT)));
}

// Pitch is the note code at the edit octave plus the arpeggio semitones. E2P times the captured
// envelope lowers both channels of a pair. The sweep's sign times PWM / kDetuneDivisor detunes
// only the companion. A previewNote of 0 decodes as code 0.
void SetRates(const PreviewVoice& voice, const CurrentInstrument& field, int editOctave, AudioDevice& audio) {
    const double exponent =
        NoteExponent(DecodeNoteChar(voice.previewNote), editOctave) + static_cast<double>(voice.arpOffset);
    const float base = NoteRate(exponent);
    const float pitchDrop = static_cast<float>(field(InstrumentField::E2P)) * voice.pitchEnvelope;
    const float detune = static_cast<float>(voice.sweepDirection) * (voice.previewDetune / kDetuneDivisor);
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        audio.SetChannelSpeed(MainChannelOf(channel), base - pitchDrop);
        audio.SetChannelSpeed(CompanionChannelOf(channel), base + detune - pitchDrop);
    }
}

}  // namespace

// The pair and detune are refreshed every editor pass, so a note already sounding follows the
// current instrument's waves.
void ChoosePreviewWaves(PreviewVoice& voice, const Song& song, const WaveSet& waves, int instrument) {
    const CurrentInstrument field{song, instrument};
    WavePairOf(waves, field(InstrumentField::WAV), voice.previewWaveA, voice.previewWaveB);
    voice.previewDetune = static_cast<float>(field(InstrumentField::PWM));
}

void TriggerPreviewNote(const PreviewVoice& voice, const EditorState& editor, AudioDevice& audio, int channel,
                        char16_t ch) {
    TriggerVoice(audio, {.channel = channel,
                         .exponent = NoteExponent(DecodeNoteChar(ch), editor.editOctave),
                         .octave = editor.editOctave,
                         .waveA = voice.previewWaveA,
                         .waveB = voice.previewWaveB,
                         .detune = voice.previewDetune});
}

// Only the counters and envelope restart; arpOffset, pitchEnvelope and sweepDirection carry over
// into the next step.
void ResetPreview(PreviewVoice& voice) {
    voice.arpCounter = 0;
    voice.sweepCounter = 0;
    voice.envelope = 0;
}

// The envelope is stepped before the E2P capture so that the pitch drop follows this pass's
// envelope. When E2P is 0, the stale pitchEnvelope is multiplied by 0.
void PreviewStep(PreviewVoice& voice, const Song& song, const EditorState& editor, AudioDevice& audio) {
    const CurrentInstrument field{song, editor.currentInstrument};
    const float gain = StepEnvelope(voice, field);
    // Gain goes to the channel numbers 1..8 directly, while rates go through each channel's main
    // and companion mapping.
    for (int channel = 1; channel <= 2 * kChannelCount; ++channel) audio.SetChannelGain(channel, gain);
    if (field(InstrumentField::E2P) != 0) voice.pitchEnvelope = voice.envelope;
    StepArpeggio(voice, field);
    StepSweep(SweepOf(field(InstrumentField::SWPAMT)), voice.sweepCounter, voice.sweepDirection);
    SetRates(voice, field, editor.editOctave, audio);
    voice.arpCounter = NextArpCounter(voice.arpCounter, field(InstrumentField::SPD));
}
