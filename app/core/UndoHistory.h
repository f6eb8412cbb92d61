// Ring of 32 snapshots of the track columns, for the undo button and Ctrl+Z, and for redo (Ctrl+Y).
#pragma once

#include <array>

#include "app/core/Song.h"

constexpr int kUndoSlots = 32;

// The status line after an undo click with no step left to go back (15 characters: all the status line
// shows).
constexpr char16_t kStatusNothingToUndo[] = u"No Undo Left...";
// The status line after a redo with nothing undone to bring back (15 characters as well).
constexpr char16_t kStatusNothingToRedo[] = u"No Redo Left...";

// The slot at undoTop holds the song's track columns as of the latest note entry (or the start); the
// `stepsBack` slots before it, going back round the ring, hold the states before that, newest first. The
// `stepsForward` slots after it hold what undo took away, oldest undo last; they never reach the slots of
// the steps back (stepsBack + stepsForward stays at most 31).
struct UndoHistory {
    std::array<TrackColumns, kUndoSlots> slots;
    int undoTop;       // slot last written or restored, 0..31
    int stepsBack;     // undo steps left, 0..31: one fewer than the slots, so a full ring still has its oldest state
    int stepsForward;  // redo steps left: undos since the latest snapshot
};

// An empty history whose start is the empty song: all slots empty, undoTop 0, no step back or forward.
void ResetUndoHistory(UndoHistory& history);

// An empty history whose start is the song's track columns as they are now (after a load): undo goes back
// no further than them.
void StartUndoHistory(UndoHistory& history, const Song& song);

// Moves to the next slot (wrapping after 31) and stores the song's track columns there; one more step back,
// up to 31, after which the oldest state drops out of the ring. The redo steps are dropped: a new entry
// starts a new branch.
void PushUndo(UndoHistory& history, const Song& song);

// Moves to the previous slot (wrapping before 0) and brings its track columns back into the song; false,
// with the song and the history unchanged, when no step is left. Order list, instruments, names, length
// and speed are left alone. The track columns as they were before the undo stay in the slot it leaves, so
// a redo brings them back exactly, changes made since the latest snapshot included.
bool RestoreUndo(UndoHistory& history, Song& song);

// Takes back the latest undo: moves to the next slot and brings back the track columns that undo replaced.
// False, with the song and the history unchanged, when nothing is undone, or when the track columns were
// changed since the undo (that change began a new branch, and the redo steps are dropped then).
bool RedoUndo(UndoHistory& history, Song& song);
