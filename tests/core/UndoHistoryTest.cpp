// The undo history on its own: steps of every kind of change, exact restores over a long history, the
// merging of spinner bursts and name entries, the budget, and the values taken in without a step.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "app/core/UndoHistory.h"

namespace {

Song EmptySong() {
    Song song;
    ResetSong(song);
    return song;
}

// A 64-bit FNV-1a fingerprint of everything a song holds: a thousand whole songs would need 260 MB.
uint64_t Fingerprint(const Song& song) {
    uint64_t hash = 1469598103934665603ull;
    auto add = [&](uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= (value >> (8 * i)) & 0xff;
            hash *= 1099511628211ull;
        }
    };
    for (const TrackColumn& column : song.columns) {
        for (char16_t cell : column) add(cell);
    }
    for (int entry : song.orderList) add(static_cast<uint64_t>(entry));
    for (int32_t value : song.instrumentTable) add(static_cast<uint64_t>(value));
    for (const String& name : song.instrumentNames) {
        add(name.size());
        for (char16_t ch : name) add(ch);
    }
    add(static_cast<uint64_t>(song.songLengthRows));
    add(static_cast<uint64_t>(song.speed));
    return hash;
}

void ExpectSameSong(const Song& actual, const Song& expected) {
    EXPECT_TRUE(actual.columns == expected.columns);
    EXPECT_EQ(actual.orderList, expected.orderList);
    EXPECT_EQ(actual.instrumentTable, expected.instrumentTable);
    EXPECT_EQ(actual.instrumentNames, expected.instrumentNames);
    EXPECT_EQ(actual.songLengthRows, expected.songLengthRows);
    EXPECT_EQ(actual.speed, expected.speed);
}

// One random edit of the kinds the editor makes: a few cells of one pattern, a row moved, an order entry,
// an instrument value, a name, the length or the speed.
void RandomEdit(Song& song, std::mt19937& random) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    switch (pick(7)) {
        case 0:
        case 1: {
            const int base = CellIndex(pick(kPatternCount), 0);
            for (int i = pick(6) + 1; i > 0; --i) {
                song.columns[pick(kTrackColumnCount)][base + pick(kRowsPerPattern)] = kNoteChars[pick(29)];
            }
            break;
        }
        case 2:
            song.orderList[pick(kOrderListLength)] = pick(256);
            break;
        case 3:
            song.instrumentTable[pick(kInstrumentTableSize)] = pick(256);
            break;
        case 4:
            song.instrumentNames[pick(kInstrumentNameCount)] = String(pick(9), static_cast<char16_t>(u'a' + pick(26)));
            break;
        case 5:
            song.songLengthRows = (pick(kMaxSongPositions) + 1) * kRowsPerPattern;
            break;
        default:
            song.speed = pick(16) + 1;
            break;
    }
}

TEST(UndoHistory, EmptyHistoryHasNothingToUndoOrRedo) {
    UndoHistory history;
    ResetUndoHistory(history);
    Song song = EmptySong();
    song.columns[0][5] = u'q';  // an edit not committed: undo of an empty history never touches it
    EXPECT_EQ(RestoreUndo(history, song), nullptr);
    EXPECT_EQ(RedoUndo(history, song), nullptr);
    EXPECT_EQ(song.columns[0][5], u'q');
    EXPECT_FALSE(CommitUndo(history, EmptySong(), {u"Note"}));  // nothing changed: no step
}

