/*
 * Checks the sound a typed note starts as a preview, read back Update pass by Update pass from the
 * fake audio's gain, rate and state arrays and its recorded calls. Each test sets instrument 1
 * with SetInstrument, types a key with TypeCode, whose own Update is the first pass, then calls
 * RunUpdate for each later pass. A note sounds on the cursor channel and on its companion four
 * channels above. The checks cover arpeggio, envelope fades, envelope-to-pitch and detune sweeps,
 * the pitch of note and octave, the waves started, and which keys stop channels or start nothing.
 */
#include <cmath>
#include <string>
#include <vector>

#include "app/engine/WaveSet.h"
#include "tests/editor/EditorFixture.h"

class NotePreview : public EditorTest {
protected:
    // Rate of a note exponent: 2 ^ (semitones / 12), with the single-precision semitone ratio.
    static float RateOf(double semitones) { return static_cast<float>(std::pow(1.0594631433486938, semitones)); }

    // Gains and rates of channels 1..8 at the end of the last pass; all eight are set alike.
    void ExpectAllChannels(float gain, float mainRate, float companionRate, const std::string& where) {
        // Four iterations cover all eight channels: the main channels 1..4 and their companions
        // 5..8.
        for (int channel = 1; channel <= 4; ++channel) {
            EXPECT_NEAR(audio.gain[channel], gain, 1e-5) << where << ", channel " << channel;
            EXPECT_NEAR(audio.gain[channel + 4], gain, 1e-5) << where << ", channel " << channel + 4;
            EXPECT_NEAR(audio.rate[channel], mainRate, 1e-5) << where << ", channel " << channel;
            EXPECT_NEAR(audio.rate[channel + 4], companionRate, 1e-5) << where << ", channel " << channel + 4;
        }
    }
};

TEST_F(NotePreview, ArpeggioOffsetsRunZeroZeroFourFourSevenSeven) {
    SetInstrument(1, 4, 255, 0, 0, 15, 2, 4, 7);                   // AMT 15 (SWP 0), SPD 2, ARP1 4, ARP2 7
    TypeCode('y');                                                 // note code 0 at octave 2: rate 1.0 without arpeggio
    // With SPD 2 each arpeggio offset holds for two passes before moving to the next of 0, ARP1,
    // ARP2. For example, pass 3 expects 4 semitones, a rate of about 1.26.
    const std::vector<int> offsets = {0, 0, 4, 4, 7, 7, 0, 0, 4};  // the key's own pass first
    for (size_t pass = 0; pass < offsets.size(); ++pass) {
        if (pass > 0) RunUpdate();
        EXPECT_NEAR(audio.rate[1], RateOf(offsets[pass]), 1e-5) << "pass " << pass + 1;
        EXPECT_NEAR(audio.rate[5], RateOf(offsets[pass]), 1e-5) << "pass " << pass + 1;
    }
}

TEST_F(NotePreview, EnvelopeOneFadesOverTenPassesAndStaysSilent) {
    SetInstrument(1, 4, 1);
    TypeCode('q');  // an octave above "y": rate 2.0
    for (int pass = 1; pass <= 14; ++pass) {
        if (pass > 1) RunUpdate();
        // Envelope 1 takes 0.1 of the gain per pass, so pass 3 expects 0.7; from pass 10 on the
        // gain stays at 0 while both rates stay 2.0.
        const float gain = pass < 10 ? 1.0f - 0.1f * static_cast<float>(pass) : 0.0f;
        ExpectAllChannels(gain, 2.0f, 2.0f, "pass " + std::to_string(pass));
    }
}

TEST_F(NotePreview, EnvelopeTwoHundredFiftyFiveFallsSlowly) {
    SetInstrument(1, 4, 255);
    TypeCode('y');
    // Envelope 255 takes 0.1/255 per pass, so after 100 passes the gain is about 0.9608. The
    // looser tolerance allows for float error summed over the passes.
    EXPECT_NEAR(audio.gain[1], 1.0f - 0.1f / 255, 1e-6);
    for (int pass = 2; pass <= 100; ++pass) RunUpdate();
    EXPECT_NEAR(audio.gain[1], 1.0f - 100 * 0.1f / 255, 1e-4);
}

