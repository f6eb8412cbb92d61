// Block editing keys, the grid's mouse actions and the entry settings' keys.
#include "app/editor/BlockCommands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/core/Clicks.h"
#include "app/core/Layout.h"
#include "app/editor/BlockEditing.h"
#include "app/editor/PatternEditing.h"

namespace {

// The grid cell under a point: grid line L spans y 12L + 2 .. 12L + 13, as the cursor bar does; a channel
// takes six cells of 11 pixels from cell 4 on ("nnnvi "): its three note cells are the note column, the
// volume, instrument and gap cells the volume column. False outside the grid's 32 lines and left of the
// order list.
bool GridCursorAt(float x, float y, int& line, int& column) {
    // For example, at 12-pixel lines and 11-pixel cells, the point (143, 38) gives line floor(36 /
    // 12) = 3. It gives cell 13 - 4 = 9, so channel 1, and cell 9 % 6 = 3 is a volume cell, so
    // column 2·1 + 2 = 4.
    if (x < 0 || x >= kCursorBarWidth) return false;
    const int lineAt = static_cast<int>(std::floor((y - 2) / kLineHeight));
    if (lineAt < 1 || lineAt > kCursorLines) return false;
    // Points left of cell 4 fold into cell 0, so they land on the first channel's note column.
    const int cell = std::max(0, static_cast<int>(x) / kCellWidth - 4);
    const int channel = std::min(cell / 6, kChannelCount - 1);
    line = lineAt;
    // Columns are 1-based, with two per channel: 2c + 1 is the note and 2c + 2 the volume. Cells
    // past the last channel's six are clamped into that channel's note column.
    column = 2 * channel + (cell % 6 < 3 || cell / 6 >= kChannelCount ? 1 : 2);
    return true;
}

// The block the keys act on: the marked one, or the cell at the cursor.
Block KeyBlock(const EditorState& editor) {
    return editor.marked ? MarkedBlock(editor) : CursorBlock(editor.cursorLine, editor.cursorColumn);
}

// Each ASCII digit is widened to one UTF-16 unit, so 3 with " Out Of Range" becomes "3 Out Of
// Range".
String CountText(int count, std::u16string_view text) {
    const std::string digits = std::to_string(count);
    String result(digits.begin(), digits.end());
    result += text;
    return result;
}

void Transpose(EditorPass& pass, int semitones) {
    const int stayed = TransposeBlock(pass.song, pass.transport.patternBase, KeyBlock(pass.editor), semitones);
    pass.action = u"Transpose";
    // The action is named even when nothing moved; the undo commit records a step only if the song
    // differs. A positive count from TransposeBlock replaces the status line.
    if (stayed > 0) pass.transport.statusText = CountText(stayed, u" Out Of Range");
}

// Ctrl+Insert / Ctrl+Delete in the cursor's channel, with Shift as well in all four.
void RowKeys(EditorPass& pass) {
    const InputState& input = pass.input;
    for (int key : {KeyCode::kInsert, KeyCode::kDelete}) {
        const int modifiers = input.KeyHitModifiers(key);
        // Only plain Ctrl or Ctrl+Shift pass, so any other modifier in the mix skips the key.
        // Insert and Delete hit in one Update both run, and the action names the later one.
        if (!KeyHit(input, key) || (modifiers != kControlHeld && modifiers != (kControlHeld | kShiftHeld))) continue;
        const bool allChannels = (modifiers & kShiftHeld) != 0;
        // Channels are 1-based, so Shift covers 1 through kChannelCount.
        const int first = allChannels ? 1 : CursorChannel(pass.editor);
        const int last = allChannels ? kChannelCount : first;
        if (key == KeyCode::kInsert) {
            InsertRow(pass.song, pass.transport.patternBase, pass.editor.cursorLine, first, last);
            pass.action = u"Insert Row";
        } else {
            DeleteRow(pass.song, pass.transport.patternBase, pass.editor.cursorLine, first, last);
            pass.action = u"Delete Row";
        }
    }
}

bool TextEntryActive(const EditorState& editor) { return editor.songNameEntry || editor.instrumentNameEntry; }

}  // namespace

