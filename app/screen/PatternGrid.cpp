// The pattern grid: 32 lines of the track columns from the top row, the order list beside them, and the
// editing cursor's bar and mark.
#include "app/core/Layout.h"
#include "app/core/SharedState.h"
#include "app/core/SongModel.h"
#include "app/screen/Font.h"
#include "app/screen/Palette.h"
#include "app/screen/ScreenParts.h"
#include "app/screen/ScreenText.h"

namespace {

constexpr std::u16string_view kMarkText = u" [";  // the block glyph lands in the cell after the space

const TrackColumn& ColumnOf(ColumnKind kind, int channel) { return song.columns[ColumnIndex(kind, channel)]; }

// Line i shows cell k of every column: "RR: nnnvi nnnvi nnnvi nnnvi" with row number, note text, volume and
// instrument cells. A note text that is empty (octave cell not 0..3) closes the line up.
void BuildGridLine(String& line, int k) {
    line.clear();
    AppendHex2(line, k % kRowsPerPattern);
    line += u": ";
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (channel > 1) line += u' ';
        line += NoteText(ColumnOf(ColumnKind::Note, channel), k, ColumnOf(ColumnKind::Octave, channel));
        line += CellText(ColumnOf(ColumnKind::Volume, channel), k);
        line += CellText(ColumnOf(ColumnKind::Instrument, channel), k);
    }
}

// " PP: NN": song position and the pattern played there. Positions past the order list's end show nothing:
// the list simply ends.
bool BuildOrderLine(String& line, int songPosition) {
    line.clear();
    if (songPosition < 0 || songPosition >= kOrderListLength) return false;
    line += u' ';
    AppendHex2(line, songPosition);
    line += u": ";
    AppendHex2(line, song.orderList[static_cast<size_t>(songPosition)]);
    return true;
}

}  // namespace

void DrawCursorBar() {
    if (transportMode != TransportMode::Editing) return;
    SetColour(kCursorBarColour);
    FillRect(0, static_cast<float>(kLineHeight * cursorLine + 2), kCursorBarWidth, kLineHeight);
}

// Cursor column c puts the block in cell 3c + 1 of grid line cursorLine − 1: the first character of a
// channel's note text (odd c) or its volume digit (even c).
void DrawGridCursorMark() {
    SetColour(kMarksColour);
    DrawText(kMarkText, 3 * kCellWidth * cursorColumn, kLineHeight * cursorLine);
}

void DrawGridLines() {
    const int top = patternBase + playRow;
    String& line = ScratchLine();
    for (int i = 0; i < kGridLines; ++i) {
        const int k = top + i;
        const int y = kGridTopY + kLineHeight * i;
        SetColour((k % kRowsPerPattern) % 4 == 0 ? kBeatRowColour : kTextColour);
        BuildGridLine(line, k);
        DrawText(line, 0, y);

        SetColour(kTextColour);
        if (BuildOrderLine(line, position + i)) DrawText(line, kOrderListX, y);
    }
}