TEST_F(NotePreview, DotInStandbyRestartsTheFadeWithoutChangingTheNote) {
    SetInstrument(1, 4, 1);
    TypeCode('q');
    for (int pass = 2; pass <= 6; ++pass) RunUpdate();
    // Six passes of 0.1 each leave 0.4. The "." then counts its own pass as the first of a new
    // fade, giving 0.9 at the unchanged rate 2.0.
    EXPECT_NEAR(audio.gain[1], 0.4f, 1e-5);
    TypeCode('.');
    ExpectAllChannels(0.9f, 2.0f, 2.0f, "after \".\"");
}

TEST_F(NotePreview, PitchFollowsNoteOctaveAndOctaveSpinner) {
    struct PitchCase {
        char16_t typed;
        int octave;
        double semitones;
    };
    // Octave 2 is the base, and each octave step adds 12 semitones to the note's own offset. For
    // example, "p" is 28 at octave 2 and 40 at octave 3. The tolerance scales with the rate
    // because 40 semitones is a rate near 10.
    const std::vector<PitchCase> cases = {
        {u'y', 2, 0},   {u'q', 2, 12}, {u'p', 2, 28}, {u'e', 1, 4},
        {u'y', 0, -24}, {u'p', 3, 40}, {u'a', 2, 0},  // accepted outside the piano map: note code 0
    };
    for (const auto& c : cases) {
        RestartApp();
        SetInstrument(1, 4, 255);
        editor().editOctave = c.octave;
        TypeCode(c.typed);
        EXPECT_NEAR(audio.rate[1], RateOf(c.semitones), 1e-5 * RateOf(c.semitones)) << static_cast<char>(c.typed);
    }
    // The octave spinner moves a sounding preview at the next pass.
    RestartApp();
    SetInstrument(1, 4, 255);
    TypeCode('y');
    Click(495, 368);  // octave +1: the spinner runs after this pass's preview step
    RunUpdate();
    EXPECT_EQ(editor().editOctave, 3);
    // The spinner changed the octave after this pass's preview step, so the rate is still 1.0;
    // only the following pass reads octave 3 and gives 2.0.
    EXPECT_NEAR(audio.rate[1], 1.0f, 1e-6);
    RunUpdate();
    EXPECT_NEAR(audio.rate[1], 2.0f, 1e-5);
}

TEST_F(NotePreview, CompanionDetuneSweepsEveryThreePasses) {
    SetInstrument(1, 1, 255, 8, 0, 3 * 16);  // PWM 8: detune 0.01; SWP 3
    TypeCode('y');
    // The companion sits 0.01 above the main rate for three passes, then 0.01 below for three,
    // while the main rate stays 1.0.
    const std::vector<int> signs = {1, 1, 1, -1, -1, -1, 1, 1, 1, -1};
    for (size_t pass = 0; pass < signs.size(); ++pass) {
        if (pass > 0) RunUpdate();
        EXPECT_NEAR(audio.rate[1], 1.0f, 1e-6) << pass + 1;
        EXPECT_NEAR(audio.rate[5] - audio.rate[1], 0.01f * static_cast<float>(signs[pass]), 1e-6) << pass + 1;
    }
}

TEST_F(NotePreview, EnvelopeToPitchLowersBothRatesAsTheNoteFades) {
    SetInstrument(1, 4, 1, 0, 2);  // E2P 2
    TypeCode('q');                 // rate 2.0
    for (int pass = 1; pass <= 12; ++pass) {
        if (pass > 1) RunUpdate();
        // E2P 2 takes twice the envelope from the rate of 2.0. At pass 5 that is a gain of 0.5 and
        // a rate of 1.0; from pass 10 on both the gain and the two rates reach 0.
        const float envelope = pass < 10 ? 0.1f * static_cast<float>(pass) : 1.0f;
        ExpectAllChannels(pass < 10 ? 1.0f - envelope : 0.0f, 2.0f - 2 * envelope, 2.0f - 2 * envelope,
                          "pass " + std::to_string(pass));
    }
}

