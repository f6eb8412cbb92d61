// Two trackers share nothing: each owns its song, transport, editor and player, and works only through the
// devices it was made with.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "app/TrackerApp.h"
#include "app/core/Song.h"
#include "tests/fakes/FakeDevices.h"

namespace {

// A tracker with its own fake devices and input, run as the host runs it.
struct TrackerWithFakes : FakeDevices {
    TrackerApp app{devices()};

    Tracker& State() { return app.State(); }
    void RunUpdate() { FakeDevices::RunUpdate(app); }
};

// Every field of the parts of a tracker, for comparing two copies of them.
auto Fields(const Transport& t) {
    return std::tie(t.mode, t.statusText, t.position, t.playRow, t.patternBase, t.tick, t.loopPattern);
}
auto Fields(const EditorState& e) {
    return std::tie(e.cursorLine, e.cursorColumn, e.editOctave, e.currentInstrument, e.layout, e.songName,
                    e.songNameEntry, e.instrumentNameEntry, e.upHeld, e.downHeld, e.clipboard.clipNote,
                    e.clipboard.clipVolume, e.clipboard.clipInstrument, e.clipboard.clipOctave, e.editStep, e.marked,
                    e.markLine, e.markColumn, e.dragging, e.blockClipboard.lines, e.blockClipboard.columns,
                    e.blockClipboard.cells);
}
auto Fields(const Voice& v) {
    return std::tie(v.rowNote, v.previousRowNote, v.currentNote, v.rowInstrument, v.rowOctave, v.voiceInstrument,
                    v.voiceOctave, v.level, v.envelope, v.pitchEnvelope, v.arpOffset, v.arpCounter, v.slideOffset,
                    v.sweepCounter, v.sweepDirection, v.detune, v.waveA, v.waveB);
}

void ExpectSameSong(const Song& actual, const Song& expected) {
    EXPECT_TRUE(actual.columns == expected.columns);
    EXPECT_EQ(actual.orderList, expected.orderList);
    EXPECT_EQ(actual.songLengthRows, expected.songLengthRows);
    EXPECT_EQ(actual.speed, expected.speed);
    EXPECT_EQ(actual.instrumentTable, expected.instrumentTable);
    EXPECT_EQ(actual.instrumentNames, expected.instrumentNames);
}

void ExpectSamePlayer(const Player& actual, const Player& expected) {
    EXPECT_EQ(actual.channelOn, expected.channelOn);
    for (size_t k = 0; k < actual.voices.size(); ++k) {
        EXPECT_TRUE(Fields(actual.voices[k]) == Fields(expected.voices[k])) << "voice " << k + 1;
    }
}

}  // namespace

TEST(TwoTrackers, EditingAndPlayingOneLeavesTheOtherAsItWas) {
    auto first = std::make_unique<TrackerWithFakes>();
    auto second = std::make_unique<TrackerWithFakes>();
    for (TrackerWithFakes* tracker : {first.get(), second.get()}) {
        tracker->app.Create();
        tracker->RunUpdate();
    }
    // The second tracker as it is before the first one is used; idle Updates leave all of it alone.
    const auto song = std::make_unique<Song>(second->State().song);
    const Transport transport = second->State().transport;
    const EditorState editor = second->State().editor;
    const Player player = second->State().player;
    second->audio.calls.clear();

    // The first tracker edits, copies and pastes a track, switches layout, channel 1, octave and speed,
    // undoes once, then plays from the start. The second runs its Updates alongside with no input.
    auto step = [&](auto&& scriptInput) {
        scriptInput(*first);
        first->RunUpdate();
        second->RunUpdate();
    };
    step([](TrackerWithFakes& t) { t.Hit(KeyCode::kSpace); });
    step([](TrackerWithFakes& t) { t.input.TypedChar('q'); });
    step([](TrackerWithFakes& t) { t.input.TypedChar('w'); });
    step([](TrackerWithFakes& t) { t.input.TypedChar('e'); });
    step([](TrackerWithFakes& t) { t.Click(580, 345); });  // undo: the "e" goes
    step([](TrackerWithFakes& t) { t.Hit(KeyCode::F(9)); });
    step([](TrackerWithFakes& t) { t.Hit(KeyCode::kTab); });
    step([](TrackerWithFakes& t) { t.Hit(KeyCode::F(10)); });
    step([](TrackerWithFakes& t) { t.Click(571, 450); });  // layout US
    step([](TrackerWithFakes& t) { t.Hit(KeyCode::F(5)); });
    step([](TrackerWithFakes& t) { t.Click(495, 368); });  // octave +1
    step([](TrackerWithFakes& t) { t.Click(495, 378); });  // speed +1
    step([](TrackerWithFakes& t) { t.Hit(KeyCode::F(1)); });
    for (int update = 0; update < 12; ++update) step([](TrackerWithFakes&) {});

    // The first tracker did all of it.
    const Tracker& played = first->State();
    EXPECT_EQ(played.transport.mode, TransportMode::Playing);
    EXPECT_EQ(played.transport.statusText, u"Playing...");
    EXPECT_EQ(Column(played.song, ColumnKind::Note, 1)[0], u'q');
    EXPECT_EQ(Column(played.song, ColumnKind::Note, 1)[1], u'w');
    EXPECT_EQ(Column(played.song, ColumnKind::Note, 1)[2], u'.');
    EXPECT_EQ(Column(played.song, ColumnKind::Note, 2)[0], u'q');
    EXPECT_EQ(Column(played.song, ColumnKind::Note, 2)[1], u'w');
    EXPECT_EQ(played.editor.clipboard.clipNote.size(), 32u);
    EXPECT_EQ(played.editor.layout, KeyboardLayout::Us);
    EXPECT_FALSE(played.player.channelOn[0]);
    EXPECT_EQ(played.editor.editOctave, 3);
    EXPECT_EQ(played.song.speed, 5);
    EXPECT_FALSE(first->audio.CallsOf("play").empty());
    EXPECT_FALSE(first->audio.CallsOf("stop").empty());

    // The second tracker is as it was, and nothing was started or stopped on its audio device.
    const Tracker& idle = second->State();
    ExpectSameSong(idle.song, *song);
    EXPECT_TRUE(Fields(idle.transport) == Fields(transport));
    EXPECT_EQ(idle.transport.mode, TransportMode::Standby);
    EXPECT_EQ(idle.transport.statusText, u"Standby...");
    EXPECT_TRUE(Fields(idle.editor) == Fields(editor));
    EXPECT_EQ(idle.editor.layout, KeyboardLayout::De);
    ExpectSamePlayer(idle.player, player);
    EXPECT_TRUE(second->audio.CallsOf("play").empty());
    EXPECT_TRUE(second->audio.CallsOf("stop").empty());
}
