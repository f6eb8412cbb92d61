// Voice synthesis against a recording audio device: TriggerVoice and the per-tick instrument effects.
#include <gtest/gtest.h>

#include "tests/engine/EngineFixture.h"

using Call = RecordingAudio::Call;

class VoiceSynth : public EngineTest {
protected:
    // Voice 1 plays "y" at octave 2 with volume 8 and instrument 1 on row 0; one row per Update.
    void PlayOneNote(const TestInstrument& instrument) {
        // The instrument under test replaces instrument 1 before the note is placed.
        SetInstrument(1, instrument);
        song().speed = 1;
        PutRow(1, 0, u'y', u'8', u'1', u'2');
        StartPlaying();
    }
};

TEST_F(VoiceSynth, EnvelopeOneFadesAFullLevelNoteOutOverTenTicks) {
    PlayOneNote({.wav = 4, .env = 1});
    // The expected gains start at 0.9 and drop 0.1 per tick. They reach 0 on the tenth tick and
    // stay there.
    auto gains = GainsOver(1, 12);
    ExpectFloatsNear(gains, {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.0f, 0.0f}, "gain");
    EXPECT_EQ(audio.gain[5], audio.gain[1]) << "both channels of a voice get the same volume";
    EXPECT_EQ(audio.PathPlayingOn(1), u"kelvaron://data/tri_64.wav");
    EXPECT_EQ(audio.PathPlayingOn(5), u"") << "WAV 4 has no companion wave";
}

// Rates of the main and companion channels on the ticks after the note, worked out from the rules:
// arpeggio offsets in semitones, detune PWM / 800 with the sweep's sign, E2P × envelope.
TEST_F(VoiceSynth, InstrumentEffectsShapeBothRatesTickByTick) {
    // PWM 8 detunes the companion by 8 / 800 = 0.01, giving rates of 1.01 above and 0.99 below.
    const float up = 1.0f + 8.0f / 800.0f;
    const float down = 1.0f - 8.0f / 800.0f;
    struct Case {
        const char* name;
        TestInstrument instrument;
        std::vector<float> main;
        std::vector<float> companion;
    };
    const std::vector<float> flat(8, 1.0f);
    // With SPD 2, each arpeggio step lasts two ticks: 0, then +4, then +7 semitones, repeating
    // every six ticks.
    const std::vector<float> arp047 = {1, 1, RateOf(4), RateOf(4), RateOf(7), RateOf(7), 1, 1};
    // AMT 5 of 15 scales 3 and 6 semitones down to 1 and 2. With SPD 1 the step changes every
    // tick.
    const std::vector<float> arp012 = {1, RateOf(1), RateOf(2), 1, RateOf(1), RateOf(2), 1, RateOf(1)};
    // With E2P 3 and envelope 10, both rates fall by 0.03 each tick: 0.97, 0.94 and so on down to
    // 0.76.
    const std::vector<float> e2p = {0.97f, 0.94f, 0.91f, 0.88f, 0.85f, 0.82f, 0.79f, 0.76f};
    // Only PWM separates the two channels: the arpeggio and E2P cases expect the same rates on
    // both, while PWM moves only the companion.
    const Case cases[] = {
        {"arpeggio SPD 2, 4 and 7", {.amt = 15, .spd = 2, .arp1 = 4, .arp2 = 7}, arp047, arp047},
        {"AMT 0 disables the arpeggio", {.amt = 0, .spd = 2, .arp1 = 4, .arp2 = 7}, flat, flat},
        {"SPD 0 holds the second interval",
         {.amt = 15, .spd = 0, .arp1 = 4, .arp2 = 7},
         std::vector<float>(8, RateOf(7)),
         std::vector<float>(8, RateOf(7))},
        {"AMT 5 scales the intervals", {.amt = 5, .spd = 1, .arp1 = 3, .arp2 = 6}, arp012, arp012},
        {"PWM 8 with SWP 0 stays above", {.wav = 1, .pwm = 8}, flat, std::vector<float>(8, up)},
        {"PWM 8 with SWP 3 changes sign every three ticks",
         {.wav = 1, .pwm = 8, .swp = 3},
         flat,
         {up, up, up, down, down, down, up, up}},
        {"E2P 3 lowers the pitch with the envelope", {.e2p = 3, .env = 10}, e2p, e2p},
    };
    for (const auto& c : cases) {
        StartCase();
        PlayOneNote(c.instrument);
        std::vector<float> main, companion;
        // Rates are sampled after each of the first eight ticks, on the main channel 1 and its
        // companion 5.
        for (int t = 0; t < 8; ++t) {
            Tick();
            main.push_back(audio.rate[1]);
            companion.push_back(audio.rate[5]);
        }
        ExpectFloatsNear(main, c.main, c.name);
        ExpectFloatsNear(companion, c.companion, c.name);
    }
}

