// The real engine through the real OpenAL Soft mixer: pitches, envelope, detune beat and note-off, measured
// from the rendered samples.
#include <gtest/gtest.h>

#include "tests/sound/LoopbackFixture.h"
#include "tests/sound/SoundAnalysis.h"

namespace {
constexpr double kMiddleC = 16744.0 / 64;  // the waves' recorded pitch, 261.625 Hz
}

class EngineSound : public LoopbackTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoopbackTest::SetUp());
        RunCreate();  // loads the seven waves from the run folder
        ASSERT_NE(state().waves.triWave, nullptr);
        ASSERT_NE(state().waves.sawWave, nullptr);
        song().speed = 1;
    }
    void SetInstrument(int wav, int pwm, int env) {
        InstrumentValue(song(), 1, InstrumentField::WAV) = wav;
        InstrumentValue(song(), 1, InstrumentField::PWM) = pwm;
        InstrumentValue(song(), 1, InstrumentField::ENV) = env;
    }
    void PutRow(int row, char16_t note, char16_t volume, char16_t octave) {
        Column(song(), ColumnKind::Note, 1)[row] = note;
        Column(song(), ColumnKind::Volume, 1)[row] = volume;
        Column(song(), ColumnKind::Instrument, 1)[row] = volume == u'0' ? u'0' : u'1';
        Column(song(), ColumnKind::Octave, 1)[row] = octave;
    }
    // F1, then `updates` Updates, each rendered. With speed s, Update s + 1 reads row 0 (the F1 Update is 0).
    void Play(int updates) {
        Hit(KeyCode::F(1));
        UpdateAndRender();
        for (int u = 0; u < updates; ++u) UpdateAndRender();
    }
};

TEST_F(EngineSound, NotesSoundAtTheirPitch) {
    struct Case {
        char16_t note;
        char16_t octave;
        double hz;
    };
    const Case cases[] = {{u'y', u'2', kMiddleC},
                          {u'q', u'2', 2 * kMiddleC},
                          {u'y', u'1', kMiddleC / 2},
                          {u'z', u'2', kMiddleC * std::pow(2.0, 21 / 12.0)}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        song().speed = 16;  // row 0 holds for 16 ticks, then rows of nothing: the note is never restarted
        SetInstrument(4, 0, 255);
        PutRow(0, c.note, u'8', c.octave);
        Play(17 + 60);
        double measured = PeakFrequency(LeftFrom(18), kRate, c.hz * 0.9, c.hz * 1.1);
        EXPECT_NEAR(measured, c.hz, 0.005 * c.hz)
            << "note " << static_cast<char>(c.note) << static_cast<char>(c.octave);
    }
}

// ENV 2: the level falls by 0.05 per tick from 1.0, so the note is gone after 20 ticks. The peak of the
// last cycle of each Update follows the gain the tick set (the mixer ramps towards it during the Update).
TEST_F(EngineSound, LevelFallsAsTheEnvelopeSays) {
    SetInstrument(4, 0, 2);
    PutRow(0, u'y', u'8', u'2');
    Play(26);
    const size_t cycle = 170;
    auto lastCyclePeak = [&](size_t update) {
        auto left = LeftFrom(update, 1);
        return Peak(left, left.size() - cycle, left.size());
    };
    // The row is read on rendered Update 2 (the F1 Update is 0): tick k of the note is Update k + 1.
    const double first = lastCyclePeak(2);
    ASSERT_GT(first, 0.05);
    for (int k : {2, 5, 10, 15, 19}) {
        double expected = (1.0 - 0.05 * k) / 0.95;
        EXPECT_NEAR(lastCyclePeak(k + 1) / first, expected, 0.025) << "tick " << k;
    }
    EXPECT_LT(Rms(LeftFrom(22)), 1e-4 * first) << "silent once the envelope passed the level";
}

// WAV 1 with PWM 8: ramp on the main channel at rate 1.0, saw on the companion at rate 1.01. Both pitches
// appear in the spectrum, 2.6 Hz apart: the beat of the drifting phase.
TEST_F(EngineSound, DetuneSetsTheCompanionOnePercentHigher) {
    song().speed = 16;
    SetInstrument(1, 8, 255);
    PutRow(0, u'y', u'8', u'2');
    Play(17 + 4 * 51);
    auto left = LeftFrom(18);
    double main = PeakFrequency(left, kRate, 250, 275);
    double other = PeakFrequency(left, kRate, 250, 275, 0.05, main, 1.2);
    double low = std::min(main, other), high = std::max(main, other);
    EXPECT_NEAR(low, kMiddleC, 0.1);
    EXPECT_NEAR(high - low, 0.01 * kMiddleC, 0.15) << "beat frequency";
    // Without detune the second peak is gone: only the side lobes of the one pitch remain.
    double beatPeak = SpectrumAt(left, kRate, high);
    TearDown();
    SetUp();
    song().speed = 16;
    SetInstrument(1, 0, 255);
    PutRow(0, u'y', u'8', u'2');
    Play(17 + 4 * 51);
    auto steady = LeftFrom(18);
    EXPECT_LT(SpectrumAt(steady, kRate, high), 0.05 * beatPeak);
    EXPECT_GT(SpectrumAt(steady, kRate, kMiddleC), 0.5 * beatPeak);
}

TEST_F(EngineSound, NoteOffSilencesTheVoice) {
    SetInstrument(1, 8, 255);
    PutRow(0, u'y', u'8', u'2');
    PutRow(3, u'<', u'0', u'0');
    Play(8);
    double playing = Rms(LeftFrom(3, 2));
    EXPECT_GT(playing, 0.05);
    EXPECT_LT(Rms(LeftFrom(6)), 1e-4 * playing) << "after the row with <";
}
