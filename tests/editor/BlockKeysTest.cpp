// The block, row, transposition and entry keys through the program's input: marking with Shift and the
// mouse, what each key does to the pattern, the keys that must write nothing, and the play keys.
#include <string>

#include "app/core/Layout.h"
#include "app/editor/PatternEditing.h"
#include "tests/editor/EditorFixture.h"

namespace {

class BlockKeys : public EditorTest {
public:
    // The table's key scripts reach the fixture through a reference.
    using EditorTest::Chord;
    using EditorTest::Ctrl;
    using EditorTest::MoveTo;
    using EditorTest::PressAndUpdate;
    using EditorTest::Shift;

    // Rows 0..5 of channels 1 and 2 as text: "note volume instrument octave" per cell, channels split by "|".
    std::string Rows(int pattern = 0) {
        std::string text;
        for (int row = 0; row < 6; ++row) {
            if (row) text += ' ';
            for (int channel = 1; channel <= 2; ++channel) {
                if (channel == 2) text += '|';
                for (ColumnKind kind :
                     {ColumnKind::Note, ColumnKind::Volume, ColumnKind::Instrument, ColumnKind::Octave}) {
                    text += static_cast<char>(Cell(kind, channel, row, pattern));
                }
            }
        }
        return text;
    }
    // Notes q w e r down channel 1 (instrument 1, octave 2, volume 8), then the cursor back on line 1.
    void WriteMelody() {
        EnterEditing();
        Type(u"qwer");
        MoveTo(1, 1);
    }
    // Grid cell (line, column) on the screen: the middle of its first character.
    static float CellX(int column) { return static_cast<float>(kCellWidth * (3 * column + 1) + 5); }
    static float LineY(int line) { return static_cast<float>(kLineHeight * line + 8); }
};

// What each key does to the melody, from a mark made with Shift and the cursor, as rows 0..5 of channels 1
// and 2 ("q812" is note q, volume 8, instrument 1, octave 2). A note column carries its instrument and
// octave but not the volume, which is a column of its own.
TEST_F(BlockKeys, KeysActOnTheMarkedBlockOrTheCursorCell) {
    struct Case {
        const char* name;
        void (*keys)(BlockKeys&);
        const char* rows;
    };
    const Case cases[] = {
        {"copy two rows, paste in channel 2",
         [](BlockKeys& t) {
             t.Shift(KeyCode::kDown);
             t.Ctrl(KeyCode::kC);
             t.MoveTo(3, 3);
             t.Ctrl(KeyCode::kV);
         },
         "q812|.000 w812|.000 e812|q012 r812|w012 .000|.000 .000|.000"},
        {"copy note and volume columns, paste on channel 2's volume column lands on its note column",
         [](BlockKeys& t) {
             t.Shift(KeyCode::kRight);
             t.Ctrl(KeyCode::kC);
             t.MoveTo(2, 4);
             t.Ctrl(KeyCode::kV);
         },
         "q812|.000 w812|q812 e812|.000 r812|.000 .000|.000 .000|.000"},
        {"cut rows 2..3",
         [](BlockKeys& t) {
             t.MoveTo(2, 1);
             t.Shift(KeyCode::kDown);
             t.Shift(KeyCode::kRight);
             t.Ctrl(KeyCode::kX);
         },
         "q812|.000 .000|.000 .000|.000 r812|.000 .000|.000 .000|.000"},
        {"Delete clears the cursor's note with instrument and octave",
         [](BlockKeys& t) {
             t.MoveTo(2, 1);
             t.PressAndUpdate(KeyCode::kDelete);
         },
         "q812|.000 .800|.000 e812|.000 r812|.000 .000|.000 .000|.000"},
        {"Delete in a volume column clears the volume",
         [](BlockKeys& t) {
             t.MoveTo(3, 2);
             t.PressAndUpdate(KeyCode::kDelete);
         },
         "q812|.000 w812|.000 e012|.000 r812|.000 .000|.000 .000|.000"},
        {"transpose the block a semitone up",
         [](BlockKeys& t) {
             t.Shift(KeyCode::kEnd);
             t.Ctrl(KeyCode::kUp);
         },
         "2812|.000 3812|.000 r812|.000 5812|.000 .000|.000 .000|.000"},
        {"transpose the cursor's note an octave down",
         [](BlockKeys& t) {
             t.MoveTo(3, 1);
             t.Chord({KeyCode::kControl, KeyCode::kShift}, KeyCode::kDown);
         },
         "q812|.000 w812|.000 c812|.000 r812|.000 .000|.000 .000|.000"},
        {"insert a row in channel 1",
         [](BlockKeys& t) {
             t.MoveTo(2, 1);
             t.Ctrl(KeyCode::kInsert);
         },
         "q812|.000 .000|.000 w812|.000 e812|.000 r812|.000 .000|.000"},
        {"delete a row in channel 1",
         [](BlockKeys& t) {
             t.MoveTo(2, 2);
             t.Ctrl(KeyCode::kDelete);
         },
         "q812|.000 e812|.000 r812|.000 .000|.000 .000|.000 .000|.000"},
        {"insert a row in all channels",
         [](BlockKeys& t) {
             t.MoveTo(1, 3);
             t.Chord({KeyCode::kControl, KeyCode::kShift}, KeyCode::kInsert);
         },
         ".000|.000 q812|.000 w812|.000 e812|.000 r812|.000 .000|.000"},
        {"Escape drops the mark: the copy is the cursor cell alone",
         [](BlockKeys& t) {
             t.Shift(KeyCode::kDown);
             t.PressAndUpdate(KeyCode::kEscape);
             t.Ctrl(KeyCode::kC);
             t.MoveTo(5, 1);
             t.Ctrl(KeyCode::kV);
         },
         "q812|.000 w812|.000 e812|.000 r812|.000 w012|.000 .000|.000"},
    };
    for (const Case& c : cases) {
        RestartApp();
        WriteMelody();
        c.keys(*this);
        EXPECT_EQ(Rows(), c.rows) << c.name;
    }
}

// In a note column only the piano keys and the five commands write; every other printable character and
// Delete's character leave the pattern and the cursor alone.
TEST_F(BlockKeys, KeysThatAreNoNotesWriteNothing) {
    const std::u16string_view written = u"ysxdcvgbhnjmq2w3er5t6z7ui9o0p.+#-<";
    EnterEditing();
    TrackColumns empty;
    FillEmptyColumns(empty);
    for (int ch = 0x20; ch <= 0x7F; ++ch) {
        FillEmptyColumns(song().columns);
        MoveTo(3, 1);
        TypeCode(ch);
        const bool note = written.find(static_cast<char16_t>(ch)) != std::u16string_view::npos;
        EXPECT_EQ(!(song().columns == empty), note && ch != '.') << "character " << ch;
        EXPECT_EQ(editor().cursorLine, note ? 4 : 3) << "character " << ch;
    }
    FillEmptyColumns(song().columns);
    SetCell(ColumnKind::Note, 1, 2, u'q');
    MoveTo(3, 1);
    PressAndUpdate(KeyCode::kDelete);
    EXPECT_TRUE(song().columns == empty) << "Delete clears the cell and writes no \"???\"";
}

// Shift with the cursor keys marks from where the cursor was; the mark stops at the grid's sides; a plain
// move, Escape or another song position drops it.
TEST_F(BlockKeys, ShiftMarksAndAPlainMoveDropsTheMark) {
    MoveTo(5, 3);
    Shift(KeyCode::kDown);
    Shift(KeyCode::kDown);
    Shift(KeyCode::kRight);
    ASSERT_TRUE(editor().marked);
    EXPECT_EQ(MarkedBlock(editor()), (Block{5, 7, 3, 4}));
    Shift(KeyCode::kHome);
    EXPECT_EQ(MarkedBlock(editor()), (Block{1, 5, 3, 4}));
    for (int i = 0; i < 10; ++i) Shift(KeyCode::kLeft);
    EXPECT_EQ(MarkedBlock(editor()), (Block{1, 5, 1, 3}));
    Shift(KeyCode::kEnd);
    EXPECT_EQ(MarkedBlock(editor()), (Block{5, 32, 1, 3}));

    for (int key : {KeyCode::kDown, KeyCode::kEscape, KeyCode::kPageDown, KeyCode::kTab, KeyCode::kHome}) {
        Shift(KeyCode::kUp);
        ASSERT_TRUE(editor().marked) << key;
        PressAndUpdate(key);
        EXPECT_FALSE(editor().marked) << key;
    }
}

// A click on a grid cell puts the cursor there; a drag marks the same block as Shift and the keys; the wheel
// moves the cursor a line per notch, wrapping round the pattern.
TEST_F(BlockKeys, MouseClicksDragsAndScrollsTheCursor) {
    input.PointerMoved(CellX(3), LineY(4));
    input.KeyPress(KeyCode::kLeftButton);
    RunUpdate();
    EXPECT_EQ(editor().cursorLine, 4);
    EXPECT_EQ(editor().cursorColumn, 3);
    EXPECT_FALSE(editor().marked);
    input.PointerMoved(CellX(6), LineY(9));
    RunUpdate();
    input.KeyRelease(KeyCode::kLeftButton);
    RunUpdate();
    const Block dragged = MarkedBlock(editor());
    EXPECT_TRUE(editor().marked);

    RestartApp();
    MoveTo(4, 3);
    for (int i = 0; i < 5; ++i) Shift(KeyCode::kDown);
    for (int i = 0; i < 3; ++i) Shift(KeyCode::kRight);
    EXPECT_EQ(MarkedBlock(editor()), dragged);

    // The instrument cell belongs to the volume column; the row numbers to column 1; the order list to none.
    struct Case {
        float x, y;
        int line, column;
    };
    const Case cases[] = {{CellX(2) + 11, LineY(1), 1, 2}, {5, LineY(32), 32, 1}, {320, LineY(7), 32, 1}};
    for (const Case& c : cases) {
        Click(c.x, c.y);
        RunUpdate();
        EXPECT_EQ(editor().cursorLine, c.line) << c.x << "," << c.y;
        EXPECT_EQ(editor().cursorColumn, c.column) << c.x << "," << c.y;
    }

    MoveTo(2, 1);
    input.Scrolled(-3);  // towards the user: down
    RunUpdate();
    EXPECT_EQ(editor().cursorLine, 5);
    input.Scrolled(6);
    RunUpdate();
    EXPECT_EQ(editor().cursorLine, 31);
}

// Ctrl+Left/Right change the octave, Alt+Left/Right the instrument, Alt+Up/Down the edit step (shown in the
// status line), each within its range; notes and volumes then move the cursor down by the step.
TEST_F(BlockKeys, EntrySettingsChangeByOneKey) {
    for (int i = 0; i < 5; ++i) Ctrl(KeyCode::kRight);
    EXPECT_EQ(editor().editOctave, 3);
    for (int i = 0; i < 5; ++i) Ctrl(KeyCode::kLeft);
    EXPECT_EQ(editor().editOctave, 0);
    Chord({KeyCode::kAlt}, KeyCode::kRight);
    EXPECT_EQ(editor().currentInstrument, 2);
    for (int i = 0; i < 20; ++i) Chord({KeyCode::kAlt}, KeyCode::kRight);
    EXPECT_EQ(editor().currentInstrument, 15);
    for (int i = 0; i < 20; ++i) Chord({KeyCode::kAlt}, KeyCode::kLeft);
    EXPECT_EQ(editor().currentInstrument, 1);
    EXPECT_EQ(editor().cursorColumn, 1);  // none of them moved the cursor

    for (int i = 0; i < 3; ++i) Chord({KeyCode::kAlt}, KeyCode::kUp);
    EXPECT_EQ(editor().editStep, 4);
    EXPECT_EQ(transport().statusText, u"Edit Step 4");
    EXPECT_EQ(editor().cursorLine, 1);
    EnterEditing();
    Type(u"qw");
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0), u'q');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 4), u'w');
    EXPECT_EQ(editor().cursorLine, 9);
    MoveTo(30, 2);
    Type(u"7");
    EXPECT_EQ(editor().cursorLine, 2);  // wraps round the pattern
    for (int i = 0; i < 20; ++i) Chord({KeyCode::kAlt}, KeyCode::kDown);
    EXPECT_EQ(transport().statusText, u"Edit Step 0");
    Type(u"8");
    EXPECT_EQ(editor().cursorLine, 2);
    EXPECT_EQ(Cell(ColumnKind::Volume, 1, 1), u'8');
    for (int i = 0; i < 20; ++i) Chord({KeyCode::kAlt}, KeyCode::kUp);
    EXPECT_EQ(editor().editStep, 16);
}

