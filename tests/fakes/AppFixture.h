// Base fixture of application tests: every module's start values, an empty input state, and helpers that
// script input into the next Update.
#pragma once

#include <gtest/gtest.h>

#include "app/core/SoundEngine.h"
#include "platform/InputDevice.h"

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        Input().reset();
    }
    void TearDown() override { Input().reset(); }

    // A key press and release before the next Update.
    static void Hit(int code) {
        Input().KeyPress(code);
        Input().KeyRelease(code);
    }
    // A left click at (x, y) before the next Update.
    static void Click(float x, float y) {
        Input().PointerMoved(x, y);
        Hit(KeyCode::kLeftButton);
    }
    // One Update as the host runs it: the application's Update, then the end-of-Update reset.
    void RunUpdate() {
        engine_.Update();
        Input().EndUpdate();
    }
    // Loads what Create loads with no devices installed, then sets the start values Create sets.
    void RunCreate() { engine_.Create(); }

    TrackerApp& engine() { return engine_; }

private:
    TrackerApp engine_;
};
