// Cost of one Update while editing: an idle pass (which compares the song with the undo history's copy), a
// pass with a note entry, a pass with a track paste, an undo and redo by keyboard, a block transposition;
// the tracker's start; and the undo history's memory after 1,000 edits. The
// tracker has no sound, images or dialogs, so only the application's own work is timed. Run
// build/tracker_bench by hand; timings are reported, never tested.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/TrackerApp.h"
#include "app/core/UndoHistory.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Dialogs.h"
#include "platform/InputState.h"
#include "tests/fakes/RecordingGraphics.h"

namespace {

class EditingSession {
public:
    explicit EditingSession(bool editing) {
        app_.Create();
        if (editing) Press(KeyCode::kSpace);
        Update();
    }
    void Press(int code) {
        input.KeyPress(code);
        input.KeyRelease(code);
    }
    void Update() {
        app_.Update();
        input.EndUpdate();
    }

    const UndoHistory& History() { return app_.State().undo; }

    InputState input;

private:
    NullAudioDevice audio_;
    RecordingGraphics graphics_;  // knows no image
    NoDialogs dialogs_;
    NoHost host_;
    TrackerApp app_{Devices{graphics_, audio_, input, dialogs_, host_}};
};

void IdlePass(benchmark::State& state) {
    EditingSession session(false);
    for (auto _ : state) session.Update();
}
BENCHMARK(IdlePass);

void NoteEntryPass(benchmark::State& state) {
    EditingSession session(true);
    for (auto _ : state) {
        session.input.TypedChar('q');
        session.Update();
    }
}
BENCHMARK(NoteEntryPass);

void CopyAndPastePass(benchmark::State& state) {
    EditingSession session(true);
    for (auto _ : state) {
        session.Press(KeyCode::F(9));
        session.Press(KeyCode::F(10));
        session.Update();
    }
}
BENCHMARK(CopyAndPastePass);

// Ctrl+Z then Ctrl+Y over one note: each writes back the one changed cell run.
void UndoRedoPass(benchmark::State& state) {
    EditingSession session(true);
    session.input.TypedChar('q');
    session.Update();
    for (auto _ : state) {
        for (int key : {KeyCode::kZ, KeyCode::kY}) {
            session.input.KeyPress(KeyCode::kControl);
            session.Press(key);
            session.input.KeyRelease(KeyCode::kControl);
            session.Update();
        }
    }
}
BENCHMARK(UndoRedoPass);

// A tracker made, created and through its first Update: the start before the window shows.
void TrackerStart(benchmark::State& state) {
    for (auto _ : state) {
        EditingSession session(false);
        benchmark::DoNotOptimize(&session);
    }
}
BENCHMARK(TrackerStart)->Unit(benchmark::kMillisecond);

// A 16-row by 8-column block marked with Shift+Down and Shift+Right, then transposed up and down a semitone
// per pass (the two steps go into the history; the budget drops the oldest).
void BlockTransposePass(benchmark::State& state) {
    EditingSession session(true);
    for (int i = 0; i < 16; ++i) session.input.TypedChar(i % 2 ? 'q' : 'w');
    for (int i = 0; i < 16; ++i) session.Update();
    session.input.KeyPress(KeyCode::kHome);
    session.input.KeyRelease(KeyCode::kHome);
    session.Update();
    session.input.KeyPress(KeyCode::kShift);
    for (int i = 0; i < 15; ++i) session.Press(KeyCode::kDown);
    for (int i = 0; i < 7; ++i) session.Press(KeyCode::kRight);
    session.input.KeyRelease(KeyCode::kShift);
    session.Update();
    session.input.KeyPress(KeyCode::kControl);
    for (auto _ : state) {
        session.Press(KeyCode::kUp);
        session.Update();
        session.Press(KeyCode::kDown);
        session.Update();
    }
    session.input.KeyRelease(KeyCode::kControl);
}
BENCHMARK(BlockTransposePass);

// The undo history's memory (counter "history_bytes") after 1,000 edits as a musician makes them, one
// Update each: notes typed down the pattern, track pastes, octave transpositions of the note at the cursor,
// order entries inserted and removed. Its bytes stay far below the 16 MiB budget.
void UndoHistoryMemory(benchmark::State& state) {
    size_t bytes = 0;
    size_t steps = 0;
    for (auto _ : state) {
        EditingSession session(true);
        for (int edit = 0; edit < 1000; ++edit) {
            switch (edit % 5) {
                case 0:
                case 1:
                    session.input.TypedChar("qwertzui"[edit % 8]);
                    break;
                case 2:
                    session.Press(KeyCode::F(9));
                    session.Press(KeyCode::kTab);
                    session.Press(KeyCode::F(10));
                    break;
                case 3:
                    session.input.KeyPress(KeyCode::kControl);
                    session.input.KeyPress(KeyCode::kShift);
                    session.Press(edit % 2 ? KeyCode::kUp : KeyCode::kDown);
                    session.input.KeyRelease(KeyCode::kShift);
                    session.input.KeyRelease(KeyCode::kControl);
                    break;
                default:
                    session.Press(edit % 2 ? KeyCode::kInsert : KeyCode::kBackspace);
                    break;
            }
            session.Update();
        }
        bytes = UndoHistoryBytes(session.History());
        steps = session.History().steps.size();
    }
    state.counters["history_bytes"] = static_cast<double>(bytes);
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["bytes_per_step"] = static_cast<double>(bytes) / static_cast<double>(steps ? steps : 1);
}
BENCHMARK(UndoHistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
