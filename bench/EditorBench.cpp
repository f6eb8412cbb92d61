// Cost of one Update while editing: an idle pass, a pass with a note entry (which takes an undo snapshot
// of all 16 columns), a pass with a track paste, an undo and redo by keyboard; and the tracker's start. The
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

// Ctrl+Z then Ctrl+Y over one note: each restores the 16 columns (the undo also keeps the ones it replaces).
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

// A tracker made, created and through its first Update: the start before the window shows. The undo ring
// (32 copies of the columns, 8 MiB) is filled once, by MakeTracker.
void TrackerStart(benchmark::State& state) {
    for (auto _ : state) {
        EditingSession session(false);
        benchmark::DoNotOptimize(&session);
    }
}
BENCHMARK(TrackerStart)->Unit(benchmark::kMillisecond);

// One fill of the whole undo ring: what a second reset at start would add.
void UndoRingReset(benchmark::State& state) {
    auto history = std::make_unique<UndoHistory>();
    for (auto _ : state) {
        ResetUndoHistory(*history);
        benchmark::DoNotOptimize(history->slots[0][0].data());
    }
}
BENCHMARK(UndoRingReset)->Unit(benchmark::kMillisecond);

}  // namespace
