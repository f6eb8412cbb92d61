// State shared by the editor, the sequencer and the screen: mode, position, cursor, current values.
#pragma once

#include <array>

#include "platform/String.h"

enum class TransportMode { Editing = 0, Playing = 1, Standby = 2 };

extern TransportMode transportMode;
extern String statusText;       // shown after "Status: "
extern int position;            // song position, index into the order list, kept within 0..255
extern int playRow;             // row of the current pattern the sequencer reads next; top line of the grid
extern int patternBase;         // order list entry at `position` × 32: first cell of the current pattern
extern int tick;                // sequencer tick counter
extern int editOctave;          // octave written by note entry, 0..3
extern int currentInstrument;   // instrument shown in the instrument panel, 1..15
extern std::array<float, 4> channelEnable;  // 1.0 on, 0.0 off, per channel 1..4 (index channel − 1)
extern int keyboardLayout;      // 0 "DE", 1 "US"
extern String layoutLabel;
extern int cursorLine;          // editor cursor line 1..32 of the pattern view
extern int cursorColumn;        // editor cursor column 1..8: odd columns enter notes, even ones volumes
extern String songName;         // also the song's file name
extern bool songNameEntry;
extern bool instrumentNameEntry;

// Program-start values of everything above.
void ResetSharedState();
