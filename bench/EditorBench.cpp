// Cost of one Update while editing: an idle pass, a pass with a note entry (which takes an undo snapshot
// of all 16 columns) and a pass with a track paste. The tracker has no sound, images or dialogs, so only the
// application's own work is timed. Run build/tracker_bench by hand; timings are reported, never tested.
#include <benchmark/benchmark.h>

#include "app/TrackerApp.h"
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

}  // namespace
