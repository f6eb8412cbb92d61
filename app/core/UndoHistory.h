// Ring of 32 snapshots of the track columns, for the undo button.
#pragma once

#include <array>

#include "app/core/Song.h"

constexpr int kUndoSlots = 32;

struct UndoHistory {
    std::array<TrackColumns, kUndoSlots> slots;
    int undoTop;  // slot last written or restored, 0..31
};

// Slots 0..15 hold the empty song, undoTop 0. Slots 16..31 are only read after a push has written them.
void ResetUndoHistory(UndoHistory& history);

// Moves to the next slot (wrapping after 31) and stores the song's track columns there.
void PushUndo(UndoHistory& history, const Song& song);

// Moves to the previous slot (stopping at 0, no wrap) and brings its track columns back into the song.
// Order list, instruments, names, length and speed are left alone.
void RestoreUndo(UndoHistory& history, Song& song);