void GridMouse(EditorPass& pass) {
    EditorState& editor = pass.editor;
    const InputState& input = pass.input;
    int line = 0;
    int column = 0;
    // A press inside the grid puts both the cursor and the mark anchor on the cell and starts a
    // fresh drag.
    if (KeyHit(input, KeyCode::kLeftButton) && GridCursorAt(input.PointerX(), input.PointerY(), line, column)) {
        editor.cursorLine = editor.markLine = line;
        editor.cursorColumn = editor.markColumn = column;
        editor.marked = false;
        editor.dragging = true;
    }
    // Checked before the drag moves the cursor, so a button released this Update moves nothing.
    if (!input.KeyIsDown(KeyCode::kLeftButton)) editor.dragging = false;
    if (editor.dragging) {
        // A pointer beyond the grid marks up to the grid's nearest edge.
        const float x = std::clamp(input.PointerX(), 0.0f, static_cast<float>(kCursorBarWidth - 1));
        const float y = std::clamp(input.PointerY(), 14.0f, static_cast<float>(kLineHeight * kCursorLines + 13));
        if (GridCursorAt(x, y, line, column) && (line != editor.cursorLine || column != editor.cursorColumn)) {
            editor.cursorLine = line;
            editor.cursorColumn = column;
            // Dragging back onto the anchor cell drops the mark again.
            editor.marked = line != editor.markLine || column != editor.markColumn;
        }
    }
    const int notches = static_cast<int>(std::lround(input.ScrollY()));
    if (notches != 0) {
        editor.marked = false;
        editor.cursorLine = ((editor.cursorLine - 1 - notches) % kCursorLines + kCursorLines) % kCursorLines + 1;
    }
}

void EntrySettingKeys(EditorPass& pass) {
    EditorState& editor = pass.editor;
    const InputState& input = pass.input;
    // The octave stays within 0..3 and the instrument within 1..15.
    if (HitWith(input, KeyCode::kLeft, kControlHeld)) editor.editOctave = std::max(0, editor.editOctave - 1);
    if (HitWith(input, KeyCode::kRight, kControlHeld)) editor.editOctave = std::min(3, editor.editOctave + 1);
    if (HitWith(input, KeyCode::kLeft, kAltHeld)) editor.currentInstrument = std::max(1, editor.currentInstrument - 1);
    if (HitWith(input, KeyCode::kRight, kAltHeld))
        editor.currentInstrument = std::min(15, editor.currentInstrument + 1);
    const bool up = HitWith(input, KeyCode::kUp, kAltHeld);
    const bool down = HitWith(input, KeyCode::kDown, kAltHeld);
    if (!up && !down) return;
    // Up and Down in the same Update cancel each other out; the step stays within 0..kMaxEditStep.
    editor.editStep = std::clamp(editor.editStep + (up ? 1 : 0) - (down ? 1 : 0), 0, kMaxEditStep);
    pass.transport.statusText = CountText(editor.editStep, u"");
    // The count is built first and the prefix inserted in front of it, giving for example "Edit
    // Step 4".
    pass.transport.statusText.insert(0, u"Edit Step ");
}

void BlockKeys(EditorPass& pass) {
    EditorState& editor = pass.editor;
    const InputState& input = pass.input;
    // While a name is being typed, every key belongs to the name, including Escape.
    if (TextEntryActive(editor)) return;
    if (KeyHit(input, KeyCode::kEscape)) editor.marked = false;
    const int base = pass.transport.patternBase;
    // Copying works in every mode; everything below it changes the song and waits for Editing
    // mode.
    if (HitWith(input, KeyCode::kC, kControlHeld)) editor.blockClipboard = CopyBlock(pass.song, base, KeyBlock(editor));
    if (pass.transport.mode != TransportMode::Editing) return;
    if (HitWith(input, KeyCode::kX, kControlHeld)) {
        editor.blockClipboard = CopyBlock(pass.song, base, KeyBlock(editor));
        ClearBlock(pass.song, base, KeyBlock(editor));
        pass.action = u"Cut";
    }
    // An empty clipboard (0 lines) pastes nothing, and the paste's top-left corner is the cursor
    // cell.
    if (HitWith(input, KeyCode::kV, kControlHeld) && editor.blockClipboard.lines > 0) {
        PasteBlock(pass.song, base, editor.blockClipboard, editor.cursorLine, editor.cursorColumn);
        pass.action = u"Paste";
    }
    // Plain Delete clears the block; Ctrl+Delete is handled by RowKeys instead.
    if (HitWith(input, KeyCode::kDelete, 0)) {
        ClearBlock(pass.song, base, KeyBlock(editor));
        pass.action = u"Clear";
    }
    // Ctrl moves a block by one semitone and Ctrl+Shift by an octave.
    if (HitWith(input, KeyCode::kUp, kControlHeld)) Transpose(pass, 1);
    if (HitWith(input, KeyCode::kDown, kControlHeld)) Transpose(pass, -1);
    if (HitWith(input, KeyCode::kUp, kControlHeld | kShiftHeld)) Transpose(pass, 12);
    if (HitWith(input, KeyCode::kDown, kControlHeld | kShiftHeld)) Transpose(pass, -12);
    RowKeys(pass);
}
