// The pattern grid: 32 lines of the track columns from the top row, the order list beside them, and the
// editing cursor's bar and mark.
#include "app/core/Layout.h"
#include "app/screen/Palette.h"
#include "app/screen/ScreenParts.h"
#include "app/screen/ScreenText.h"

namespace {

constexpr std::u16string_view kMarkText = u" [";  // the block glyph lands in the cell after the space

// Line i shows cell k of every column: "RR: nnnvi nnnvi nnnvi nnnvi" with row number, note text, volume and
// instrument cells. A note text that is empty (octave cell not 0..3) closes the line up.
void BuildGridLine(const Song& song, String& line, int k) {
    line.clear();
    AppendHex2(line, k % kRowsPerPattern);
    line += u": ";
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (channel > 1) line += u' ';
        line += NoteText(Column(song, ColumnKind::Note, channel), k, Column(song, ColumnKind::Octave, channel));
        line += CellText(Column(song, ColumnKind::Volume, channel), k);
        line += CellText(Column(song, ColumnKind::Instrument, channel), k);
    }
}

// " PP: NN": song position and the pattern played there. Positions past the order list's end show nothing:
// the list simply ends.
bool BuildOrderLine(const Song& song, String& line, int songPosition) {
    line.clear();
    if (songPosition < 0 || songPosition >= kOrderListLength) return false;
    line += u' ';
    AppendHex2(line, songPosition);
    line += u": ";
    AppendHex2(line, song.orderList[static_cast<size_t>(songPosition)]);
    return true;
}

}  // namespace

void DrawCursorBar(ScreenFrame& frame) {
    if (frame.view.transport.mode != TransportMode::Editing) return;
    SetColour(frame.painter, kCursorBarColour);
    frame.painter.FillRect(0, static_cast<float>(kLineHeight * frame.view.editor.cursorLine + 2), kCursorBarWidth,
                           kLineHeight);
}

// The marked block, while the tracker is not playing: cursor column c starts at cell 3c + 1 like the
// cursor's block; a note column ends after its three note cells, a volume column after the instrument cell
// that follows it, so a block of whole channels is one band.
void DrawMarkedBlock(ScreenFrame& frame) {
    const EditorState& editor = frame.view.editor;
    if (!editor.marked || frame.view.transport.mode == TransportMode::Playing) return;
    const Block block = MarkedBlock(editor);
    const int firstCell = 3 * block.firstColumn + 1;
    const int endCell = 3 * block.lastColumn + (block.lastColumn % 2 == 1 ? 4 : 3);
    SetColour(frame.painter, kBlockColour);
    frame.painter.FillRect(static_cast<float>(kCellWidth * firstCell),
                           static_cast<float>(kLineHeight * block.firstLine + 2),
                           static_cast<float>(kCellWidth * (endCell - firstCell)),
                           static_cast<float>(kLineHeight * (block.lastLine - block.firstLine + 1)));
}

// Cursor column c puts the block in cell 3c + 1 of grid line cursorLine − 1: the first character of a
// channel's note text (odd c) or its volume digit (even c).
void DrawGridCursorMark(ScreenFrame& frame) {
    const EditorState& editor = frame.view.editor;
    SetColour(frame.painter, kMarksColour);
    DrawScreenText(frame, kMarkText, 3 * kCellWidth * editor.cursorColumn, kLineHeight * editor.cursorLine);
}

// The grid's top line is the row the sequencer reads next; lines past the pattern's end show the rows that
// play after it: those of the next song position's pattern (the same pattern while it loops).
void DrawGridLines(ScreenFrame& frame) {
    const Song& song = frame.view.song;
    const Transport& transport = frame.view.transport;
    const int nextPosition = FollowingPosition(transport, song.songLengthRows);
    const int nextBase = song.orderList[static_cast<size_t>(nextPosition)] * kRowsPerPattern;
    String& line = frame.memory.scratchLine;
    for (int i = 0; i < kGridLines; ++i) {
        const int row = transport.playRow + i;
        const int k = row < kRowsPerPattern ? transport.patternBase + row : nextBase + row - kRowsPerPattern;
        const int y = kGridTopY + kLineHeight * i;
        SetColour(frame.painter, (k % kRowsPerPattern) % 4 == 0 ? kBeatRowColour : kTextColour);
        BuildGridLine(song, line, k);
        DrawScreenText(frame, line, 0, y);

        SetColour(frame.painter, kTextColour);
        if (BuildOrderLine(song, line, transport.position + i)) DrawScreenText(frame, line, kOrderListX, y);
    }
}