// Shift+Tab goes to the previous channel's same column, wrapping to channel 4.
TEST_F(BlockKeys, ShiftTabGoesToThePreviousChannel) {
    const int cases[][2] = {{3, 1}, {4, 2}, {1, 7}, {2, 8}, {8, 6}};
    for (const auto& [from, to] : cases) {
        editor().cursorColumn = from;
        Shift(KeyCode::kTab);
        EXPECT_EQ(editor().cursorColumn, to) << from;
    }
}

// The keys that change the song act only in Editing; in Standby a copy still works.
TEST_F(BlockKeys, StandbyCopiesButChangesNothing) {
    WriteMelody();
    PressAndUpdate(KeyCode::kSpace);
    ASSERT_EQ(transport().mode, TransportMode::Standby);
    const std::string before = Rows();
    Shift(KeyCode::kDown);
    Ctrl(KeyCode::kC);
    MoveTo(4, 3);
    Ctrl(KeyCode::kV);
    Ctrl(KeyCode::kX);
    Ctrl(KeyCode::kUp);
    Ctrl(KeyCode::kInsert);
    PressAndUpdate(KeyCode::kDelete);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(editor().blockClipboard.lines, 2);
}

// Notes that cannot move stay, and the status line counts them.
TEST_F(BlockKeys, TranspositionCountsTheNotesThatStay) {
    EnterEditing();
    Ctrl(KeyCode::kRight);  // octave 3
    Type(u"pq");            // the top note (code 28) at octave 3, and a C above middle
    MoveTo(1, 1);
    Shift(KeyCode::kDown);
    Ctrl(KeyCode::kUp);
    EXPECT_EQ(transport().statusText, u"1 Out Of Range");
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0), u'p');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 1), u'2');
}

