// The key list's keys, and undo and redo by button and keyboard.
#include "app/editor/KeyCommands.h"

#include <algorithm>

#include "app/core/Clicks.h"
#include "app/core/KeyTable.h"
#include "app/core/Layout.h"

namespace {

bool HitWith(const InputState& input, int code, int modifiers) {
    return KeyHit(input, code) && input.KeyHitModifiers(code) == modifiers;
}

}  // namespace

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

void UndoRedoStep(const InputState& input, UndoHistory& undo, Song& song, Transport& transport) {
    const bool undoRequested = Clicked(input, kUndoButton) || HitWith(input, KeyCode::kZ, kControlHeld);
    const bool redoRequested =
        HitWith(input, KeyCode::kY, kControlHeld) || HitWith(input, KeyCode::kZ, kControlHeld | kShiftHeld);
    if (undoRequested && !RestoreUndo(undo, song)) transport.statusText = kStatusNothingToUndo;
    if (redoRequested && !RedoUndo(undo, song)) transport.statusText = kStatusNothingToRedo;
}
