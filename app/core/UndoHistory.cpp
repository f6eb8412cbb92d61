// The undo ring: push after a note entry, restore on the undo button, and go forward again on redo.
#include "app/core/UndoHistory.h"

namespace {

int NextSlot(int slot) { return slot == kUndoSlots - 1 ? 0 : slot + 1; }
int PreviousSlot(int slot) { return slot == 0 ? kUndoSlots - 1 : slot - 1; }

}  // namespace

void ResetUndoHistory(UndoHistory& history) {
    // Filling every slot keeps no stale song around, though only slots reached by stepsBack and stepsForward
    // are ever read.
    for (auto& slot : history.slots) FillEmptyColumns(slot);
    history.undoTop = 0;
    history.stepsBack = 0;
    history.stepsForward = 0;
}

void StartUndoHistory(UndoHistory& history, const Song& song) {
    ResetUndoHistory(history);
    history.slots[0] = song.columns;
}

void PushUndo(UndoHistory& history, const Song& song) {
    history.undoTop = NextSlot(history.undoTop);
    history.slots[history.undoTop] = song.columns;
    if (history.stepsBack < kUndoSlots - 1) history.stepsBack += 1;
    history.stepsForward = 0;
}

bool RestoreUndo(UndoHistory& history, Song& song) {
    if (history.stepsBack == 0) return false;
    // The slot left behind is read again only by a redo (a push overwrites it first otherwise).
    history.slots[history.undoTop] = song.columns;
    history.stepsBack -= 1;
    history.stepsForward += 1;
    history.undoTop = PreviousSlot(history.undoTop);
    song.columns = history.slots[history.undoTop];
    return true;
}

bool RedoUndo(UndoHistory& history, Song& song) {
    if (history.stepsForward == 0) return false;
    // Every edit without a snapshot of its own (volumes, commands, paste) shows only in the columns.
    if (song.columns != history.slots[history.undoTop]) {
        history.stepsForward = 0;
        return false;
    }
    history.stepsForward -= 1;
    history.stepsBack += 1;
    history.undoTop = NextSlot(history.undoTop);
    song.columns = history.slots[history.undoTop];
    return true;
}
