// Fixture of sound-engine tests: the application with a recording audio device, the seven waves "loaded"
// through it, and helpers that write a few cells, define an instrument and run Updates while playing.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/core/Song.h"
#include "app/engine/Sequencer.h"
#include "app/engine/VoiceSynth.h"
#include "app/engine/WaveSet.h"
#include "tests/fakes/AppFixture.h"
#include "tests/fakes/RecordingAudio.h"

// Instrument fields; the defaults give a steady triangle that barely decays.
struct TestInstrument {
    int wav = 4;
    int pwm = 0;
    int e2p = 0;
    int swp = 0;
    int amt = 0;
    int env = 255;
    int spd = 0;
    int arp1 = 0;
    int arp2 = 0;
};

// The rate of a note exponent by the note law: the float ratio raised in double, stored as a float.
inline float RateOf(double exponent) { return static_cast<float>(std::pow(1.0594631433486938, exponent)); }

class EngineTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RunCreate();
        audio.calls.clear();
    }

    // The next case of a table starts as a test of its own would: a fresh tracker, set up again.
    void StartCase() {
        ResetApp();
        SetUp();
    }

    // Writes one row of one channel: note character, volume, instrument and octave digits.
    void PutRow(int channel, int row, char16_t note, char16_t volume = u'0', char16_t instrument = u'0',
                char16_t octave = u'0', int pattern = 0) {
        int cell = CellIndex(pattern, row);
        Column(song(), ColumnKind::Note, channel)[cell] = note;
        Column(song(), ColumnKind::Volume, channel)[cell] = volume;
        Column(song(), ColumnKind::Instrument, channel)[cell] = instrument;
        Column(song(), ColumnKind::Octave, channel)[cell] = octave;
    }
    void SetInstrument(int number, const TestInstrument& i) {
        InstrumentValue(song(), number, InstrumentField::WAV) = i.wav;
        InstrumentValue(song(), number, InstrumentField::PWM) = i.pwm;
        InstrumentValue(song(), number, InstrumentField::E2P) = i.e2p;
        InstrumentValue(song(), number, InstrumentField::SWPAMT) = i.swp * 16 + i.amt;
        InstrumentValue(song(), number, InstrumentField::ENV) = i.env;
        InstrumentValue(song(), number, InstrumentField::SPD) = i.spd;
        InstrumentValue(song(), number, InstrumentField::ARP1) = i.arp1;
        InstrumentValue(song(), number, InstrumentField::ARP2) = i.arp2;
    }

    // F1 (play from the start) in an Update of its own: Update 0 of the playback. Unless asked for the
    // lead-in, also runs the `speed` Updates before the first row, so that the next Update reads row 0.
    void StartPlaying(bool withLeadIn = false) {
        Hit(KeyCode::F(1));
        RunUpdate();
        ASSERT_EQ(transport().mode, TransportMode::Playing);
        if (!withLeadIn) {
            for (int u = 0; u < song().speed; ++u) RunUpdate();
        }
        audio.calls.clear();
    }
    // One Update while playing; returns the channel calls it made.
    std::vector<RecordingAudio::Call> Tick() {
        audio.calls.clear();
        RunUpdate();
        return audio.calls;
    }
    // Runs Updates and collects a channel's rate (or gain) after each.
    std::vector<float> RatesOver(int channel, int updates) {
        std::vector<float> rates;
        for (int i = 0; i < updates; ++i) {
            Tick();
            rates.push_back(audio.rate[channel]);
        }
        return rates;
    }
    std::vector<float> GainsOver(int channel, int updates) {
        std::vector<float> gains;
        for (int i = 0; i < updates; ++i) {
            Tick();
            gains.push_back(audio.gain[channel]);
        }
        return gains;
    }
    static bool Played(const std::vector<RecordingAudio::Call>& calls, int channel) {
        for (const auto& c : calls) {
            if (c.operation == "play" && c.channel == channel) return true;
        }
        return false;
    }
    static bool Stopped(const std::vector<RecordingAudio::Call>& calls, int channel) {
        for (const auto& c : calls) {
            if (c.operation == "stop" && c.channel == channel) return true;
        }
        return false;
    }
};

// Compares two lists of floats to single-precision accuracy, naming the first index that differs.
inline void ExpectFloatsNear(const std::vector<float>& actual, const std::vector<float>& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 2e-6 * std::max(1.0f, std::fabs(expected[i]))) << what << " at index " << i;
    }
}
