// Cost of one Update while editing: an idle pass, a pass with a note entry (which takes an undo snapshot
// of all 16 columns) and a pass with a track paste. No audio device is installed, so only the
// application's own work is timed. Run build/tracker_bench by hand; timings are reported, never tested.
#include <benchmark/benchmark.h>

#include "app/core/SharedState.h"
#include "app/core/SoundEngine.h"
#include "platform/Audio.h"
#include "platform/InputDevice.h"

namespace {

class EditingSession {
public:
    explicit EditingSession(bool editing) {
        SetAudioDevice(nullptr);
        ResetApplicationState();
        Input().reset();
        engine_.Create();
        if (editing) Press(KeyCode::kSpace);
        Update();
    }
    static void Press(int code) {
        Input().KeyPress(code);
        Input().KeyRelease(code);
    }
    void Update() {
        engine_.Update();
        Input().EndUpdate();
    }

private:
    TrackerApp engine_;
};

void IdlePass(benchmark::State& state) {
    EditingSession session(false);
    for (auto _ : state) session.Update();
}
BENCHMARK(IdlePass);

void NoteEntryPass(benchmark::State& state) {
    EditingSession session(true);
    for (auto _ : state) {
        Input().TypedChar('q');
        session.Update();
    }
}
BENCHMARK(NoteEntryPass);

void CopyAndPastePass(benchmark::State& state) {
    EditingSession session(true);
    for (auto _ : state) {
        EditingSession::Press(KeyCode::F(9));
        EditingSession::Press(KeyCode::F(10));
        session.Update();
    }
}
BENCHMARK(CopyAndPastePass);

}  // namespace
