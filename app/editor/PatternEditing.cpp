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
    if (ch <= 0 || ch >= 0x80) return false;
    return kNoteChars.find(static_cast<char16_t>(ch)) != std::u16string_view::npos ||
           kNoteCommandChars.find(static_cast<char16_t>(ch)) != std::u16string_view::npos;
}

bool IsNoteCommandChar(int ch) { return ch == u'.' || ch == u'+' || ch == u'#' || ch == u'-'; }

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
    EditorState& editor = pass.editor;
    const InputState& input = pass.input;
    int& cursorColumn = editor.cursorColumn;
    // Tab, Right and Left move and drop the mark; Shift+Tab goes to the previous channel's same column.
    const int moves[][3] = {
        {KeyCode::kTab, 0, 2}, {KeyCode::kTab, kShiftHeld, -2}, {KeyCode::kRight, 0, 1}, {KeyCode::kLeft, 0, -1}};
    for (const auto& [key, modifiers, step] : moves) {
        if (!KeyHit(input, key) || input.KeyHitModifiers(key) != modifiers) continue;
        editor.marked = false;
        // Tab past the last column comes back to column 1; Shift+Tab wraps to the last channel.
        cursorColumn += step;
        if (step == -2 && cursorColumn <= 0) cursorColumn += kCursorColumns;
        StopAllVoices(pass.audio);
    }
    // Shift+Right and Shift+Left grow or shrink the mark and stop at the grid's sides.
    const int extends[][2] = {{KeyCode::kRight, 1}, {KeyCode::kLeft, -1}};
    for (const auto& [key, step] : extends) {
        if (!KeyHit(input, key) || input.KeyHitModifiers(key) != kShiftHeld) continue;
        StartMark(editor);
        cursorColumn = std::clamp(cursorColumn + step, 1, kCursorColumns);
    }
    if (cursorColumn <= 0) {
        cursorColumn = kCursorColumns;
    } else if (cursorColumn > kCursorColumns) {
        cursorColumn = 1;
    }
}

void MovePosition(EditorPass& pass) {
    Transport& transport = pass.transport;
    if (KeyHit(pass.input, KeyCode::kPageUp) || KeyHit(pass.input, KeyCode::kPageDown)) pass.editor.marked = false;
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
// Alone, Up, Down, Home and End move the cursor and drop the mark, wrapping round the pattern; with Shift
// they grow the mark and stop at the pattern's ends. With Control or Alt they are other commands.
void MoveCursorLine(EditorPass& pass) {
    EditorState& editor = pass.editor;
    const InputState& input = pass.input;
    const bool commandHeld = input.KeyIsDown(KeyCode::kControl) || input.KeyIsDown(KeyCode::kAlt);
    const bool shiftHeld = input.KeyIsDown(KeyCode::kShift);
    int step = 0;
    if (pass.lastSlice) {  // held passes are counted by Update
        editor.upHeld = input.KeyIsDown(KeyCode::kUp) ? editor.upHeld + 1 : 0;
        if (editor.upHeld > kHeldPassesBeforeRepeat && !commandHeld) step -= 1;
        editor.downHeld = input.KeyIsDown(KeyCode::kDown) ? editor.downHeld + 1 : 0;
        if (editor.downHeld > kHeldPassesBeforeRepeat && !commandHeld) step += 1;
    }
    if (step != 0 && shiftHeld) {
        StartMark(editor);
        editor.cursorLine = std::clamp(editor.cursorLine + step, 1, kCursorLines);
        step = 0;
    }
    const int keys[][2] = {
        {KeyCode::kUp, -1}, {KeyCode::kDown, 1}, {KeyCode::kHome, -kCursorLines}, {KeyCode::kEnd, kCursorLines}};
    for (const auto& [key, move] : keys) {
        if (!KeyHit(input, key)) continue;
        const int modifiers = input.KeyHitModifiers(key);
        if (modifiers == kShiftHeld) {
            StartMark(editor);
            editor.cursorLine = std::clamp(editor.cursorLine + move, 1, kCursorLines);
        } else if (modifiers == 0 && (key == KeyCode::kHome || key == KeyCode::kEnd)) {
            editor.marked = false;
            editor.cursorLine = key == KeyCode::kHome ? 1 : kCursorLines;
        } else if (modifiers == 0) {
            editor.marked = false;
            step += move;
        }
    }
    if (step != 0) editor.marked = false;
    editor.cursorLine += step;
    if (editor.cursorLine > kCursorLines) {
        editor.cursorLine = 1;
    } else if (editor.cursorLine < 1) {
        editor.cursorLine = kCursorLines;
    }
}

// Line 33 (an entry on line 32 with step 1) stays for the rest of the pass and the next pass's cursor step
// wraps it to line 1; a longer step past the end wraps round the pattern at once, to the same line.
void MoveDownByEditStep(EditorState& editor) {
    editor.cursorLine += editor.editStep;
    if (editor.cursorLine > kCursorLines + 1) editor.cursorLine = (editor.cursorLine - 1) % kCursorLines + 1;
}

void StartMark(EditorState& editor) {
    if (editor.marked) return;
    editor.marked = true;
    editor.markLine = editor.cursorLine;
    editor.markColumn = editor.cursorColumn;
}

void EnterVolume(EditorPass& pass, int ch) {
    bool digit = ch >= u'0' && ch <= u'9';
    bool letter = ch >= u'a' && ch <= u'f';
    if (!digit && !letter) return;
    int cell = EditCell(pass.editor, pass.transport);
    if (!IsValidCell(cell)) return;
    Column(pass.song, ColumnKind::Volume, CursorChannel(pass.editor))[cell] =
        static_cast<char16_t>(letter ? ch - u'a' + u'A' : ch);
    pass.action = u"Volume";
    MoveDownByEditStep(pass.editor);
}

namespace {

// Writes a note with its instrument and octave at the cursor and moves down by the edit step; a real note
// (not a command) also gives an empty volume the default "8". Outside the columns nothing is written and
// the cursor stays.
void WriteNote(EditorPass& pass, int channel, char16_t ch) {
    EditorState& editor = pass.editor;
    Song& song = pass.song;
    const int cell = EditCell(editor, pass.transport);
    if (!IsValidCell(cell)) return;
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
    pass.action = u"Note";
    MoveDownByEditStep(editor);
}

}  // namespace

// A note key sounds in both modes. In Editing a real note (not ".", "+", "#" or "-") restarts the preview's
// envelope.
void EnterNote(EditorPass& pass, int ch) {
    if (!IsNoteEntryChar(ch)) return;
    const char16_t note = static_cast<char16_t>(ch);  // every accepted character is below 128
    const int channel = CursorChannel(pass.editor);
    const bool command = IsNoteCommandChar(note);
    if (!command) pass.preview.previewNote = note;
    if (pass.transport.mode == TransportMode::Editing) {
        WriteNote(pass, channel, note);
        if (!command) ResetPreview(pass.preview);
    }
    if (pass.transport.mode == TransportMode::Standby) ResetPreview(pass.preview);
    TriggerPreviewNote(pass.preview, pass.editor, pass.audio, channel, note);
}
