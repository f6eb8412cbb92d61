// The track clipboard's copy and paste. Neither takes an undo snapshot nor sounds anything.
#include "app/editor/TrackClipboard.h"

#include <array>

#include "app/core/SharedState.h"
#include "app/core/SongModel.h"
#include "app/editor/EditorState.h"
#include "app/editor/PatternEditing.h"

namespace {

constexpr std::array<ColumnKind, 4> kKinds = {ColumnKind::Note, ColumnKind::Volume, ColumnKind::Instrument,
                                              ColumnKind::Octave};

String& ClipFieldOf(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Note:
            return trackClipboard.clipNote;
        case ColumnKind::Volume:
            return trackClipboard.clipVolume;
        case ColumnKind::Instrument:
            return trackClipboard.clipInstrument;
        case ColumnKind::Octave:
            break;
    }
    return trackClipboard.clipOctave;
}

// First cell of the track the pattern view shows, or -1 when the 32 cells from there do not all lie in the
// columns (an out-of-range order entry from a loaded song).
int TrackStart() {
    const int start = patternBase + playRow;
    return IsValidCell(start) && IsValidCell(start + kRowsPerPattern - 1) ? start : -1;
}

}  // namespace

void CopyTrack() {
    const int start = TrackStart();
    if (start < 0) return;
    for (ColumnKind kind : kKinds) {
        const TrackColumn& column = Column(kind, CursorChannel());
        ClipFieldOf(kind).assign(column.begin() + start, column.begin() + start + kRowsPerPattern);
    }
}

void PasteTrack() {
    const int start = TrackStart();
    if (start < 0) return;
    for (ColumnKind kind : kKinds) {
        if (ClipFieldOf(kind).size() != kRowsPerPattern) return;
    }
    for (ColumnKind kind : kKinds) {
        const String& clip = ClipFieldOf(kind);
        std::copy(clip.begin(), clip.end(), Column(kind, CursorChannel()).begin() + start);
    }
}
