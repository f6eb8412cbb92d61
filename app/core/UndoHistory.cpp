// The undo history: a step is the difference between the committed song and the song after an Update's
// edits; undo writes a step's "before" side back, redo its "after" side.
#include "app/core/UndoHistory.h"

#include <algorithm>
#include <cstring>

namespace {

// Equal cells between two changed ones that still join one run: a run's header costs more than a few cells.
constexpr int kRunJoinGap = 8;

void FindCellRuns(const Song& before, const Song& after, std::vector<CellRun>& runs) {
    for (int column = 0; column < kTrackColumnCount; ++column) {
        const TrackColumn& was = before.columns[column];
        const TrackColumn& now = after.columns[column];
        if (std::memcmp(was.data(), now.data(), sizeof(TrackColumn)) == 0) continue;
        int cell = 0;
        while (cell < kCellsPerColumn) {
            if (was[cell] == now[cell]) {
                ++cell;
                continue;
            }
            const int first = cell;
            int last = cell;
            for (int next = cell + 1; next < kCellsPerColumn && next <= last + kRunJoinGap; ++next) {
                if (was[next] != now[next]) last = next;
            }
            runs.push_back({column, first, std::u16string(was.begin() + first, was.begin() + last + 1),
                            std::u16string(now.begin() + first, now.begin() + last + 1)});
            cell = last + 1;
        }
    }
}

void AddValueChange(std::vector<ValueChange>& values, SongValue what, int index, int32_t before, int32_t after) {
    if (before != after) values.push_back({what, index, before, after});
}

void FindValueChanges(const Song& before, const Song& after, std::vector<ValueChange>& values) {
    for (int i = 0; i < kOrderListLength; ++i) {
        AddValueChange(values, SongValue::OrderEntry, i, before.orderList[i], after.orderList[i]);
    }
    for (int i = 0; i < kInstrumentTableSize; ++i) {
        AddValueChange(values, SongValue::InstrumentValue, i, before.instrumentTable[i], after.instrumentTable[i]);
    }
    AddValueChange(values, SongValue::LengthRows, 0, before.songLengthRows, after.songLengthRows);
    AddValueChange(values, SongValue::Speed, 0, before.speed, after.speed);
}

void FindNameChanges(const Song& before, const Song& after, std::vector<NameChange>& names) {
    for (int i = 0; i < kInstrumentNameCount; ++i) {
        if (before.instrumentNames[i] != after.instrumentNames[i]) {
            names.push_back({i, before.instrumentNames[i], after.instrumentNames[i]});
        }
    }
}

size_t StepBytes(const UndoStep& step) {
    size_t bytes = sizeof(UndoStep) + step.action.capacity() * sizeof(char16_t);
    for (const CellRun& run : step.cells) {
        bytes += sizeof(CellRun) + (run.before.capacity() + run.after.capacity()) * sizeof(char16_t);
    }
    bytes += step.values.capacity() * sizeof(ValueChange);
    for (const NameChange& name : step.names) {
        bytes += sizeof(NameChange) + (name.before.capacity() + name.after.capacity()) * sizeof(char16_t);
    }
    return bytes;
}

std::u16string_view ActionOfChanges(const UndoStep& step) {
    if (!step.cells.empty()) return u"Edit";
    if (!step.values.empty()) {
        switch (step.values.front().what) {
            case SongValue::OrderEntry:
                return u"Order";
            case SongValue::InstrumentValue:
                return u"Instrument";
            case SongValue::LengthRows:
                return u"Length";
            case SongValue::Speed:
                return u"Speed";
        }
    }
    return u"Name";
}

// Writes one side of a step into the song: the "before" side for undo, the "after" side for redo.
void ApplyStep(const UndoStep& step, Song& song, bool forward) {
    for (const CellRun& run : step.cells) {
        const std::u16string& text = forward ? run.after : run.before;
        std::copy(text.begin(), text.end(), song.columns[run.column].begin() + run.firstCell);
    }
    for (const ValueChange& change : step.values) {
        const int32_t value = forward ? change.after : change.before;
        switch (change.what) {
            case SongValue::OrderEntry:
                song.orderList[change.index] = value;
                break;
            case SongValue::InstrumentValue:
                song.instrumentTable[change.index] = value;
                break;
            case SongValue::LengthRows:
                song.songLengthRows = value;
                break;
            case SongValue::Speed:
                song.speed = value;
                break;
        }
    }
    for (const NameChange& name : step.names)
        song.instrumentNames[name.instrument] = forward ? name.after : name.before;
}

// One value or one name changed, and nothing else: the kind of step a spinner burst or a name entry grows.
bool ChangesOneThing(const UndoStep& step) { return step.cells.empty() && step.values.size() + step.names.size() == 1; }

bool SameThing(const UndoStep& a, const UndoStep& b) {
    if (!a.values.empty() && !b.values.empty()) {
        return a.values[0].what == b.values[0].what && a.values[0].index == b.values[0].index;
    }
    return !a.names.empty() && !b.names.empty() && a.names[0].instrument == b.names[0].instrument;
}

// Joins `change` into the newest step when both change the same one thing, the newest step may still grow,
// and the change came soon enough (a spinner) or its name entry went on. A step that ends where it began
// is dropped.
bool MergeIntoNewest(UndoHistory& history, const UndoStep& change, const UndoAction& action) {
    if (!history.mayMerge || history.steps.empty() || !ChangesOneThing(change)) return false;
    UndoStep& newest = history.steps.back();
    if (!ChangesOneThing(newest) || !SameThing(newest, change)) return false;
    const bool soon = history.clock - newest.committedAt <= kUndoMergeUpdates;
    if (!change.names.empty() ? !action.nameEntryGoesOn : !soon) return false;
    bool unchanged = false;
    if (!change.values.empty()) {
        newest.values[0].after = change.values[0].after;
        unchanged = newest.values[0].before == newest.values[0].after;
    } else {
        newest.names[0].after = change.names[0].after;
        unchanged = newest.names[0].before == newest.names[0].after;
    }
    newest.committedAt = history.clock;
    history.bytes -= newest.bytes;
    if (unchanged) {
        history.steps.pop_back();
        history.applied -= 1;
        history.mayMerge = false;
    } else {
        newest.bytes = StepBytes(newest);
        history.bytes += newest.bytes;
    }
    return true;
}

void DropRedoSteps(UndoHistory& history) {
    while (history.steps.size() > history.applied) {
        history.bytes -= history.steps.back().bytes;
        history.steps.pop_back();
    }
}

// The oldest steps leave first; the newest step always stays, however large.
void KeepWithinBudget(UndoHistory& history) {
    while (history.bytes > kUndoBudgetBytes && history.steps.size() > 1) {
        history.bytes -= history.steps.front().bytes;
        history.steps.pop_front();
        history.applied -= 1;
    }
}

}  // namespace

