// The song-wide undo history: every change to the song is one step that undo takes back and redo brings
// again, for the undo button, Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z.
//
// A step stores only what changed: runs of changed cells with their text before and after, changed order
// entries and instrument values, names, the length and the speed. The history keeps the song as the latest
// step left it (`committed`); once per Update the application compares the song with it and records the
// difference as one step. So no editing code has to remember to take a snapshot, and an edit can never slip
// past the history (an order entry deleted with Backspace is undone like a note).
//
// Owned by the Tracker and used on the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/Song.h"
#include "app/core/Timing.h"

// The status line after an undo click with no step left to go back (15 characters: all the status line
// shows).
constexpr char16_t kStatusNothingToUndo[] = u"No Undo Left...";
// The status line after a redo with nothing undone to bring back (15 characters as well).
constexpr char16_t kStatusNothingToRedo[] = u"No Redo Left...";

// The history's memory (the steps' stored changes, not the committed song): the oldest steps drop out
// beyond it. One step of the editor changes at most one pattern, so this holds thousands of steps.
constexpr size_t kUndoBudgetBytes = 16u << 20;

// Clicks on one spinner (the same value) closer together than this many Updates (one second) make one step.
constexpr int64_t kUndoMergeUpdates = kUpdatesPerSecond;

// Where a change was made, so undo and redo can show it: the song position, the cursor and the instrument
// shown in the panel.
struct UndoPlace {
    int position = 0;
    int cursorLine = 1;
    int cursorColumn = 1;
    int instrument = 1;
};

// Cells firstCell.. of one of the 16 track columns (canonical index), before and after.
struct CellRun {
    int column;
    int firstCell;
    std::u16string before;
    std::u16string after;
};

// One of the song's numbers: an order entry, an instrument value, the length or the speed.
enum class SongValue { OrderEntry, InstrumentValue, LengthRows, Speed };

struct ValueChange {
    SongValue what;
    int index;  // order position, instrument table index or instrument number; 0 for length and speed
    int32_t before;
    int32_t after;
};

struct NameChange {
    int instrument;
    String before;
    String after;
};

struct UndoStep {
    std::u16string action;  // "Note", "Paste", "Speed", … : the status line says "Undo <action>"
    UndoPlace place = {};
    std::vector<CellRun> cells;
    std::vector<ValueChange> values;
    std::vector<NameChange> names;
    int64_t committedAt = 0;  // the history's clock at the step's latest change
    size_t bytes = 0;         // what the step holds, counted against kUndoBudgetBytes
};

// What the application tells a commit: the name of the action it ran (empty: named after what changed),
// where the change was made, and whether an instrument name's entry goes on from the previous Update (its
// keystrokes then make one step).
struct UndoAction {
    std::u16string_view name;
    UndoPlace place = {};
    bool nameEntryGoesOn = false;
};

struct UndoHistory {
    Song committed;              // the song as the latest commit, undo or redo left it
    std::deque<UndoStep> steps;  // oldest first
    size_t applied = 0;          // steps [0, applied) are in the song; the rest were undone and wait for redo
    size_t bytes = 0;            // sum of the steps' bytes
    int64_t clock = 0;           // Updates counted by TickUndoClock
    bool mayMerge = false;       // the newest step may still take in the next change (no undo since)
};

// An empty history whose start is the empty song.
void ResetUndoHistory(UndoHistory& history);

// An empty history whose start is the song as it is now (after a load, a restore or a new song): undo goes
// back no further than it.
void StartUndoHistory(UndoHistory& history, const Song& song);

// One more Update: the clock the merging of spinner clicks reads.
void TickUndoClock(UndoHistory& history);

// Records how `song` differs from the committed song as one step (nothing when it does not), drops the
// undone steps (a new change starts a new branch) and the oldest steps beyond the budget. A change to the
// same single value as the newest step, soon after it, or to the same name while its entry goes on, joins
// that step instead. True when a step was recorded or grown.
bool CommitUndo(UndoHistory& history, const Song& song, const UndoAction& action);

// Takes the song's values (order list, length, speed, instrument values) as they are into the committed state
// without a step: for values the program itself brings into range (a spinner clamping a loaded song's
// value), which are no user's edit to undo. Commit the user's edits first; cells and names are not taken.
void AbsorbIntoHistory(UndoHistory& history, const Song& song);

// Takes back the newest applied step, in the song and the committed state; the step, or nullptr with the
// song unchanged when there is none. The song must equal the committed state (commit first).
const UndoStep* RestoreUndo(UndoHistory& history, Song& song);

// Brings back the oldest undone step; the step, or nullptr when nothing is undone.
const UndoStep* RedoUndo(UndoHistory& history, Song& song);

// Memory the history holds beyond its committed song: the figure the budget keeps below kUndoBudgetBytes.
size_t UndoHistoryBytes(const UndoHistory& history);
