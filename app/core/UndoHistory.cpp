// The undo ring: push after a note entry, restore on the undo button.
#include "app/core/UndoHistory.h"

namespace {

int NextSlot(int slot) { return slot == kUndoSlots - 1 ? 0 : slot + 1; }
int PreviousSlot(int slot) { return slot == 0 ? kUndoSlots - 1 : slot - 1; }

}  // namespace

void ResetUndoHistory(UndoHistory& history) {
    // Filling every slot keeps no stale song around, though only slots reached by stepsBack are ever read.
    for (auto& slot : history.slots) FillEmptyColumns(slot);
    history.undoTop = 0;
    history.stepsBack = 0;
}

void StartUndoHistory(UndoHistory& history, const Song& song) {
    ResetUndoHistory(history);
    history.slots[0] = song.columns;
}

void PushUndo(UndoHistory& history, const Song& song) {
    history.undoTop = NextSlot(history.undoTop);
    history.slots[history.undoTop] = song.columns;
    if (history.stepsBack < kUndoSlots - 1) history.stepsBack += 1;
}

bool RestoreUndo(UndoHistory& history, Song& song) {
    if (history.stepsBack == 0) return false;
    history.stepsBack -= 1;
    history.undoTop = PreviousSlot(history.undoTop);
    song.columns = history.slots[history.undoTop];
    return true;
}
