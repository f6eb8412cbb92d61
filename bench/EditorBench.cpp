// Cost of one Update while editing: an idle pass (which compares the song with the undo history's copy), a
// pass with a note entry, a pass with a track paste, an undo and redo by keyboard, a block transposition;
// the tracker's start; and the undo history's memory after 1,000 edits. The
// tracker has no sound, images or dialogs, so only the application's own work is timed. Run
// build/tracker_bench by hand; timings are reported, never tested.
#include <benchmark/benchmark.h>

#include <initializer_list>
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

void Chord(EditingSession& session, std::initializer_list<int> modifiers, int key) {
    for (int m : modifiers) session.input.KeyPress(m);
    session.Press(key);
    for (int m : modifiers) session.input.KeyRelease(m);
    session.Update();
}

// Counters of the undo history after `steps` steps: its bytes, and bytes per step.
void ReportHistory(benchmark::State& state, const UndoHistory& history) {
    const size_t steps = history.steps.size();
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["history_bytes"] = static_cast<double>(UndoHistoryBytes(history));
    state.counters["bytes_per_step"] = static_cast<double>(UndoHistoryBytes(history)) / static_cast<double>(steps);
}

// The undo history's memory after 1,000 steps as a musician makes them: notes typed down the pattern, the
// note above transposed, rows inserted in all four channels. Far below the 16 MiB budget.
void UndoHistoryMemory(benchmark::State& state) {
    for (auto _ : state) {
        EditingSession session(true);
        for (int edit = 0; session.History().steps.size() < 1000 && edit < 10000; ++edit) {
            switch (edit % 4) {
                case 0:
                case 1:
                    session.input.TypedChar(u"qwertzu"[edit % 7]);
                    session.Update();
                    break;
                case 2:
                    session.Press(KeyCode::kUp);
                    session.Update();
                    Chord(session, {KeyCode::kControl}, KeyCode::kUp);
                    break;
                default:
                    Chord(session, {KeyCode::kControl, KeyCode::kShift}, KeyCode::kInsert);
                    break;
            }
        }
        ReportHistory(state, session.History());
    }
}
BENCHMARK(UndoHistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The largest steps the editor makes, 1,000 times: the whole pattern, all four channels, transposed a
// semitone up and down in turn (every note of every row changes).
void UndoHistoryMemoryWholePatterns(benchmark::State& state) {
    for (auto _ : state) {
        EditingSession session(true);
        for (int line = 0; line < 32; ++line) {
            for (int channel = 0; channel < 4; ++channel) {
                session.input.TypedChar(u"qwertzu"[(line + channel) % 7]);
                session.Update();
                session.Press(KeyCode::kUp);  // the entry moved down: back up, on to the next channel
                session.Press(KeyCode::kTab);
                session.Update();
            }
            session.Press(KeyCode::kDown);
            session.Update();
        }
        session.Press(KeyCode::kHome);
        session.Update();
        Chord(session, {KeyCode::kShift}, KeyCode::kEnd);
        for (int i = 0; i < 7; ++i) Chord(session, {KeyCode::kShift}, KeyCode::kRight);
        const size_t start = session.History().steps.size();
        for (int i = 0; session.History().steps.size() < start + 1000 && i < 5000; ++i) {
            Chord(session, {KeyCode::kControl}, i % 2 ? KeyCode::kDown : KeyCode::kUp);
        }
        ReportHistory(state, session.History());
    }
}
BENCHMARK(UndoHistoryMemoryWholePatterns)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