void ResetUndoHistory(UndoHistory& history) {
    Song empty;
    ResetSong(empty);
    StartUndoHistory(history, empty);
}

void StartUndoHistory(UndoHistory& history, const Song& song) {
    history.committed = song;
    history.steps.clear();
    history.applied = 0;
    history.bytes = 0;
    history.mayMerge = false;
}

void TickUndoClock(UndoHistory& history) { history.clock += 1; }

bool CommitUndo(UndoHistory& history, const Song& song, const UndoAction& action) {
    UndoStep step;
    FindCellRuns(history.committed, song, step.cells);
    FindValueChanges(history.committed, song, step.values);
    FindNameChanges(history.committed, song, step.names);
    if (step.cells.empty() && step.values.empty() && step.names.empty()) return false;
    history.committed = song;
    if (MergeIntoNewest(history, step, action)) return true;
    step.action = action.name.empty() ? ActionOfChanges(step) : action.name;
    step.place = action.place;
    step.committedAt = history.clock;
    step.bytes = StepBytes(step);
    DropRedoSteps(history);
    history.bytes += step.bytes;
    history.steps.push_back(std::move(step));
    history.applied = history.steps.size();
    history.mayMerge = true;
    KeepWithinBudget(history);
    return true;
}

// Only the values a spinner clamps: the track columns and names (260 KiB of the song) are never copied on
// this path, which runs every Update.
void AbsorbIntoHistory(UndoHistory& history, const Song& song) {
    history.committed.orderList = song.orderList;
    history.committed.songLengthRows = song.songLengthRows;
    history.committed.speed = song.speed;
    history.committed.instrumentTable = song.instrumentTable;
}

const UndoStep* RestoreUndo(UndoHistory& history, Song& song) {
    if (history.applied == 0) return nullptr;
    history.applied -= 1;
    const UndoStep& step = history.steps[history.applied];
    ApplyStep(step, song, false);
    ApplyStep(step, history.committed, false);
    history.mayMerge = false;
    return &step;
}

const UndoStep* RedoUndo(UndoHistory& history, Song& song) {
    if (history.applied == history.steps.size()) return nullptr;
    const UndoStep& step = history.steps[history.applied];
    history.applied += 1;
    ApplyStep(step, song, true);
    ApplyStep(step, history.committed, true);
    history.mayMerge = false;
    return &step;
}

size_t UndoHistoryBytes(const UndoHistory& history) { return history.bytes; }
