// The undo ring: push after a note entry, restore on the undo button.
#include "app/core/UndoHistory.h"

UndoHistory undoHistory;

void ResetUndoHistory() {
    // Only slots 0..15 are ever read before a push writes them; filling all keeps no stale song around.
    for (auto& slot : undoHistory.slots) FillEmptyColumns(slot);
    undoHistory.undoTop = 0;
}

void PushUndo() {
    undoHistory.undoTop += 1;
    if (undoHistory.undoTop > kUndoSlots - 1) undoHistory.undoTop = 0;
    undoHistory.slots[undoHistory.undoTop] = song.columns;
}

void RestoreUndo() {
    undoHistory.undoTop -= 1;
    if (undoHistory.undoTop < 0) undoHistory.undoTop = 0;
    song.columns = undoHistory.slots[undoHistory.undoTop];
}
