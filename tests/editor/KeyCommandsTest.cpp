// Undo and redo from the keyboard, Control keeping keys from typing, and F4's key list taking the keys while
// playback goes on.
#include <initializer_list>
#include <string>

#include "app/core/KeyTable.h"
#include "app/core/Layout.h"
#include "app/core/UndoHistory.h"
#include "tests/editor/EditorFixture.h"

namespace {

class KeyCommands : public EditorTest {
protected:
    // A key pressed with modifiers, and the character a window would deliver with it, all released before
    // the Update: the modifiers count as held at the key's hit.
    void Chord(std::initializer_list<int> modifiers, int key, int typed = 0) {
        for (int m : modifiers) input.KeyPress(m);
        input.KeyPress(key);
        if (typed) input.TypedChar(typed);
        input.KeyRelease(key);
        for (int m : modifiers) input.KeyRelease(m);
        RunUpdate();
    }

    // Channel 1's note cells on rows 0..3 of pattern 0.
    std::string NoteCells() {
        std::string cells;
        for (int row = 0; row < 4; ++row) cells += static_cast<char>(Cell(ColumnKind::Note, 1, row));
        return cells;
    }

    // One step of a script: a note or command character typed in Editing, or Z Ctrl+Z, Y Ctrl+Y, S
    // Ctrl+Shift+Z, U a click on the undo button.
    void Step(char step) {
        switch (step) {
            case 'Z':
                Chord({KeyCode::kControl}, KeyCode::kZ);
                break;
            case 'Y':
                Chord({KeyCode::kControl}, KeyCode::kY);
                break;
            case 'S':
                Chord({KeyCode::kControl, KeyCode::kShift}, KeyCode::kZ);
                break;
            case 'U':
                Click(597, 346);
                RunUpdate();
                break;
            default:
                TypeCode(step);
                break;
        }
    }
};

constexpr char16_t kNoStatus[] = u"";

struct UndoRedoCase {
    const char* script;
    const char* cells;           // channel 1's notes on rows 0..3 afterwards
    const char16_t* lastStatus;  // the status text a refused undo or redo leaves; "" for neither
};

}  // namespace

// Notes advance the cursor; undo never moves it back, so a note typed after an undo lands on the next row.
TEST_F(KeyCommands, UndoAndRedoScriptsLeaveThePatternAsExpected) {
    const UndoRedoCase cases[] = {
        {"qwZ", "q...", kNoStatus},
        {"qwZZ", "....", kNoStatus},
        {"qwZZZ", "....", kStatusNothingToUndo},
        {"qwZY", "qw..", kNoStatus},
        {"qwZS", "qw..", kNoStatus},
        {"qwZZYY", "qw..", kNoStatus},
        {"qwZZY", "q...", kNoStatus},
        {"qwZYY", "qw..", kStatusNothingToRedo},
        {"qwUY", "qw..", kNoStatus},
        {"qwZU", "....", kNoStatus},
        {"Y", "....", kStatusNothingToRedo},
        {"qY", "q...", kStatusNothingToRedo},
        // A new note after an undo starts a new branch: what was undone cannot come back.
        {"qwZe", "q.e.", kNoStatus},
        {"qwZeY", "q.e.", kStatusNothingToRedo},
        {"qwZeZ", "q...", kNoStatus},
        // So does an edit that takes no snapshot of its own (the pattern break "-").
        {"qwZ-Y", "q.-.", kStatusNothingToRedo},
        // Redo brings back exactly what the undo took away, the change made after the latest snapshot too.
        {"qw-Z", "q...", kNoStatus},
        {"qw-ZY", "qw-.", kNoStatus},
        {"qw-ZZYY", "qw-.", kNoStatus},
    };
    for (const UndoRedoCase& c : cases) {
        RestartApp();
        EnterEditing();
        for (const char* step = c.script; *step; ++step) Step(*step);
        EXPECT_EQ(NoteCells(), c.cells) << c.script;
        const String status = transport().statusText;
        if (*c.lastStatus) {
            EXPECT_EQ(status, String(c.lastStatus)) << c.script;
        } else {
            EXPECT_NE(status, String(kStatusNothingToUndo)) << c.script;
            EXPECT_NE(status, String(kStatusNothingToRedo)) << c.script;
        }
    }
}

// A full ring: 32 notes on the 32 rows, 31 undos back to the first note (the start dropped out of the ring),
// 31 redos, and the pattern is back as it was with every note in place.
TEST_F(KeyCommands, RedoWalksForwardThroughAFullRing) {
    EnterEditing();
    for (int note = 0; note < 32; ++note) TypeCode(note % 2 ? 'q' : 'w');
    const TrackColumns typed = song().columns;
    for (int i = 0; i < 31; ++i) Step('Z');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0), u'w');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 1), u'.');
    Step('Z');
    EXPECT_EQ(transport().statusText, String(kStatusNothingToUndo));
    for (int i = 0; i < 31; ++i) Step('Y');
    EXPECT_TRUE(song().columns == typed);
    Step('Y');
    EXPECT_EQ(transport().statusText, String(kStatusNothingToRedo));
}

