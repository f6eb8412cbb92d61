// Cursor movement, position paging, order list editing, and volume and note entry into the track columns.
#include "app/editor/PatternEditing.h"

#include <algorithm>
#include <string>

#include "app/core/Clicks.h"
#include "app/core/SharedState.h"
#include "app/core/SongModel.h"
#include "app/core/UndoHistory.h"
#include "app/editor/EditorState.h"
#include "app/editor/NotePreview.h"
#include "app/engine/WaveSet.h"
#include "platform/InputDevice.h"

namespace {

// Writes a one-character text into a cell; a longer or empty text does not fit a cell and leaves it alone.
void WriteTextCell(ColumnKind kind, int channel, int cell, const String& text) {
    if (text.size() == 1) Column(kind, channel)[cell] = text[0];
}

String DecimalText(int n) {
    std::string digits = std::to_string(n);
    return String(digits.begin(), digits.end());
}

}  // namespace

int CursorChannel() { return (cursorColumn + 1) / 2; }

int EditCell() { return patternBase + playRow + cursorLine - 1; }

String HexDigitText(int n) {
    if (n >= 10 && n <= 15) return String(1, static_cast<char16_t>(u'A' + n - 10));
    return DecimalText(n);
}

bool IsNoteEntryChar(int ch) {
    return (ch >= 0x61 && ch <= 0x7F) || (ch >= u'-' && ch <= u'<') || ch == u'#' || ch == u'+';
}

bool IsNoteCommandChar(int ch) { return ch == u'.' || ch == u'+' || ch == u'#' || ch == u'-'; }

int ApplyLayoutSwap(int ch) {
    if (keyboardLayout != 1) return ch;
    if (ch == u'y' || ch == u'Y') return u'z';
    if (ch == u'z' || ch == u'Z') return u'y';
    return ch;
}

void InsertOrderEntry() {
    auto& order = song.orderList;
    std::copy_backward(order.begin() + position, order.end() - 1, order.end());
    order[position] = 0;
}

void DeleteOrderEntry() {
    auto& order = song.orderList;
    std::copy(order.begin() + position + 1, order.end(), order.begin() + position);
    order[kLastPosition] = 0;
}

void MoveCursorColumn() {
    const int moves[][2] = {{KeyCode::kTab, 2}, {KeyCode::kRight, 1}, {KeyCode::kLeft, -1}};
    for (const auto& [key, step] : moves) {
        if (!KeyHit(key)) continue;
        cursorColumn += step;
        StopAllVoices();
    }
    if (cursorColumn <= 0) {
        cursorColumn = kCursorColumns;
    } else if (cursorColumn > kCursorColumns) {
        cursorColumn = 1;
    }
}

void MovePosition() {
    if (KeyHit(KeyCode::kPageUp) && position > 0) {
        position -= 1;
        patternBase = song.orderList[position] * kRowsPerPattern;
    }
    // PageDown stops at the last order entry rather than reading past the list.
    if (KeyHit(KeyCode::kPageDown) && position < kLastPosition) {
        position += 1;
        patternBase = song.orderList[position] * kRowsPerPattern;
    }
}

// A held arrow moves once on its press (the hit) and again every pass from the 13th held pass on:
//   pass:      1    2 .. 12   13   14  …
//   upHeld:    1    2 .. 12   13   14
//   moves:    hit     –       −1   −1
void MoveCursorLine() {
    const InputState& input = Input();
    upHeld = input.KeyIsDown(KeyCode::kUp) ? upHeld + 1 : 0;
    if (upHeld > kHeldPassesBeforeRepeat) cursorLine -= 1;
    downHeld = input.KeyIsDown(KeyCode::kDown) ? downHeld + 1 : 0;
    if (downHeld > kHeldPassesBeforeRepeat) cursorLine += 1;
    if (KeyHit(KeyCode::kUp)) cursorLine -= 1;
    if (KeyHit(KeyCode::kDown)) cursorLine += 1;
    if (cursorLine > kCursorLines) {
        cursorLine = 1;
    } else if (cursorLine < 1) {
        cursorLine = kCursorLines;
    }
}

void EnterVolume(int ch) {
    bool digit = ch >= u'0' && ch <= u'9';
    bool letter = ch >= u'a' && ch <= u'f';
    if (!digit && !letter) return;
    int cell = EditCell();
    if (!IsValidCell(cell)) return;
    Column(ColumnKind::Volume, CursorChannel())[cell] = static_cast<char16_t>(letter ? ch - u'a' + u'A' : ch);
    cursorLine += 1;
}

namespace {

// Writes a note with its instrument and octave at the cursor and moves down; a real note (not a command)
// also gives an empty volume the default "8". Outside the columns nothing is written and the cursor stays:
// returns false then.
bool WriteNote(int channel, char16_t ch) {
    const int cell = EditCell();
    if (!IsValidCell(cell)) return false;
    Column(ColumnKind::Note, channel)[cell] = ch;
    WriteTextCell(ColumnKind::Instrument, channel, cell, HexDigitText(currentInstrument));
    WriteTextCell(ColumnKind::Octave, channel, cell, DecimalText(editOctave));
    if (IsNoteCommandChar(ch)) {
        Column(ColumnKind::Instrument, channel)[cell] = kEmptyDigitCell;
        Column(ColumnKind::Octave, channel)[cell] = kEmptyDigitCell;
    } else {
        char16_t& volume = Column(ColumnKind::Volume, channel)[cell];
        if (volume == u'0') volume = u'8';
    }
    cursorLine += 1;
    return true;
}

}  // namespace

// A note key sounds in both modes. In Editing a real note (not ".", "+", "#" or "-") restarts the preview's
// envelope and is the editor's one undo capture point: the snapshot holds the song as it is after the entry,
// so undo removes the latest note with every change made since the note before it.
void EnterNote(int ch) {
    if (!IsNoteEntryChar(ch)) return;
    const char16_t note = static_cast<char16_t>(ch);  // every accepted character is below 128
    const int channel = CursorChannel();
    const bool command = IsNoteCommandChar(note);
    if (!command) previewVoice.previewNote = note;
    if (transportMode == TransportMode::Editing) {
        const bool written = WriteNote(channel, note);
        if (!command) {
            ResetPreview();
            if (written) PushUndo();
        }
    }
    if (transportMode == TransportMode::Standby) ResetPreview();
    TriggerPreviewNote(channel, note);
}
