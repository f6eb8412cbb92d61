// Fixture of the editor tests: a created application with the recording audio device, and input scripted
// the way the host delivers it.
#pragma once

#include <initializer_list>
#include <string_view>

#include "app/core/Song.h"
#include "tests/fakes/AppFixture.h"
#include "tests/fakes/RecordingAudio.h"

class EditorTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartApp();
    }

    // A fresh application with a fresh recording device, as SetUp leaves it; table tests start every case
    // with it.
    void RestartApp() {
        ResetApp();
        StartApp();
    }

    // A key press as the host delivers it: the hit, the typed character some editing keys also give
    // (Backspace 8, Delete 127, arrows and Insert 65536 + code), then the release.
    void Press(int code) {
        input.KeyPress(code);
        if (int ch = TypedCharOfKey(code)) input.TypedChar(ch);
        input.KeyRelease(code);
    }
    void PressAndUpdate(int code) {
        Press(code);
        RunUpdate();
    }
    // One Update per character, as a person types.
    void Type(std::u16string_view text) {
        for (char16_t ch : text) TypeCode(ch);
    }
    void TypeCode(int code) {
        input.TypedChar(code);
        RunUpdate();
    }
    void EnterEditing() { PressAndUpdate(KeyCode::kSpace); }
    // A key pressed with modifier keys held, then one Update.
    void Chord(std::initializer_list<int> modifiers, int key) {
        for (int m : modifiers) input.KeyPress(m);
        Press(key);
        for (int m : modifiers) input.KeyRelease(m);
        RunUpdate();
    }
    void Ctrl(int key) { Chord({KeyCode::kControl}, key); }
    void Shift(int key) { Chord({KeyCode::kShift}, key); }
    void MoveTo(int line, int column) {
        editor().cursorLine = line;
        editor().cursorColumn = column;
    }

    // The cell of a channel's column at row `row` of pattern `pattern`.
    char16_t Cell(ColumnKind kind, int channel, int row, int pattern = 0) {
        return Column(song(), kind, channel)[CellIndex(pattern, row)];
    }
    void SetCell(ColumnKind kind, int channel, int row, char16_t ch, int pattern = 0) {
        Column(song(), kind, channel)[CellIndex(pattern, row)] = ch;
    }
    void SetInstrument(int instrument, int wav, int env, int pwm = 0, int e2p = 0, int swpAmt = 0, int spd = 0,
                       int arp1 = 0, int arp2 = 0) {
        InstrumentValue(song(), instrument, InstrumentField::WAV) = wav;
        InstrumentValue(song(), instrument, InstrumentField::ENV) = env;
        InstrumentValue(song(), instrument, InstrumentField::PWM) = pwm;
        InstrumentValue(song(), instrument, InstrumentField::E2P) = e2p;
        InstrumentValue(song(), instrument, InstrumentField::SWPAMT) = swpAmt;
        InstrumentValue(song(), instrument, InstrumentField::SPD) = spd;
        InstrumentValue(song(), instrument, InstrumentField::ARP1) = arp1;
        InstrumentValue(song(), instrument, InstrumentField::ARP2) = arp2;
    }

private:
    // Create and the first Update on the application made now, with the recording device emptied first.
    void StartApp() {
        audio = RecordingAudio();
        RunCreate();
        RunUpdate();  // the first Update clamps instrument 1 (WAV 1, ENV 1), as after a real start
        audio.calls.clear();
    }
};
