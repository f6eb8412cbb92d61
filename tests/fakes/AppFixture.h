// Base fixture of application tests: a whole tracker with fakes for every device, an empty input state, and
// helpers that script input into the next Update.
//
// The devices default to the fakes of one FakeDevices bundle: a silent audio device that records every play and
// loads every sample, no images, every question cancelled unless the test scripts an answer; a fixture picks
// others by overriding TestAudio, TestGraphics or TestDialogs. The tracker is made at its first use, so a
// fixture may set up its devices first.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/TrackerApp.h"
#include "platform/App.h"
#include "platform/InputState.h"
#include "tests/fakes/FakeDevices.h"

class AppTest : public ::testing::Test {
protected:
    void TearDown() override { ResetApp(); }

    virtual AudioDevice& TestAudio() { return fakes.audio; }
    virtual GraphicsDevice& TestGraphics() { return fakes.graphics; }
    virtual Dialogs& TestDialogs() { return fakes.dialogs; }
    virtual MixdownFactory* TestMixdown() { return nullptr; }         // none: F3's export fails
    virtual LiveSound* TestSound() { return nullptr; }                // none: every Update plays a tick on TestAudio
    virtual const SoundOutput* TestSoundOutput() { return nullptr; }  // the output TestSound plays through

    // The application, made with the fixture's devices at its first use.
    TrackerApp& app() {
        if (!app_)
            app_ = std::make_unique<TrackerApp>(Devices{TestGraphics(), TestAudio(), input, TestDialogs(), host,
                                                        TestMixdown(), TestSound(), TestSoundOutput()});
        return *app_;
    }
    // Drops the application; the next use makes a new one at its start values with an empty input state.
    void ResetApp() {
        app_.reset();
        input.Reset();
    }

    Tracker& state() { return app().State(); }
    Song& song() { return state().song; }
    Transport& transport() { return state().transport; }
    EditorState& editor() { return state().editor; }
    Player& player() { return state().player; }
    UndoHistory& undo() { return state().undo; }

    void Hit(int code) { fakes.Hit(code); }
    void Click(float x, float y) { fakes.Click(x, y); }
    // One Update as the host runs it: the application's Update, then the end-of-Update reset.
    void RunUpdate() { fakes.RunUpdate(app()); }
    // Create, as the host runs it once the window and the devices are ready.
    void RunCreate() { app().Create(); }

    FakeDevices fakes;
    RecordingAudio& audio = fakes.audio;
    ScriptedDialogs& dialogs = fakes.dialogs;
    InputState& input = fakes.input;
    NoHost& host = fakes.host;

private:
    std::unique_ptr<TrackerApp> app_;
};
