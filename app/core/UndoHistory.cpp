// The undo ring: push after a note entry, restore on the undo button.
#include "app/core/UndoHistory.h"

void ResetUndoHistory(UndoHistory& history) {
    // Only slots 0..15 are ever read before a push writes them; filling all keeps no stale song around.
    for (auto& slot : history.slots) FillEmptyColumns(slot);
    history.undoTop = 0;
}

void PushUndo(UndoHistory& history, const Song& song) {
    history.undoTop += 1;
    if (history.undoTop > kUndoSlots - 1) history.undoTop = 0;
    history.slots[history.undoTop] = song.columns;
}

void RestoreUndo(UndoHistory& history, Song& song) {
    history.undoTop -= 1;
    if (history.undoTop < 0) history.undoTop = 0;
    song.columns = history.slots[history.undoTop];
}
