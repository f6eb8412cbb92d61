// The key list's keys, and undo and redo by button and keyboard.
#include "app/editor/KeyCommands.h"

#include <algorithm>

#include "app/core/Clicks.h"
#include "app/core/KeyTable.h"
#include "app/core/Layout.h"

namespace {}  // namespace

// F4 toggles the list and resets its page to 0. Hiding still returns true, so the same F4 or
// Escape reaches no other step. While hidden, every other key falls through with false. Page Up
// and Page Down in one pass cancel out, and the clamp keeps the page in range: with 3 pages,
// lastPage is 2, and Right on page 2 gives 3, clamped back to 2.
bool KeyListStep(const InputState& input, EditorState& editor) {
    if (KeyHit(input, KeyCode::F(4))) {
        editor.keyListShown = !editor.keyListShown;
        editor.keyListPage = 0;
        return true;
    }
    if (!editor.keyListShown) return false;
    if (KeyHit(input, KeyCode::kEscape)) {
        editor.keyListShown = false;
        return true;
    }
    const int lastPage = KeyListPageCount(editor.layout) - 1;
    if (KeyHit(input, KeyCode::kPageUp) || KeyHit(input, KeyCode::kLeft)) editor.keyListPage -= 1;
    if (KeyHit(input, KeyCode::kPageDown) || KeyHit(input, KeyCode::kRight)) editor.keyListPage += 1;
    editor.keyListPage = std::clamp(editor.keyListPage, 0, lastPage);
    return true;
}

namespace {

// The status line always names the step, for example "Undo " + "Paste" gives "Undo Paste". While
// Playing, the view stays where playback is. Otherwise the view jumps to the step's position at
// row 0, with the pattern base taken again from the order list (entry 3 × kRowsPerPattern = 96 for
// 32-row patterns). The cursor and instrument are restored and the mark is dropped.
void ShowStep(const UndoStep& step, std::u16string_view verb, const Song& song, Transport& transport,
              EditorState& editor) {
    transport.statusText = String(verb) + step.action;
    if (transport.mode == TransportMode::Playing) return;
    transport.position = step.place.position;
    transport.playRow = 0;
    transport.patternBase = song.orderList[transport.position] * kRowsPerPattern;
    editor.cursorLine = step.place.cursorLine;
    editor.cursorColumn = step.place.cursorColumn;
    editor.currentInstrument = step.place.instrument;
    editor.marked = false;
}

}  // namespace

UndoPlace PlaceOf(const EditorState& editor, const Transport& transport) {
    return {transport.position, editor.cursorLine, editor.cursorColumn, editor.currentInstrument};
}

void UndoRedoStep(const InputState& input, UndoHistory& undo, Song& song, Transport& transport, EditorState& editor) {
    // Both requests can come in one pass. Undo then runs before redo, and each finds nothing to do
    // when its list is empty.
    const bool undoRequested = Clicked(input, kUndoButton) || HitWith(input, KeyCode::kZ, kControlHeld);
    const bool redoRequested =
        HitWith(input, KeyCode::kY, kControlHeld) || HitWith(input, KeyCode::kZ, kControlHeld | kShiftHeld);
    if (!undoRequested && !redoRequested) return;
    // An edit not yet recorded (none should be: every Update commits its edits) becomes a step of its own.
    CommitUndo(undo, song, {u"", PlaceOf(editor, transport)});
    if (undoRequested) {
        const UndoStep* step = RestoreUndo(undo, song);
        if (step) ShowStep(*step, u"Undo ", song, transport, editor);
        if (!step) transport.statusText = kStatusNothingToUndo;
    }
    if (redoRequested) {
        const UndoStep* step = RedoUndo(undo, song);
        if (step) ShowStep(*step, u"Redo ", song, transport, editor);
        if (!step) transport.statusText = kStatusNothingToRedo;
    }
}
