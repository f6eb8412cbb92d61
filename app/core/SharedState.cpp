// Definitions and start values of the shared state.
#include "app/core/SharedState.h"

TransportMode transportMode;
String statusText;
int position;
int playRow;
int patternBase;
int tick;
int editOctave;
int currentInstrument;
std::array<float, 4> channelEnable;
int keyboardLayout;
String layoutLabel;
int cursorLine;
int cursorColumn;
String songName;
bool songNameEntry;
bool instrumentNameEntry;

// String globals start empty and the rest start at zero until this runs; it sets the program-start
// values one by one, in no required order.
void ResetSharedState() {
    transportMode = TransportMode::Standby;
    statusText = u"Standby...";
    position = 0;
    playRow = 0;
    patternBase = 0;
    tick = 0;
    editOctave = 2;
    currentInstrument = 1;
    // All four channels start on; ToggleChannel steps each factor between 1.0 and 0.0.
    channelEnable = {1.0f, 1.0f, 1.0f, 1.0f};
    keyboardLayout = 0;
    layoutLabel = u"DE";
    // Cursor line and column count from 1.
    cursorLine = 1;
    cursorColumn = 1;
    songName.clear();
    songNameEntry = false;
    instrumentNameEntry = false;
}
