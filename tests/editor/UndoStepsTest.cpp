// The song-wide undo through the program's own keys and clicks: every kind of change is one step, undone
// and redone on its own, with the view brought back to where it was made and the status line naming it.
#include <functional>
#include <string>

#include "app/core/Layout.h"
#include "app/core/UndoHistory.h"
#include "app/files/UnsavedChanges.h"
#include "tests/editor/EditorFixture.h"

namespace {

class UndoSteps : public EditorTest {
public:
    // The table's actions reach the fixture through a reference.
    using AppTest::Click;
    using AppTest::RunUpdate;
    using EditorTest::Chord;
    using EditorTest::Ctrl;
    using EditorTest::MoveTo;
    using EditorTest::PressAndUpdate;
    using EditorTest::Type;

    // A click on a spinner's right half (+1) or left half (−1).
    void Spin(Point at, int direction) {
        Click(static_cast<float>(at.x + (direction > 0 ? 24 : 8)), static_cast<float>(at.y + 8));
        RunUpdate();
    }
    // Four notes down channel 1 and one in channel 2, pattern 4 at position 1, and a copy of rows 1..2 of channel 1
    // (Shift+Down twice from line 1, Ctrl+C), written through the keys: what the actions below change.
    void WriteTune() {
        EnterEditing();
        Type(u"qwer");
        MoveTo(1, 3);
        Type(u"t");
        MoveTo(1, 1);
        Chord({KeyCode::kShift}, KeyCode::kDown);
        Ctrl(KeyCode::kC);
        PressAndUpdate(KeyCode::kEscape);
        song().orderList[1] = 4;  // a second song position, recorded as the spinner would
        CommitUndo(undo(), song(), {});
    }
};

struct StepCase {
    const char* name;
    std::function<void(UndoSteps&)> act;  // one action, on a tune written with WriteTune
    std::u16string_view action;           // what the status line names
};

// Runs each case: the action changes the song; after the cursor and the song position moved elsewhere, undo
// brings back the song exactly as it was before the action (the tune's edits stay) and shows the place of
// the change; redo brings back the song after it.
class UndoStepTable : public UndoSteps {
protected:
    void Check(const StepCase& c) {
        RestartApp();
        WriteTune();
        const Song before = song();
        const int position = transport().position;
        c.act(*this);
        const Song after = song();
        const UndoPlace place = undo().steps.back().place;
        ASSERT_FALSE(SameSong(before, after)) << c.name;
        ASSERT_EQ(undo().applied, undo().steps.size()) << c.name;

        PressAndUpdate(KeyCode::kPageDown);
        PressAndUpdate(KeyCode::kPageDown);
        MoveTo(20, 8);
        Ctrl(KeyCode::kZ);
        EXPECT_TRUE(SameSong(song(), before)) << c.name;
        EXPECT_EQ(transport().statusText, u"Undo " + String(c.action)) << c.name;
        EXPECT_EQ(transport().position, position) << c.name;
        EXPECT_EQ(editor().cursorLine, place.cursorLine) << c.name;
        EXPECT_EQ(editor().cursorColumn, place.cursorColumn) << c.name;

        Ctrl(KeyCode::kY);
        EXPECT_TRUE(SameSong(song(), after)) << c.name;
        EXPECT_EQ(transport().statusText, u"Redo " + String(c.action)) << c.name;
    }
    static bool SameSong(const Song& a, const Song& b) {
        return a.columns == b.columns && a.orderList == b.orderList && a.songLengthRows == b.songLengthRows &&
               a.speed == b.speed && a.instrumentTable == b.instrumentTable && a.instrumentNames == b.instrumentNames;
    }
};

TEST_F(UndoStepTable, EveryKindOfChangeIsOneStepUndoneAndRedoneOnItsOwn) {
    const StepCase cases[] = {
        {"note", [](UndoSteps& t) { t.MoveTo(9, 5), t.Type(u"z"); }, u"Note"},
        {"command", [](UndoSteps& t) { t.MoveTo(9, 5), t.Type(u"-"); }, u"Note"},
        {"volume digit", [](UndoSteps& t) { t.MoveTo(2, 2), t.Type(u"c"); }, u"Volume"},
        {"block paste", [](UndoSteps& t) { t.MoveTo(31, 7), t.Ctrl(KeyCode::kV); }, u"Paste"},
        {"block cut",
         [](UndoSteps& t) {
             t.MoveTo(2, 1);
             t.Chord({KeyCode::kShift}, KeyCode::kRight);
             t.Ctrl(KeyCode::kX);
         },
         u"Cut"},
        {"clear", [](UndoSteps& t) { t.MoveTo(3, 1), t.PressAndUpdate(KeyCode::kDelete); }, u"Clear"},
        {"transpose", [](UndoSteps& t) { t.MoveTo(1, 1), t.Ctrl(KeyCode::kUp); }, u"Transpose"},
        {"transpose an octave",
         [](UndoSteps& t) {
             t.MoveTo(4, 1), t.Chord({KeyCode::kControl, KeyCode::kShift}, KeyCode::kDown);
         },
         u"Transpose"},
        {"insert row", [](UndoSteps& t) { t.MoveTo(2, 2), t.Ctrl(KeyCode::kInsert); }, u"Insert Row"},
        {"delete row in all channels",
         [](UndoSteps& t) {
             t.MoveTo(1, 3), t.Chord({KeyCode::kControl, KeyCode::kShift}, KeyCode::kDelete);
         },
         u"Delete Row"},
        {"track paste",
         [](UndoSteps& t) {
             t.PressAndUpdate(KeyCode::F(9));
             t.MoveTo(1, 7);
             t.PressAndUpdate(KeyCode::F(10));
         },
         u"Paste"},
        {"order insert", [](UndoSteps& t) { t.PressAndUpdate(KeyCode::kInsert); }, u"Order"},
        {"order delete", [](UndoSteps& t) { t.PressAndUpdate(KeyCode::kBackspace); }, u"Order"},
        {"order entry", [](UndoSteps& t) { t.Spin(kOrderEntrySpinner, 1); }, u"Order"},
        {"length", [](UndoSteps& t) { t.Spin(kLengthSpinner, 1); }, u"Length"},
        {"speed", [](UndoSteps& t) { t.Spin(kSpeedSpinner, -1); }, u"Speed"},
        {"instrument value, a burst of clicks",
         [](UndoSteps& t) {
             for (int i = 0; i < 3; ++i) t.Spin(kEnvSpinner, 1);
         },
         u"Instrument"},
        {"instrument name",
         [](UndoSteps& t) {
             t.Click(450, 129);  // the box under "Description:"
             t.RunUpdate();
             t.Type(u"bass");
             t.PressAndUpdate(KeyCode::kEnter);
         },
         u"Name"},
    };
    for (const StepCase& c : cases) Check(c);
}

// A musician's session: each undo takes back exactly one action, newest first, whatever its kind, and the
// redos bring them all back.
TEST_F(UndoSteps, UndoWalksBackThroughMixedActionsOneByOne) {
    WriteTune();
    std::vector<Song> songs = {song()};
    auto record = [&] { songs.push_back(song()); };
    MoveTo(5, 1), Type(u"u"), record();
    PressAndUpdate(KeyCode::kInsert), record();
    Spin(kSpeedSpinner, 1), record();
    MoveTo(1, 1), Ctrl(KeyCode::kUp), record();
    MoveTo(12, 3), Ctrl(KeyCode::kV), record();
    Spin(kWavSpinner, 1), record();
    MoveTo(2, 1), Ctrl(KeyCode::kDelete), record();
    for (size_t i = songs.size() - 1; i > 0; --i) {
        Ctrl(KeyCode::kZ);
        EXPECT_TRUE(song().columns == songs[i - 1].columns) << i;
        EXPECT_EQ(song().orderList, songs[i - 1].orderList) << i;
        EXPECT_EQ(song().speed, songs[i - 1].speed) << i;
        EXPECT_EQ(song().instrumentTable, songs[i - 1].instrumentTable) << i;
    }
    for (size_t i = 1; i < songs.size(); ++i) {
        Ctrl(KeyCode::kY);
        EXPECT_TRUE(song().columns == songs[i].columns) << i;
        EXPECT_EQ(song().orderList, songs[i].orderList) << i;
    }
}

// Through the keys, a thousand note entries are a thousand steps: all undone, the pattern is empty again.
TEST_F(UndoSteps, AThousandEntriesAreAllUndone) {
    EnterEditing();
    TrackColumns empty;
    FillEmptyColumns(empty);
    for (int entry = 0; entry < 1000; ++entry) TypeCode(u"qwertzu"[entry % 7]);
    EXPECT_EQ(undo().steps.size(), 1000u);
    for (int entry = 0; entry < 1000; ++entry) {
        input.KeyPress(KeyCode::kControl);
        Press(KeyCode::kZ);
        input.KeyRelease(KeyCode::kControl);
        RunUpdate();
    }
    EXPECT_TRUE(song().columns == empty);
}

// While the song plays, undo changes the song but leaves the view to the playback.
TEST_F(UndoSteps, UndoWhilePlayingLeavesTheView) {
    WriteTune();
    MoveTo(7, 5), Type(u"q");
    PressAndUpdate(KeyCode::F(2));
    ASSERT_EQ(transport().mode, TransportMode::Playing);
    RunUpdate();
    Ctrl(KeyCode::kZ);
    EXPECT_EQ(Cell(ColumnKind::Note, 3, 6), u'.');
    EXPECT_EQ(editor().cursorLine, 1);
    EXPECT_EQ(transport().mode, TransportMode::Playing);
}

// A load or a new song starts an empty history; values a spinner merely brings into range are no step.
TEST_F(UndoSteps, NewSongStartsAnEmptyHistoryAndClampingIsNoStep) {
    WriteTune();
    ASSERT_FALSE(undo().steps.empty());
    song().speed = 40;  // out of range, as in a damaged file: the next Update clamps it
    AbsorbIntoHistory(undo(), song());
    RunUpdate();
    EXPECT_EQ(song().speed, 16);
    Ctrl(KeyCode::kZ);
    EXPECT_EQ(song().speed, 16);

    Ctrl(KeyCode::kN);  // the fixture's dialogs answer every question with Cancel: the song stays
    EXPECT_NE(transport().statusText, u"New Song...");
    MarkSaved(state().saved, song());
    Ctrl(KeyCode::kN);
    EXPECT_EQ(transport().statusText, u"New Song...");
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0), u'.');
    EXPECT_TRUE(undo().steps.empty());
    Ctrl(KeyCode::kZ);
    EXPECT_EQ(transport().statusText, u"No Undo Left...");
}

}  // namespace
