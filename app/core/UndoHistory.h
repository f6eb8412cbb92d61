// Ring of 32 snapshots of the track columns, for the undo button.
#pragma once

#include <array>

#include "app/core/Song.h"

constexpr int kUndoSlots = 32;

// The status line after an undo click with no step left to go back (15 characters: all the status line
// shows).
constexpr char16_t kStatusNothingToUndo[] = u"No Undo Left...";

// The slot at undoTop holds the song's track columns as of the latest note entry (or the start); the
// `stepsBack` slots before it, going back round the ring, hold the states before that, newest first.
struct UndoHistory {
    std::array<TrackColumns, kUndoSlots> slots;
    int undoTop;    // slot last written or restored, 0..31
    int stepsBack;  // undo steps left, 0..31: one fewer than the slots, so a full ring still has its oldest state
};

// An empty history whose start is the empty song: all slots empty, undoTop 0, no step back.
void ResetUndoHistory(UndoHistory& history);

// An empty history whose start is the song's track columns as they are now (after a load): undo goes back
// no further than them.
void StartUndoHistory(UndoHistory& history, const Song& song);

// Moves to the next slot (wrapping after 31) and stores the song's track columns there; one more step back,
// up to 31, after which the oldest state drops out of the ring.
void PushUndo(UndoHistory& history, const Song& song);

// Moves to the previous slot (wrapping before 0) and brings its track columns back into the song; false,
// with the song and the history unchanged, when no step is left. Order list, instruments, names, length
// and speed are left alone.
bool RestoreUndo(UndoHistory& history, Song& song);