// Every kind of change is a step of its own, named by the action or after what changed, and undo and redo
// walk them one by one in both directions.
TEST(UndoHistory, EveryKindOfChangeIsOneStep) {
    struct Case {
        std::u16string_view action;  // what the application says it did ("" for spinners and names)
        void (*edit)(Song&);
        std::u16string_view named;  // the step's name
    };
    const Case cases[] = {
        {u"Note", [](Song& s) { s.columns[0][CellIndex(3, 4)] = u'q'; }, u"Note"},
        {u"Paste",
         [](Song& s) {
             for (int c = 0; c < 16; ++c) s.columns[c][CellIndex(3, 31)] = u'1';
         },
         u"Paste"},
        {u"", [](Song& s) { s.orderList[7] = 12; }, u"Order"},
        {u"", [](Song& s) { s.instrumentTable[8 * 2 + 4] = 200; }, u"Instrument"},
        {u"", [](Song& s) { s.songLengthRows = 96; }, u"Length"},
        {u"", [](Song& s) { s.speed = 9; }, u"Speed"},
        {u"", [](Song& s) { s.instrumentNames[3] = u"bass"; }, u"Name"},
        {u"", [](Song& s) { s.columns[5][0] = u'7'; }, u"Edit"},
    };
    UndoHistory history;
    ResetUndoHistory(history);
    Song song = EmptySong();
    std::vector<Song> states = {song};
    int64_t place = 0;
    for (const Case& c : cases) {
        c.edit(song);
        TickUndoClock(history);
        history.clock += kUndoMergeUpdates + 1;  // far apart: no merging
        ASSERT_TRUE(CommitUndo(history, song, {c.action, {static_cast<int>(++place), 2, 3, 4}}));
        states.push_back(song);
    }
    for (size_t i = std::size(cases); i > 0; --i) {
        const UndoStep* step = RestoreUndo(history, song);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->action, cases[i - 1].named);
        EXPECT_EQ(step->place.position, static_cast<int>(i));
        ExpectSameSong(song, states[i - 1]);
    }
    EXPECT_EQ(RestoreUndo(history, song), nullptr);
    for (size_t i = 1; i <= std::size(cases); ++i) {
        ASSERT_NE(RedoUndo(history, song), nullptr);
        ExpectSameSong(song, states[i]);
    }
    EXPECT_EQ(RedoUndo(history, song), nullptr);
}

// The history holds at least a thousand steps of any kind, and every intermediate song comes back exactly,
// going back to the start and forward to the end again.
TEST(UndoHistory, ThousandStepsBackAndForthRestoreEverySong) {
    constexpr int kSteps = 1000;
    UndoHistory history;
    ResetUndoHistory(history);
    Song song = EmptySong();
    const Song start = song;
    std::mt19937 random(20261213);
    std::vector<uint64_t> fingerprints = {Fingerprint(song)};
    while (static_cast<int>(fingerprints.size()) <= kSteps) {
        RandomEdit(song, random);
        history.clock += kUndoMergeUpdates + 1;
        if (CommitUndo(history, song, {u"Edit"})) fingerprints.push_back(Fingerprint(song));
    }
    const Song end = song;
    EXPECT_LT(UndoHistoryBytes(history), kUndoBudgetBytes);
    for (int i = kSteps - 1; i >= 0; --i) {
        ASSERT_NE(RestoreUndo(history, song), nullptr) << i;
        ASSERT_EQ(Fingerprint(song), fingerprints[static_cast<size_t>(i)]) << i;
    }
    ExpectSameSong(song, start);
    for (int i = 1; i <= kSteps; ++i) {
        ASSERT_NE(RedoUndo(history, song), nullptr) << i;
        ASSERT_EQ(Fingerprint(song), fingerprints[static_cast<size_t>(i)]) << i;
    }
    ExpectSameSong(song, end);
}

TEST(UndoHistory, NewChangeAfterUndoDropsTheRedoSteps) {
    UndoHistory history;
    ResetUndoHistory(history);
    Song song = EmptySong();
    song.columns[0][0] = u'q';
    CommitUndo(history, song, {u"Note"});
    song.columns[0][1] = u'w';
    CommitUndo(history, song, {u"Note"});
    ASSERT_NE(RestoreUndo(history, song), nullptr);
    song.columns[4][0] = u'5';
    ASSERT_TRUE(CommitUndo(history, song, {u"Volume"}));
    EXPECT_EQ(RedoUndo(history, song), nullptr);
    ASSERT_NE(RestoreUndo(history, song), nullptr);
    EXPECT_EQ(song.columns[4][0], u'0');
    EXPECT_EQ(song.columns[0][0], u'q');  // the earlier note stays: one step is one change
    EXPECT_EQ(song.columns[0][1], u'.');
}

