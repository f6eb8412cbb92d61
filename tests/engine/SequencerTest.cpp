// The sequencer against a recording audio device: row timing, positions, the row's effect on the channels.
#include <gtest/gtest.h>

#include "app/engine/Sequencer.h"
#include "tests/engine/EngineFixture.h"

using Call = RecordingAudio::Call;

// Fixture for the sequencer tests. Instrument 1 is set to default settings before each test, so
// rows that name instrument 1 always find one.
class Sequencer : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Tests that need WAV or envelope settings call SetInstrument(1, …) again, which replaces
        // these defaults.
        SetInstrument(1, {});
    }
    // The Updates (counting the play key's as 0) on which channel 1 was started, up to `updates`; after
    // StartPlaying(true), which leaves the lead-in to the first row to this count.
    std::vector<int> UpdatesThatStartChannelOne(int updates) {
        // Update u of the result is the u-th Tick after the play key. Counting starts at 1 because
        // the key's own Update is 0.
        std::vector<int> result;
        for (int u = 1; u <= updates; ++u) {
            // Each Tick runs one Update and returns the device calls it made. Played looks among
            // them for a start of channel 1.
            if (Played(Tick(), 1)) result.push_back(u);
        }
        return result;
    }
};

TEST_F(Sequencer, ReadsTheFirstRowAfterSpeedTicksAndEachRowSpeedTicksLater) {
    struct Case {
        int speed;
        std::vector<int> updates;
    };
    // The first row is read on Update speed + 1 and each later row speed Updates after that. At
    // speed 16 that gives 17, 33 and 49. The window of 4 × speed Updates (64 here) ends before the
    // fourth row at 65.
    const Case cases[] = {{1, {2, 3, 4}}, {4, {5, 9, 13}}, {16, {17, 33, 49}}};
    for (const auto& c : cases) {
        StartCase();
        song().speed = c.speed;
        // Every row carries a volume digit, so each of the three rows restarts channel 1 rather
        // than only retuning it.
        for (int row = 0; row < 3; ++row) PutRow(1, row, u'y', u'8', u'1', u'2');
        StartPlaying(true);
        EXPECT_EQ(UpdatesThatStartChannelOne(4 * c.speed), c.updates) << "speed " << c.speed;
    }
}

TEST_F(Sequencer, NoteRowTriggersItsVoiceThenSetsAllVolumesThenAllRates) {
    song().speed = 1;
    SetInstrument(1, {.wav = 4, .env = 1});
    PutRow(1, 0, u'y', u'8', u'1', u'2');
    StartPlaying();
    // Voices 2 to 4 have no row, so they get gain 0 and this rate in the rate pass.
    const float quiet = RateOf(-24);  // the untouched voices: note 0, octave 0
    // The expected order has three parts. First voice 1 is triggered: both channel rates are set,
    // both channels are stopped, and only channel 1 plays, since WAV 4 has no companion. Then come
    // the gains of all eight channels, voice by voice (1/5, 2/6, 3/7, 4/8). Last come all eight
    // rates in the same pairing.
    const std::vector<Call> expected = {
        {"speed", 1, 1.0f},  {"speed", 5, 1.0f},  {"stop", 1, 0},      {"stop", 5, 0},      {"play", 1, 1},
        {"gain", 1, 0.9f},   {"gain", 5, 0.9f},   {"gain", 2, 0},      {"gain", 6, 0},      {"gain", 3, 0},
        {"gain", 7, 0},      {"gain", 4, 0},      {"gain", 8, 0},      {"speed", 1, 1.0f},  {"speed", 5, 1.0f},
        {"speed", 2, quiet}, {"speed", 6, quiet}, {"speed", 3, quiet}, {"speed", 7, quiet}, {"speed", 4, quiet},
        {"speed", 8, quiet},
    };
    const std::vector<Call> calls = Tick();
    // This is an ASSERT, not an EXPECT, so the loop below never indexes past the end of
    // `expected`.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].operation, expected[i].operation) << "call " << i;
        EXPECT_EQ(calls[i].channel, expected[i].channel) << "call " << i;
        // The rates are computed floats, so they are compared within 1e-6 rather than exactly.
        EXPECT_NEAR(calls[i].value, expected[i].value, 1e-6) << "call " << i;
    }
    EXPECT_EQ(audio.PathPlayingOn(1), u"kelvaron://data/tri_64.wav");
}

