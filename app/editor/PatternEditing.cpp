// Cursor movement, position paging, order list editing, and volume and note entry into the track columns.
#include "app/editor/PatternEditing.h"

#include <algorithm>
#include <string>

#include "app/core/Clicks.h"
#include "app/editor/NotePreview.h"
#include "app/engine/WaveSet.h"

namespace {

// Writes a one-character text into a cell; a longer or empty text does not fit a cell and leaves it alone.
void WriteTextCell(TrackColumn& column, int cell, const String& text) {
    if (text.size() == 1) column[cell] = text[0];
}

String DecimalText(int n) {
    std::string digits = std::to_string(n);
    return String(digits.begin(), digits.end());
}

}  // namespace

int CursorChannel(const EditorState& editor) { return (editor.cursorColumn + 1) / 2; }

int EditCell(const EditorState& editor, const Transport& transport) {
    return transport.patternBase + transport.playRow + editor.cursorLine - 1;
}

String HexDigitText(int n) {
    if (n >= 10 && n <= 15) return String(1, static_cast<char16_t>(u'A' + n - 10));
    return DecimalText(n);
}

bool IsNoteEntryChar(int ch) {
    return (ch >= 0x61 && ch <= 0x7F) || (ch >= u'-' && ch <= u'<') || ch == u'#' || ch == u'+';
}

bool IsNoteCommandChar(int ch) { return ch == u'.' || ch == u'+' || ch == u'#' || ch == u'-'; }

int ApplyLayoutSwap(KeyboardLayout layout, int ch) {
    if (layout != KeyboardLayout::Us) return ch;
    if (ch == u'y' || ch == u'Y') return u'z';
    if (ch == u'z' || ch == u'Z') return u'y';
    return ch;
}

void InsertOrderEntry(Song& song, int position) {
    auto& order = song.orderList;
    std::copy_backward(order.begin() + position, order.end() - 1, order.end());
    order[position] = 0;
}

void DeleteOrderEntry(Song& song, int position) {
    auto& order = song.orderList;
    std::copy(order.begin() + position + 1, order.end(), order.begin() + position);
    order[kLastPosition] = 0;
}

void MoveCursorColumn(EditorPass& pass) {
    int& cursorColumn = pass.editor.cursorColumn;
    const int moves[][2] = {{KeyCode::kTab, 2}, {KeyCode::kRight, 1}, {KeyCode::kLeft, -1}};
    for (const auto& [key, step] : moves) {
        if (!KeyHit(pass.input, key)) continue;
        cursorColumn += step;
        StopAllVoices(pass.audio);
    }
    if (cursorColumn <= 0) {
        cursorColumn = kCursorColumns;
    } else if (cursorColumn > kCursorColumns) {
        cursorColumn = 1;
    }
}

void MovePosition(EditorPass& pass) {
    Transport& transport = pass.transport;
    if (KeyHit(pass.input, KeyCode::kPageUp) && transport.position > 0) {
        transport.position -= 1;
        transport.patternBase = pass.song.orderList[transport.position] * kRowsPerPattern;
    }
    // PageDown stops at the last order entry rather than reading past the list.
    if (KeyHit(pass.input, KeyCode::kPageDown) && transport.position < kLastPosition) {
        transport.position += 1;
        transport.patternBase = pass.song.orderList[transport.position] * kRowsPerPattern;
    }
}

// A held arrow moves once on its press (the hit) and again every pass from the 13th held pass on:
//   pass:      1    2 .. 12   13   14  …
//   upHeld:    1    2 .. 12   13   14
//   moves:    hit     –       −1   −1
void MoveCursorLine(EditorPass& pass) {
    EditorState& editor = pass.editor;
    const InputState& input = pass.input;
    editor.upHeld = input.KeyIsDown(KeyCode::kUp) ? editor.upHeld + 1 : 0;
    if (editor.upHeld > kHeldPassesBeforeRepeat) editor.cursorLine -= 1;
    editor.downHeld = input.KeyIsDown(KeyCode::kDown) ? editor.downHeld + 1 : 0;
    if (editor.downHeld > kHeldPassesBeforeRepeat) editor.cursorLine += 1;
    if (KeyHit(input, KeyCode::kUp)) editor.cursorLine -= 1;
    if (KeyHit(input, KeyCode::kDown)) editor.cursorLine += 1;
    if (editor.cursorLine > kCursorLines) {
        editor.cursorLine = 1;
    } else if (editor.cursorLine < 1) {
        editor.cursorLine = kCursorLines;
    }
}

void EnterVolume(EditorPass& pass, int ch) {
    bool digit = ch >= u'0' && ch <= u'9';
    bool letter = ch >= u'a' && ch <= u'f';
    if (!digit && !letter) return;
    int cell = EditCell(pass.editor, pass.transport);
    if (!IsValidCell(cell)) return;
    Column(pass.song, ColumnKind::Volume, CursorChannel(pass.editor))[cell] =
        static_cast<char16_t>(letter ? ch - u'a' + u'A' : ch);
    pass.editor.cursorLine += 1;
}

namespace {

// Writes a note with its instrument and octave at the cursor and moves down; a real note (not a command)
// also gives an empty volume the default "8". Outside the columns nothing is written and the cursor stays:
// returns false then.
bool WriteNote(EditorPass& pass, int channel, char16_t ch) {
    EditorState& editor = pass.editor;
    Song& song = pass.song;
    const int cell = EditCell(editor, pass.transport);
    if (!IsValidCell(cell)) return false;
    Column(song, ColumnKind::Note, channel)[cell] = ch;
    WriteTextCell(Column(song, ColumnKind::Instrument, channel), cell, HexDigitText(editor.currentInstrument));
    WriteTextCell(Column(song, ColumnKind::Octave, channel), cell, DecimalText(editor.editOctave));
    if (IsNoteCommandChar(ch)) {
        Column(song, ColumnKind::Instrument, channel)[cell] = kEmptyDigitCell;
        Column(song, ColumnKind::Octave, channel)[cell] = kEmptyDigitCell;
    } else {
        char16_t& volume = Column(song, ColumnKind::Volume, channel)[cell];
        if (volume == u'0') volume = u'8';
    }
    editor.cursorLine += 1;
    return true;
}

}  // namespace

// A note key sounds in both modes. In Editing a real note (not ".", "+", "#" or "-") restarts the preview's
// envelope and is the editor's one undo capture point: the snapshot holds the song as it is after the entry,
// so undo removes the latest note with every change made since the note before it.
void EnterNote(EditorPass& pass, int ch) {
    if (!IsNoteEntryChar(ch)) return;
    const char16_t note = static_cast<char16_t>(ch);  // every accepted character is below 128
    const int channel = CursorChannel(pass.editor);
    const bool command = IsNoteCommandChar(note);
    if (!command) pass.preview.previewNote = note;
    if (pass.transport.mode == TransportMode::Editing) {
        const bool written = WriteNote(pass, channel, note);
        if (!command) {
            ResetPreview(pass.preview);
            if (written) PushUndo(pass.undo, pass.song);
        }
    }
    if (pass.transport.mode == TransportMode::Standby) ResetPreview(pass.preview);
    TriggerPreviewNote(pass.preview, pass.editor, pass.audio, channel, note);
}
