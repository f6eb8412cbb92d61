// Every device a tracker is made with, as fakes, so that a test builds a whole tracker in one line and
// scripts its input through the same bundle:
//     FakeDevices fakes;
//     TrackerApp app(fakes.devices());
//     fakes.Hit(KeyCode::kSpace);
//     fakes.RunUpdate(app);
// Every sample "loads" and every play is recorded (RecordingAudio); no image exists until the test adds it
// (RecordingGraphics::AddImage); every question is answered "cancelled" unless the test scripts an answer
// (ScriptedDialogs); the host is a 640 × 475 screen that only notes a request to quit.
#pragma once

#include "app/TrackerApp.h"
#include "platform/App.h"
#include "platform/InputState.h"
#include "tests/fakes/RecordingAudio.h"
#include "tests/fakes/RecordingGraphics.h"
#include "tests/fakes/ScriptedDialogs.h"

// A key press and release before the next Update.
inline void HitKey(InputState& input, int code) {
    input.KeyPress(code);
    input.KeyRelease(code);
}
// A left click at (x, y) before the next Update.
inline void ClickAt(InputState& input, float x, float y) {
    input.PointerMoved(x, y);
    HitKey(input, KeyCode::kLeftButton);
}

struct FakeDevices {
    RecordingAudio audio;
    RecordingGraphics graphics;
    ScriptedDialogs dialogs;
    InputState input;
    NoHost host;

    // The devices of a tracker that plays every tick on `audio` and has no export device.
    Devices devices() { return Devices{graphics, audio, input, dialogs, host}; }

    void Hit(int code) { HitKey(input, code); }
    void Click(float x, float y) { ClickAt(input, x, y); }
    // One Update as the host runs it: the application's Update, then the end-of-Update reset.
    void RunUpdate(App& app) {
        app.Update();
        input.EndUpdate();
    }
};