TEST_F(Sequencer, PatternBreakOnAnyChannelEndsThePatternAfterItsRow) {
    struct Case {
        int channel;
        int row;
    };
    // The cases cover the first row, a middle row and the last row (31). They also cover the first
    // and last channel, and a break on the same channel and row as a note.
    const Case cases[] = {{1, 0}, {2, 5}, {3, 31}, {4, 0}, {4, 17}};
    for (const auto& c : cases) {
        StartCase();
        song().speed = 1;
        // Two positions: position 0 plays pattern 0, where the break sits, and position 1 plays
        // pattern 7, whose row 0 holds note q at octave 2.
        song().songLengthRows = 2 * kRowsPerPattern;
        song().orderList[1] = 7;
        PutRow(c.channel, c.row, u'-');
        PutRow(1, 0, u'q', u'8', u'1', u'2', 7);
        StartPlaying();
        // Ticks 0 to c.row read rows 0 to c.row. After the break row the transport must already
        // point at row 0 of position 1.
        for (int u = 0; u <= c.row; ++u) Tick();
        EXPECT_EQ(transport().position, 1) << "channel " << c.channel << " row " << c.row;
        EXPECT_EQ(transport().playRow, 0) << "channel " << c.channel << " row " << c.row;
        // The very next Tick reads pattern 7 row 0, so no rows of pattern 0 after the break are
        // played.
        EXPECT_TRUE(Played(Tick(), 1)) << "pattern 7 starts at once";
        // Note q at octave 2 gives n = 12.
        EXPECT_FLOAT_EQ(audio.rate[1], RateOf(12));
    }
}

TEST_F(Sequencer, SongOfLengthOneRepeatsItsPatternForever) {
    song().speed = 1;
    // The song length is left alone, so the one order entry, pattern 3, is the whole song.
    song().orderList[0] = 3;
    PutRow(1, 0, u'y', u'8', u'1', u'2', 3);
    StartPlaying(true);
    // At speed 1 a 32-row pattern takes 32 Updates: row 0 is read on Updates 2, 34 and 66. 97
    // Updates end just before a fourth start at 98.
    EXPECT_EQ(UpdatesThatStartChannelOne(3 * 32 + 1), (std::vector<int>{2, 34, 66}));
    // Update 97 reads row 31. The next row is row 0 of the same position, so the one-entry song
    // wraps onto itself.
    EXPECT_EQ(transport().position, 0);
    EXPECT_EQ(transport().playRow, 0);
}

TEST_F(Sequencer, PositionWrapsAtTheSongLengthAndNeverLeavesTheOrderList) {
    struct Case {
        int start;
        int lengthPositions;
        int after;
    };
    // A song of 2 positions started at 0 ends up at 1, and one started at 1 wraps to 0. A song of
    // 99 started at 98 wraps to 0 after its last position.
    const Case cases[] = {
        {0, 2, 1},   {1, 2, 0},
        {98, 99, 0}, {5, 2, 6},  // started beyond the song length (the editor allows it): playback goes on
        {255, 2, 0},             // ... but wraps after the last order entry
    };
    for (const auto& c : cases) {
        StartCase();
        song().speed = 1;
        // The song length is kept in rows, so the number of positions is multiplied by the rows
        // per pattern.
        song().songLengthRows = c.lengthPositions * kRowsPerPattern;
        transport().position = c.start;
        // F2 starts playback from the position set just above.
        Hit(KeyCode::F(2));
        RunUpdate();
        Tick();  // the lead-in to the first row
        // These Ticks read every row of the start pattern once. With no breaks, the position moves
        // exactly once.
        for (int u = 0; u < kRowsPerPattern; ++u) Tick();
        EXPECT_EQ(transport().position, c.after) << "from " << c.start << " with length " << c.lengthPositions;
        EXPECT_EQ(transport().playRow, 0);
    }
}

// n = note code − 24 + 12 × octave digit; from 44 up the channels are neither retuned nor restarted by the
// row, but the tick still plays the voice's pitch.
TEST_F(Sequencer, NotesFromNumberFortyFourUpRetuneWithoutRestarting) {
    struct Case {
        char16_t note;
        char16_t octave;
        int n;
        bool restarts;
    };
    // The three cases sit just below the limit (43), at it (44) and far above it (112).
    const Case cases[] = {{u'b', u'5', 43, true}, {u'h', u'5', 44, false}, {u'p', u'9', 112, false}};
    for (const auto& c : cases) {
        StartCase();
        song().speed = 1;
        PutRow(1, 0, c.note, u'8', u'1', c.octave);
        StartPlaying();
        auto calls = Tick();
        // A restart shows in the calls as a stop and then a play of the channel; a retune has
        // neither.
        EXPECT_EQ(Played(calls, 1), c.restarts) << "n = " << c.n;
        EXPECT_EQ(Stopped(calls, 1), c.restarts) << "n = " << c.n;
        // Whether or not the note restarts, the rate follows n.
        EXPECT_FLOAT_EQ(audio.rate[1], RateOf(c.n)) << "n = " << c.n;
    }
}

