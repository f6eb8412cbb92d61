// Fixture of the editor tests: a created application with the recording audio device, and input scripted
// the way the host delivers it.
#pragma once

#include <string_view>

#include "app/core/SharedState.h"
#include "app/core/SongModel.h"
#include "tests/fakes/AppFixture.h"
#include "tests/fakes/RecordingAudio.h"

class EditorTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        audio = RecordingAudio();  // table tests call SetUp again for every case
        SetAudioDevice(&audio);
        RunCreate();
        RunUpdate();  // the first Update clamps instrument 1 (WAV 1, ENV 1), as after a real start
        audio.calls.clear();
    }
    void TearDown() override {
        SetAudioDevice(nullptr);
        AppTest::TearDown();
    }

    // A key press as the host delivers it: the hit, the typed character some editing keys also give
    // (Backspace 8, Delete 127, arrows and Insert 65536 + code), then the release.
    static void Press(int code) {
        Input().KeyPress(code);
        if (int ch = TypedCharOfKey(code)) Input().TypedChar(ch);
        Input().KeyRelease(code);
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
        Input().TypedChar(code);
        RunUpdate();
    }
    void EnterEditing() { PressAndUpdate(KeyCode::kSpace); }

    // The cell of a channel's column at row `row` of pattern `pattern`.
    static char16_t Cell(ColumnKind kind, int channel, int row, int pattern = 0) {
        return Column(kind, channel)[CellIndex(pattern, row)];
    }
    static void SetCell(ColumnKind kind, int channel, int row, char16_t ch, int pattern = 0) {
        Column(kind, channel)[CellIndex(pattern, row)] = ch;
    }
    static void SetInstrument(int instrument, int wav, int env, int pwm = 0, int e2p = 0, int swpAmt = 0, int spd = 0,
                              int arp1 = 0, int arp2 = 0) {
        InstrumentValue(instrument, InstrumentField::WAV) = wav;
        InstrumentValue(instrument, InstrumentField::ENV) = env;
        InstrumentValue(instrument, InstrumentField::PWM) = pwm;
        InstrumentValue(instrument, InstrumentField::E2P) = e2p;
        InstrumentValue(instrument, InstrumentField::SWPAMT) = swpAmt;
        InstrumentValue(instrument, InstrumentField::SPD) = spd;
        InstrumentValue(instrument, InstrumentField::ARP1) = arp1;
        InstrumentValue(instrument, InstrumentField::ARP2) = arp2;
    }

    RecordingAudio audio;
};