// Clicks on one spinner in quick succession are one step; a pause, another value or an undo in between
// starts a new one; a burst that ends where it began leaves no step. A name typed in one entry is one step.
TEST(UndoHistory, SpinnerBurstsAndNameEntriesMergeIntoOneStep) {
    UndoHistory history;
    ResetUndoHistory(history);
    Song song = EmptySong();
    auto commit = [&](int updatesLater, bool nameEntryGoesOn = false) {
        history.clock += updatesLater;
        return CommitUndo(history, song, {u"", {}, nameEntryGoesOn});
    };
    for (int speed = 5; speed <= 9; ++speed) {
        song.speed = speed;
        commit(10);
    }
    EXPECT_EQ(history.steps.size(), 1u);
    song.speed = 10;
    commit(kUndoMergeUpdates + 1);  // after a pause
    EXPECT_EQ(history.steps.size(), 2u);
    song.songLengthRows = 64;
    commit(1);  // another value
    EXPECT_EQ(history.steps.size(), 3u);
    song.songLengthRows = 32;
    commit(1);  // back where the burst began: the step goes
    EXPECT_EQ(history.steps.size(), 2u);

    for (const char16_t* name : {u"b", u"ba", u"bas", u"bass"}) {
        song.instrumentNames[2] = name;
        commit(200, true);
    }
    ASSERT_EQ(history.steps.size(), 3u);
    EXPECT_EQ(history.steps.back().names[0].before, u"");
    EXPECT_EQ(history.steps.back().names[0].after, u"bass");

    ASSERT_NE(RestoreUndo(history, song), nullptr);
    EXPECT_EQ(song.instrumentNames[2], u"");
    ASSERT_NE(RestoreUndo(history, song), nullptr);
    EXPECT_EQ(song.speed, 9);
    ASSERT_NE(RestoreUndo(history, song), nullptr);
    EXPECT_EQ(song.speed, 4);
}

// Values the program brings into range are taken in without a step, so undo never un-clamps them.
TEST(UndoHistory, AbsorbedValuesAreNoStep) {
    UndoHistory history;
    ResetUndoHistory(history);
    Song song = EmptySong();
    InstrumentValue(song, 1, InstrumentField::WAV) = 1;
    AbsorbIntoHistory(history, song);
    EXPECT_FALSE(CommitUndo(history, song, {}));
    song.speed = 6;
    CommitUndo(history, song, {});
    ASSERT_NE(RestoreUndo(history, song), nullptr);
    EXPECT_EQ(song.speed, 4);
    EXPECT_EQ(InstrumentValue(song, 1, InstrumentField::WAV), 1);
}

// Beyond the budget the oldest steps leave; the rest still undo exactly.
TEST(UndoHistory, OldestStepsLeaveBeyondTheBudget) {
    UndoHistory history;
    ResetUndoHistory(history);
    Song song = EmptySong();
    // Every step rewrites a whole column: about 32 KiB, so the budget holds a few hundred of them.
    int steps = 0;
    for (; steps < 1200; ++steps) {
        song.columns[steps % kTrackColumnCount].fill(static_cast<char16_t>(u'A' + steps % 20));
        CommitUndo(history, song, {u"Paste"});
    }
    EXPECT_LE(UndoHistoryBytes(history), kUndoBudgetBytes);
    EXPECT_LT(history.steps.size(), 1200u);
    EXPECT_EQ(history.applied, history.steps.size());
    const size_t kept = history.steps.size();
    for (size_t i = 0; i < kept; ++i) ASSERT_NE(RestoreUndo(history, song), nullptr);
    EXPECT_EQ(RestoreUndo(history, song), nullptr);
    // Back at the oldest kept state: column 0 as the step before the oldest kept one left it.
    const int firstKept = steps - static_cast<int>(kept);
    const int lastWriteOfColumn0 = (firstKept - 1) / kTrackColumnCount * kTrackColumnCount;
    EXPECT_EQ(song.columns[0][100], static_cast<char16_t>(u'A' + lastWriteOfColumn0 % 20));
}

}  // namespace
