// The transport: the mode the tracker is in, the play position and the status line.
#pragma once

#include <optional>
#include <string_view>

#include "platform/String.h"

enum class TransportMode { Editing, Playing, Standby };

struct Transport {
    TransportMode mode = TransportMode::Standby;
    String statusText = u"Standby...";  // shown after "Status: "
    int position = 0;                   // song position, index into the order list, kept within 0..255
    int playRow = 0;                    // row of the current pattern the sequencer reads next; top line of the grid
    int patternBase = 0;                // order list entry at `position` × 32: first cell of the current pattern
    int tick = 0;                       // sequencer tick counter
    bool loopPattern = false;           // playback stays in the pattern at `position` (Ctrl+F2)
};

// What the user asked of the transport this Update.
enum class TransportCommand {
    EditOrStop,  // Space or the edit button
    PlayOrStop,  // F1, F2 or the play button
    SoundLost,   // the sound output went away: only playback stops
};

// The mode a command leads to, and the status text it shows at once (none: the text stays).
struct TransportStep {
    TransportMode mode;
    std::optional<std::u16string_view> status;
};

//   mode      EditOrStop              PlayOrStop               SoundLost
//   Standby   Editing, "Editing..."   Playing                  Standby
//   Editing   Standby, "Standby..."   Playing                  Editing
//   Playing   Standby, "Standby..."   Standby, "Standby..."    Standby
// Entering Playing leaves the status alone: "Playing..." appears with the first Update that plays. A lost
// sound's status is the application's to say ("Sound Lost!").
TransportStep NextTransportStep(TransportMode mode, TransportCommand command);

// The song position played after `position`: the next one, wrapping to 0 at the song length and after the
// last order entry, or `position` itself while a pattern is looped.
int FollowingPosition(const Transport& transport, int songLengthRows);
