// The player: the four voices the sequencer drives and the channel switches F5..F8.
#pragma once

#include <array>

#include "app/core/Song.h"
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
    const Sound* waveA = nullptr;
    const Sound* waveB = nullptr;
};

struct Player {
    std::array<Voice, kChannelCount> voices{};                             // voice k at index k − 1
    std::array<bool, kChannelCount> channelOn = {true, true, true, true};  // channel k at index k − 1
};

// Whether channel 1..4 is switched on.
inline bool ChannelOn(const Player& player, int channel) { return player.channelOn[static_cast<size_t>(channel - 1)]; }
