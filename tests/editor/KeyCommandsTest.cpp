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

// Notes advance the cursor; an undo or redo puts it back where the change was made, so a note typed after an
// undo lands on the row the undone note had.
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
        {"qwZe", "qe..", kNoStatus},
        {"qwZeY", "qe..", kStatusNothingToRedo},
        {"qwZeZ", "q...", kNoStatus},
        // So does a command (the pattern break "-").
        {"qwZ-Y", "q-..", kStatusNothingToRedo},
        // Every entry is a step of its own, commands too: undo takes back only the latest one.
        {"qw-Z", "qw..", kNoStatus},
        {"qw-ZY", "qw-.", kNoStatus},
        {"qw-ZZYY", "qw-.", kNoStatus},
        {"qw-ZZZYYY", "qw-.", kNoStatus},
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

// 32 notes on the 32 rows are 32 steps: 32 undos go back to the empty pattern, 32 redos bring every note back.
TEST_F(KeyCommands, RedoWalksForwardThroughEveryNote) {
    EnterEditing();
    for (int note = 0; note < 32; ++note) TypeCode(note % 2 ? 'q' : 'w');
    const TrackColumns typed = song().columns;
    for (int i = 0; i < 31; ++i) Step('Z');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0), u'w');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 1), u'.');
    Step('Z');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0), u'.');
    Step('Z');
    EXPECT_EQ(transport().statusText, String(kStatusNothingToUndo));
    for (int i = 0; i < 32; ++i) Step('Y');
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