TEST_F(Sequencer, NoteOffStopsBothChannelsUntilTheNextNoteWithAVolumeDigit) {
    song().speed = 1;
    // WAV 1 has a companion wave, so channel 5 plays next to channel 1.
    SetInstrument(1, {.wav = 1});
    PutRow(1, 0, u'y', u'8', u'1', u'2');
    PutRow(1, 1, u'<');
    PutRow(1, 2, u'y');  // no volume digit: retuned, not restarted
    PutRow(1, 3, u'y', u'4', u'0', u'2');
    StartPlaying();
    auto row0 = Tick();
    EXPECT_TRUE(Played(row0, 1) && Played(row0, 5));

    auto row1 = Tick();
    EXPECT_TRUE(Stopped(row1, 1) && Stopped(row1, 5));
    EXPECT_FALSE(Played(row1, 1) || Played(row1, 5));
    // After the note-off, both channels report state 0, meaning not playing.
    EXPECT_EQ(audio.state[1], 0);
    EXPECT_EQ(audio.state[5], 0);
    EXPECT_GT(audio.gain[1], 0.9f) << "the level is kept";

    auto row2 = Tick();
    // A note without a volume digit only retunes. The channels stay stopped, and no stop is sent
    // again.
    EXPECT_FALSE(Played(row2, 1) || Played(row2, 5) || Stopped(row2, 1));
    EXPECT_EQ(audio.state[1], 0);

    auto row3 = Tick();
    EXPECT_TRUE(Played(row3, 1) && Played(row3, 5));
    // Row 3 names instrument 0, so the voice keeps the earlier instrument 1. Its WAV 1 pair is
    // ramp_b on the main channel and saw on the companion.
    EXPECT_EQ(audio.PathPlayingOn(1), u"kelvaron://data/ramp_b_64.wav");
    EXPECT_EQ(audio.PathPlayingOn(5), u"kelvaron://data/saw_64.wav");
}

TEST_F(Sequencer, SwitchedOffChannelGetsLevelZeroFromItsNextVolumeDigit) {
    song().speed = 1;
    // channelOn is indexed from 0: entry 1 switches off the voice on channel 2, as the row and the
    // gains checked below show.
    player().channelOn[1] = false;
    PutRow(2, 0, u'y', u'8', u'1', u'2');
    // A slide row carrying volume digit 8. The channel is switched off, so its level stays 0 and
    // the slide has nothing to move.
    PutRow(2, 1, u'+', u'8');
    StartPlaying();
    EXPECT_TRUE(Played(Tick(), 2)) << "the channel still starts, silently";
    EXPECT_EQ(audio.gain[2], 0.0f);
    EXPECT_EQ(audio.gain[6], 0.0f);
    Tick();
    EXPECT_EQ(audio.gain[2], 0.0f);
    // Note y at octave 2 plays at rate 1, so an unmoved rate reads exactly 1.0.
    EXPECT_FLOAT_EQ(audio.rate[2], 1.0f) << "a slide at level 0 does not move";
}

TEST_F(Sequencer, NoteWithInstrumentZeroAndNoEarlierInstrumentIsSilent) {
    song().speed = 1;
    // Instrument digit 0 with no earlier instrument on this voice.
    PutRow(3, 0, u'y', u'8', u'0', u'2');
    StartPlaying();
    auto calls = Tick();
    // Neither the main channel 3 nor its companion 7 is started.
    EXPECT_FALSE(Played(calls, 3) || Played(calls, 7));
    EXPECT_EQ(audio.gain[3], 0.0f);
    EXPECT_EQ(audio.gain[7], 0.0f);
}

TEST_F(Sequencer, VoicesCarryTheirStateIntoTheNextPlayback) {
    song().speed = 1;
    // Two positions: pattern 0 at position 0 holds the full note, and pattern 1 at position 1
    // holds the bare q.
    song().songLengthRows = 2 * kRowsPerPattern;
    song().orderList[1] = 1;
    PutRow(1, 0, u'y', u'8', u'1', u'2');
    PutRow(1, 0, u'q', u'0', u'0', u'0', 1);  // no volume digit, no instrument
    StartPlaying();
    EXPECT_TRUE(Played(Tick(), 1));
    // F2 while playing stops playback.
    Hit(KeyCode::F(2));  // stop: every channel stopped
    RunUpdate();
    ASSERT_EQ(transport().mode, TransportMode::Standby);
    EXPECT_EQ(audio.state[1], 0);

    // Play again from position 1: its note has no volume digit, so the voice stays silent, keeping the
    // instrument, octave and level of the earlier playback.
    transport().position = 1;
    Hit(KeyCode::F(2));
    RunUpdate();
    // As with the play key, the first Update after F2 is the lead-in, and the second reads row 0.
    Tick();  // the lead-in to the first row
    EXPECT_FALSE(Played(Tick(), 1));
    EXPECT_EQ(audio.state[1], 0);
    // Only the octave is carried over: q at the kept octave 2 gives n = 12.
    EXPECT_FLOAT_EQ(audio.rate[1], RateOf(12)) << "note q at the voice's octave 2";
    EXPECT_GT(audio.gain[1], 0.9f);
}
