// The demo song: it survives the song file, and played through the engine it sounds on every voice, keeps
// every rate positive and loops back to its first position.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/files/SongFile.h"
#include "app/screen/ScreenText.h"
#include "tests/engine/EngineFixture.h"
#include "tools/songs/DemoSong.h"

// The base set-up runs first, so the demo is composed after the engine fixture's own preparation
// of song() rather than before it.
class DemoSong : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ComposeDemoSong(song());
    }
};

TEST_F(DemoSong, ComesBackUnchangedFromItsSongFile) {
    Song loaded;
    // The target song is reset to a base state before the composed text is read into it.
    ResetSong(loaded);
    ASSERT_TRUE(ReadSongText(ComposeSongText(song()), loaded));
    EXPECT_EQ(loaded.columns, song().columns);
    EXPECT_EQ(loaded.orderList, song().orderList);
    EXPECT_EQ(loaded.songLengthRows, song().songLengthRows);
    EXPECT_EQ(loaded.speed, song().speed);
    // Only the first kStoredInstrumentValues entries of the instrument table are compared; entries
    // past them are not checked.
    EXPECT_TRUE(std::equal(loaded.instrumentTable.begin(), loaded.instrumentTable.begin() + kStoredInstrumentValues,
                           song().instrumentTable.begin()));
    EXPECT_EQ(loaded.instrumentNames, song().instrumentNames);
}

// Every cell must be one the editor can make: octave digits 0..3, so the grid shows each note by name.
TEST_F(DemoSong, ShowsEveryNoteInTheGrid) {
    // Each position plays one pattern of kRowsPerPattern rows, named by its order list entry;
    // channels count from 1.
    for (int p = 0; p < song().songLengthRows / kRowsPerPattern; ++p) {
        for (int row = 0; row < kRowsPerPattern; ++row) {
            const int cell = CellIndex(song().orderList[p], row);
            for (int channel = 1; channel <= kChannelCount; ++channel) {
                const std::u16string_view text = NoteText(Column(song(), ColumnKind::Note, channel), cell,
                                                          Column(song(), ColumnKind::Octave, channel));
                EXPECT_TRUE(text.size() == 3 && text != u"???")
                    << "pattern " << song().orderList[p] << " row " << row << " channel " << channel;
            }
        }
    }
}

TEST_F(DemoSong, PlaysEveryVoiceWithPositiveRatesAndLoops) {
    const int positions = song().songLengthRows / kRowsPerPattern;
    ASSERT_GT(positions, 1);
    StartPlaying();

    std::set<int> startedChannels;
    std::set<int> positionsVisited;
    std::array<float, 4> loudest{};
    bool wrapped = false;
    // One pass through the song takes rows times speed updates: 128 rows at speed 2 would be 256
    // Ticks.
    const int updatesPerLoop = song().songLengthRows * song().speed;
    for (int u = 0; u < updatesPerLoop; ++u) {
        // The position is read before Tick, so the first position counts as visited and a drop
        // after Tick marks the wrap.
        const int before = transport().position;
        for (const auto& call : Tick()) {
            if (call.operation == "play") startedChannels.insert(call.channel);
            if (call.operation == "speed") {
                ASSERT_GT(call.value, 0.0f) << "rate of channel " << call.channel << " at Update " << u;
            }
        }
        positionsVisited.insert(before);
        if (transport().position < before) wrapped = true;
        // Each voice k keeps the highest gain its main channel reached, at index k - 1.
        for (int k = 1; k <= 4; ++k) loudest[k - 1] = std::max(loudest[k - 1], audio.gain[MainChannelOf(k)]);
    }

    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(startedChannels.count(MainChannelOf(k))) << "voice " << k << " never started";
        EXPECT_GT(loudest[k - 1], 0.3f) << "voice " << k << " is barely heard";
    }
    EXPECT_EQ(static_cast<int>(positionsVisited.size()), positions);
    EXPECT_TRUE(wrapped) << "the song did not loop back to its first position";
    // After exactly one pass of updates, playback stands at the first position again.
    EXPECT_EQ(transport().position, 0);
}