// Only the exact chords act: Z alone is a note, Shift+Z nothing, and Control keeps every key from typing.
TEST_F(KeyCommands, ControlHeldTypesNothingIntoThePatternOrTheNames) {
    EnterEditing();
    const TrackColumns empty = song().columns;
    for (int ch : {'q', 'z', 'y', '2', '<', '.', '-', '#', '+'}) {
        Chord({KeyCode::kControl}, ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch, ch);
    }
    Chord({KeyCode::kControl, KeyCode::kShift}, 'Q', 'Q');
    EXPECT_TRUE(song().columns == empty);
    EXPECT_EQ(editor().cursorLine, 1);

    editor().cursorColumn = 2;  // a volume column
    Chord({KeyCode::kControl}, '5', '5');
    Chord({KeyCode::kControl}, 'A', 'a');
    EXPECT_TRUE(song().columns == empty);

    Click(100, 450);  // the song name box
    RunUpdate();
    ASSERT_TRUE(editor().songNameEntry);
    Chord({KeyCode::kControl}, 'A', 'a');
    Chord({KeyCode::kControl}, '1', '1');
    EXPECT_EQ(editor().songName, String());
    Chord({}, 'A', 'a');
    EXPECT_EQ(editor().songName, String(u"a"));
}

TEST_F(KeyCommands, KeyListTakesEveryKeyWhileShown) {
    EnterEditing();
    PressAndUpdate(KeyCode::F(4));
    ASSERT_TRUE(editor().keyListShown);
    EXPECT_EQ(editor().keyListPage, 0);

    TypeCode('q');
    PressAndUpdate(KeyCode::kSpace);
    PressAndUpdate(KeyCode::kDown);
    PressAndUpdate(KeyCode::F(9));
    Chord({KeyCode::kControl}, KeyCode::kZ);
    Click(597, 346);  // the undo button
    RunUpdate();
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0), u'.');
    EXPECT_EQ(transport().mode, TransportMode::Editing);
    EXPECT_EQ(editor().cursorLine, 1);
    EXPECT_NE(transport().statusText, String(kStatusNothingToUndo));

    // Page Down and Right turn the pages, never past the last; the song position stays.
    const int lastPage = KeyListPageCount(editor().layout) - 1;
    for (int i = 0; i < lastPage + 2; ++i) PressAndUpdate(KeyCode::kPageDown);
    EXPECT_EQ(editor().keyListPage, lastPage);
    EXPECT_EQ(transport().position, 0);
    for (int i = 0; i < lastPage + 2; ++i) PressAndUpdate(KeyCode::kLeft);
    EXPECT_EQ(editor().keyListPage, 0);
    PressAndUpdate(KeyCode::kRight);
    EXPECT_EQ(editor().keyListPage, 1);
    EXPECT_EQ(editor().cursorColumn, 1);

    // F4 hides it (the key itself does nothing else); the editor has its keys again, and F4 opens the list at
    // its first page.
    PressAndUpdate(KeyCode::F(4));
    EXPECT_FALSE(editor().keyListShown);
    TypeCode('q');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0), u'q');
    PressAndUpdate(KeyCode::F(4));
    EXPECT_EQ(editor().keyListPage, 0);
    PressAndUpdate(KeyCode::kEscape);
    EXPECT_FALSE(editor().keyListShown);
    PressAndUpdate(KeyCode::kEscape);  // Escape without the list does nothing
    EXPECT_FALSE(editor().keyListShown);
    EXPECT_EQ(transport().mode, TransportMode::Editing);
}

// The song plays on under the list, as many rows as without it.
TEST_F(KeyCommands, PlaybackGoesOnUnderTheKeyList) {
    PressAndUpdate(KeyCode::F(1));
    ASSERT_EQ(transport().mode, TransportMode::Playing);
    PressAndUpdate(KeyCode::F(4));
    ASSERT_TRUE(editor().keyListShown);
    const int rowBefore = transport().playRow;
    for (int update = 0; update < 4 * 10; ++update) RunUpdate();
    EXPECT_EQ(transport().playRow, rowBefore + 10);
    PressAndUpdate(KeyCode::F(2));  // taken by the list: no stop
    EXPECT_EQ(transport().mode, TransportMode::Playing);
    EXPECT_EQ(transport().statusText, String(u"Playing..."));
}
