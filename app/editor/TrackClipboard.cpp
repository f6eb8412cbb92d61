// The track clipboard's copy and paste. Neither takes an undo snapshot nor sounds anything.
#include "app/editor/TrackClipboard.h"

#include <array>

#include "app/editor/PatternEditing.h"

namespace {

constexpr std::array<ColumnKind, 4> kKinds = {ColumnKind::Note, ColumnKind::Volume, ColumnKind::Instrument,
                                              ColumnKind::Octave};

// The clipboard field of a column kind, const or not with the clipboard.
template <typename Clipboard>
auto& ClipFieldOf(Clipboard& trackClipboard, ColumnKind kind) {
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
int TrackStart(const Transport& transport) {
    const int start = transport.patternBase + transport.playRow;
    return IsValidCell(start) && IsValidCell(start + kRowsPerPattern - 1) ? start : -1;
}

}  // namespace

void CopyTrack(EditorState& editor, const Song& song, const Transport& transport) {
    const int start = TrackStart(transport);
    if (start < 0) return;
    for (ColumnKind kind : kKinds) {
        const TrackColumn& column = Column(song, kind, CursorChannel(editor));
        ClipFieldOf(editor.clipboard, kind).assign(column.begin() + start, column.begin() + start + kRowsPerPattern);
    }
}

void PasteTrack(const EditorState& editor, Song& song, const Transport& transport) {
    const int start = TrackStart(transport);
    if (start < 0) return;
    const TrackClipboard& clipboard = editor.clipboard;
    for (ColumnKind kind : kKinds) {
        if (ClipFieldOf(clipboard, kind).size() != kRowsPerPattern) return;
    }
    for (ColumnKind kind : kKinds) {
        const String& clip = ClipFieldOf(clipboard, kind);
        std::copy(clip.begin(), clip.end(), Column(song, kind, CursorChannel(editor)).begin() + start);
    }
}