// Shift+F2 plays from the cursor's row, Ctrl+F2 loops the pattern of the current position; F2 still plays
// from the pattern's top.
TEST_F(BlockKeys, PlayFromTheCursorAndLoopThePattern) {
    song().songLengthRows = 64;
    song().orderList[1] = 3;
    MoveTo(9, 1);
    Shift(KeyCode::F(2));
    ASSERT_EQ(transport().mode, TransportMode::Playing);
    EXPECT_EQ(transport().playRow, 8);
    EXPECT_EQ(editor().cursorLine, 1);
    Shift(KeyCode::F(2));
    EXPECT_EQ(transport().mode, TransportMode::Standby);

    Ctrl(KeyCode::F(2));
    ASSERT_EQ(transport().mode, TransportMode::Playing);
    EXPECT_EQ(transport().playRow, 0);
    const int ticksPerPattern = song().speed * kRowsPerPattern;
    for (int i = 0; i < ticksPerPattern * 2 + 8; ++i) RunUpdate();
    EXPECT_EQ(transport().position, 0);
    EXPECT_EQ(transport().statusText, u"Looping...");
    PressAndUpdate(KeyCode::F(2));
    EXPECT_EQ(transport().mode, TransportMode::Standby);
    EXPECT_FALSE(transport().loopPattern);

    PressAndUpdate(KeyCode::F(2));
    EXPECT_EQ(transport().playRow, 0);
    for (int i = 0; i < ticksPerPattern + 8; ++i) RunUpdate();
    EXPECT_EQ(transport().position, 1);
    EXPECT_EQ(transport().statusText, u"Playing...");
}

}  // namespace