// --- What the preview starts and stops on the channels ---

TEST_F(NotePreview, NoteStartsTheInstrumentsWavesOnTheCursorChannel) {
    struct WaveCase {
        int wav;
        int column;
        std::u16string mainWave, companionWave;  // file name ending; "" when the channel stays silent
    };
    const std::vector<WaveCase> cases = {
        {1, 3, u"ramp_b_64.wav", u"saw_64.wav"},
        {2, 1, u"ramp_c_64.wav", u"saw_64.wav"},
        {3, 5, u"ramp_64.wav", u"saw_64.wav"},
        {4, 7, u"tri_64.wav", u""},
        {5, 3, u"ramp_b_64.wav", u""},
        {6, 3, u"fx2b.wav", u""},
        {7, 3, u"hnoise.wav", u""},
    };
    auto endsWith = [](const String& text, const String& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    for (const auto& c : cases) {
        RestartApp();
        SetInstrument(1, c.wav, 255);
        editor().cursorColumn = c.column;
        // Two cursor columns belong to each channel: column 3 gives channel 2, column 7 channel 4.
        // The companion is always channel + 4.
        const int channel = (c.column + 1) / 2;
        TypeCode('e');
        const String main = audio.PathPlayingOn(channel);
        const String companion = audio.PathPlayingOn(channel + 4);
        EXPECT_TRUE(!main.empty() && endsWith(main, c.mainWave)) << "WAV " << c.wav;
        if (c.companionWave.empty()) {
            EXPECT_TRUE(companion.empty()) << "WAV " << c.wav;
        } else {
            EXPECT_TRUE(endsWith(companion, c.companionWave)) << "WAV " << c.wav;
        }
        // All channels other than the note's pair must stay stopped.
        for (int other = 1; other <= 8; ++other) {
            if (other == channel || other == channel + 4) continue;
            EXPECT_EQ(audio.state[other], 0) << other;
        }
    }
}

TEST_F(NotePreview, StandbyNoteSoundsAndEditingNoteSoundsToo) {
    for (bool editing : {false, true}) {
        RestartApp();
        if (editing) EnterEditing();
        // Clearing the recorded calls leaves nothing behind from the earlier case.
        audio.calls.clear();
        TypeCode('q');
        EXPECT_EQ(audio.state[1], 1) << editing;
        EXPECT_EQ(audio.state[5], 1) << editing;
        EXPECT_NEAR(audio.rate[1], 2.0f, 1e-5) << editing;
    }
}

TEST_F(NotePreview, FadedNoteKeepsItsChannelsPlaying) {
    SetInstrument(1, 4, 1);
    TypeCode('y');
    for (int pass = 2; pass <= 20; ++pass) RunUpdate();
    EXPECT_EQ(audio.gain[1], 0.0f);
    EXPECT_EQ(audio.state[1], 1);
    // The fade ends at gain 0 without stopping the channel. The single play call shows that later
    // passes do not start the wave again.
    EXPECT_EQ(audio.CallsOf("play").size(), 1u);
}

TEST_F(NotePreview, NoteOffStopsTheCursorChannelsAndCommandsStartNothing) {
    SetInstrument(1, 1, 255);
    editor().cursorColumn = 3;
    TypeCode('y');
    ASSERT_EQ(audio.state[2], 1);
    ASSERT_EQ(audio.state[6], 1);
    // Each of these command characters neither plays nor stops anything; only "<" stops the cursor
    // channel and its companion.
    for (char16_t command : {u'.', u'+', u'#', u'-'}) {
        audio.calls.clear();
        TypeCode(command);
        EXPECT_TRUE(audio.CallsOf("play").empty()) << static_cast<char>(command);
        EXPECT_TRUE(audio.CallsOf("stop").empty()) << static_cast<char>(command);
    }
    TypeCode('<');
    EXPECT_EQ(audio.state[2], 0);
    EXPECT_EQ(audio.state[6], 0);
}
