// The transport's transitions.
#include "app/core/Transport.h"

#include "app/core/Song.h"

// The header's table gives the transitions; Editing and Standby show their status at once, while
// Playing leaves the old text for the first Update that plays.
TransportStep NextTransportStep(TransportMode mode, TransportCommand command) {
    constexpr std::u16string_view kEditing = u"Editing...";
    constexpr std::u16string_view kStandby = u"Standby...";
    switch (command) {
        case TransportCommand::EditOrStop:
            if (mode == TransportMode::Standby) return {TransportMode::Editing, kEditing};
            return {TransportMode::Standby, kStandby};
        case TransportCommand::PlayOrStop:
            if (mode == TransportMode::Playing) return {TransportMode::Standby, kStandby};
            return {TransportMode::Playing, std::nullopt};
        case TransportCommand::SoundLost:
            if (mode == TransportMode::Playing) return {TransportMode::Standby, std::nullopt};
            return {mode, std::nullopt};
    }
    // Reached only when `command` holds none of the three enumerators; the mode then stays as it
    // was.
    return {mode, std::nullopt};
}

int FollowingPosition(const Transport& transport, int songLengthRows) {
    if (transport.loopPattern) return transport.position;
    const int next = transport.position + 1;
    // The wrap needs `next` to equal the song's whole-pattern count exactly. With a length of 0
    // rows the count is 0, so only the order list's end wraps.
    if (next == songLengthRows / kRowsPerPattern || next >= kOrderListLength) return 0;
    return next;
}
