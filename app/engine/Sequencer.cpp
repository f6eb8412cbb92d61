// Sequencer row step and tick counting.
#include "app/engine/Sequencer.h"

#include "app/core/Song.h"
#include "app/engine/VoiceSynth.h"
#include "app/engine/WaveSet.h"

namespace {

constexpr float kLevelPerVolumeDigit = 0.125f;

// The cells of one row of the four channels, decoded.
struct RowCells {
    std::array<int, 4> note{};
    std::array<int, 4> volume{};
    std::array<int, 4> instrument{};
    std::array<int, 4> octave{};
};

// A pattern number outside 0..255 (possible only in a damaged song file) reads as an empty row, never
// outside the columns.
RowCells ReadRow(const Song& song, int cell) {
    RowCells row;
    for (int k = 1; k <= 4; ++k) {
        if (!IsValidCell(cell)) {
            row.note[k - 1] = kNoteEmpty;
            continue;
        }
        row.note[k - 1] = DecodeNoteCell(Column(song, ColumnKind::Note, k), cell);
        row.volume[k - 1] = DecodeHexCell(Column(song, ColumnKind::Volume, k)[cell]);
        row.instrument[k - 1] = DecodeHexCell(Column(song, ColumnKind::Instrument, k)[cell]);
        row.octave[k - 1] = DecodeOctaveCell(Column(song, ColumnKind::Octave, k)[cell]);
    }
    return row;
}

// Moves to row 0 of the next song position. The position wraps to 0 at the song length, and also after
// the last order entry, so playback started beyond the song length never leaves the order list. A looped
// pattern starts again at its own row 0.
void AdvancePosition(Transport& transport, const Song& song) {
    transport.playRow = 0;
    transport.position = FollowingPosition(transport, song.songLengthRows);
}

// Reads one row and applies it step by step; each step finishes for all four voices before the next.
void RowStep(Player& player, Transport& transport, const Song& song, const WaveSet& waves, AudioDevice& audio) {
    if (transport.position < 0 || transport.position >= kOrderListLength) transport.position = 0;
    const RowCells row = ReadRow(song, song.orderList[transport.position] * kRowsPerPattern + transport.playRow);
    auto& voices = player.voices;

    for (int i = 0; i < 4; ++i) {
        Voice& voice = voices[i];
        voice.rowNote = static_cast<float>(row.note[i]);
        if (row.note[i] < kNoteSlideDown) {
            voice.currentNote = voice.rowNote;
            voice.arpOffset = 0;
            voice.slideOffset = 0;
            voice.arpCounter = 0;
            voice.sweepCounter = 0;
            voice.envelope = 0;
        }
    }
    for (int i = 0; i < 4; ++i) voices[i].rowInstrument = row.instrument[i];
    for (int i = 0; i < 4; ++i) {
        if (row.volume[i] != 0) {
            voices[i].level = player.channelOn[i] ? static_cast<float>(row.volume[i]) * kLevelPerVolumeDigit : 0.0f;
        }
    }
    for (int i = 0; i < 4; ++i) voices[i].rowOctave = row.octave[i];
    for (Voice& voice : voices) {
        WavePairOf(waves, InstrumentValue(song, voice.rowInstrument, InstrumentField::WAV), voice.waveA, voice.waveB);
    }
    for (Voice& voice : voices) {
        if (voice.rowInstrument != 0) {
            voice.detune = static_cast<float>(InstrumentValue(song, voice.rowInstrument, InstrumentField::PWM));
        }
    }
    for (int k = 1; k <= 4; ++k) {
        Voice& voice = voices[k - 1];
        TriggerVoice(audio, {.channel = k,
                             .exponent = NoteExponent(row.note[k - 1], row.octave[k - 1]),
                             .octave = voice.rowOctave,
                             .waveA = voice.waveA,
                             .waveB = voice.waveB,
                             .detune = voice.detune,
                             .pitchOffset = voice.arpOffset,
                             .restart = row.volume[k - 1]});
    }
    for (Voice& voice : voices) {
        if (voice.rowInstrument != 0) voice.voiceInstrument = voice.rowInstrument;
    }
    for (Voice& voice : voices) {
        if (voice.rowInstrument != 0) voice.voiceOctave = voice.rowOctave;
    }
    bool patternBreak = false;
    for (int i = 0; i < 4; ++i) {
        voices[i].previousRowNote = voices[i].rowNote;
        if (row.note[i] == kNotePatternBreak) patternBreak = true;
    }

    if (patternBreak) {
        AdvancePosition(transport, song);
        return;
    }
    transport.playRow += 1;
    if (transport.playRow >= kRowsPerPattern) AdvancePosition(transport, song);
}

}  // namespace

// Time is counted in Updates: one tick per call, a row every `speed` ticks. Starting playback sets the tick
// to 0, so the first row comes on the (speed + 1)-th call.
void PlayerTick(Player& player, Transport& transport, const Song& song, const WaveSet& waves, AudioDevice& audio) {
    if (transport.tick >= song.speed) {
        RowStep(player, transport, song, waves, audio);
        transport.tick = 1;
    } else {
        transport.tick += 1;
    }
    SynthesisTick(player, song, audio);
}