// A "+" or "#" row slides both rates by 8 × level × 0.005 per tick (0.02 at volume digit 4) during its
// ticks; the offset stays after the row until the next note row.
TEST_F(VoiceSynth, SlidesMoveBothRatesDuringTheirRowAndHoldUntilTheNextNote) {
    struct Case {
        char16_t command;
        float step;
    };
    // "+" lowers both rates by 0.02 per tick and "#" raises them by the same amount.
    const Case cases[] = {{u'+', -0.02f}, {u'#', 0.02f}};
    for (const auto& c : cases) {
        StartCase();
        SetInstrument(1, {});
        PutRow(1, 0, u'y', u'8', u'1', u'2');
        PutRow(1, 1, c.command, u'4');
        PutRow(1, 3, u'y');
        // No speed is set here, so the song plays at speed 4.
        StartPlaying();  // speed 4: a row every four Updates from the next one
        const float s = c.step;
        // The list has 13 values: four ticks of the note row, four of the slide row and four of
        // the empty row 2. The last value is the first tick of row 3, whose note resets the
        // offset.
        const std::vector<float> expected = {1,         1,         1,         1,          // row 0
                                             1 + s,     1 + 2 * s, 1 + 3 * s, 1 + 4 * s,  // the slide row
                                             1 + 4 * s, 1 + 4 * s, 1 + 4 * s, 1 + 4 * s,  // "." keeps it
                                             1};                                          // a note resets it
        std::vector<float> main, companion;
        for (size_t t = 0; t < expected.size(); ++t) {
            Tick();
            main.push_back(audio.rate[1]);
            companion.push_back(audio.rate[5]);
        }
        ExpectFloatsNear(main, expected, "main");
        ExpectFloatsNear(companion, expected, "companion");
    }
}

TEST_F(VoiceSynth, TriggerVoiceStopsRetunesOrRestartsAVoice) {
    // Both waves come from the fixture's loaded wave set. A case gives a null waveB to stand for a
    // missing wave.
    const Sound* tri = state().waves.triWave.get();
    const Sound* saw = state().waves.sawWave.get();
    struct Case {
        const char* name;
        int n, channel, restart, octave;
        bool looping;
        const Sound* waveB;
        float detune, pitchOffset;
        std::vector<Call> expected;
    };
    // In the retune case the main rate is the note's rate plus the pitch offset. The companion
    // also gets detune 8 / 800 = 0.01.
    const float r12 = RateOf(12);
    // Exponent 0 gives rate 1 and −12 gives rate 0.5. When a voice restarts, the rates are set
    // first, then both channels are stopped, then played. A null waveB leaves channel 5 without a
    // play. The play value is 1 for a looping voice and 0 otherwise.
    const Case cases[] = {
        {"note-off number at octave 2", 128, 1, 8, 2, true, saw, 0, 0, {{"stop", 1, 0}, {"stop", 5, 0}}},
        {"note-off number at octave 0", 104, 3, 0, 0, true, saw, 0, 0, {{"stop", 3, 0}, {"stop", 7, 0}}},
        {"number 44 does nothing", 44, 1, 8, 0, true, saw, 0, 0, {}},
        {"restart 0 only retunes",
         12,
         2,
         0,
         2,
         true,
         saw,
         8,
         0.5f,
         {{"speed", 2, r12 + 0.5f}, {"speed", 6, r12 + 0.5f + 0.01f}}},
        {"restart starts both waves from the beginning",
         0,
         4,
         3,
         2,
         true,
         saw,
         0,
         0,
         {{"speed", 4, 1}, {"speed", 8, 1}, {"stop", 4, 0}, {"stop", 8, 0}, {"play", 4, 1}, {"play", 8, 1}}},
        {"an absent wave leaves its channel silent",
         -12,
         1,
         1,
         1,
         true,
         nullptr,
         0,
         0,
         {{"speed", 1, 0.5f}, {"speed", 5, 0.5f}, {"stop", 1, 0}, {"stop", 5, 0}, {"play", 1, 1}}},
        {"not looping plays with flags 0",
         0,
         1,
         1,
         2,
         false,
         nullptr,
         0,
         0,
         {{"speed", 1, 1}, {"speed", 5, 1}, {"stop", 1, 0}, {"stop", 5, 0}, {"play", 1, 0}}},
    };
    for (const auto& c : cases) {
        // The same recording device serves every case, so its calls are cleared to compare only
        // this case's calls.
        audio.calls.clear();
        TriggerVoice(audio, {.channel = c.channel,
                             .exponent = c.n,
                             .octave = c.octave,
                             .waveA = tri,
                             .waveB = c.waveB,
                             .detune = c.detune,
                             .pitchOffset = c.pitchOffset,
                             .restart = c.restart,
                             .looping = c.looping});
        ASSERT_EQ(audio.calls.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(audio.calls[i].operation, c.expected[i].operation) << c.name << ", call " << i;
            EXPECT_EQ(audio.calls[i].channel, c.expected[i].channel) << c.name << ", call " << i;
            // Sums such as r12 + 0.5 + 0.01 are compared within 2e-6.
            EXPECT_NEAR(audio.calls[i].value, c.expected[i].value, 2e-6) << c.name << ", call " << i;
        }
    }
}
