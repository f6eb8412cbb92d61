#include <algorithm>
#include <vector>

#include "app/core/EditorState.h"
#include "app/core/Layout.h"
#include "app/core/UndoHistory.h"
#include "tests/editor/EditorFixture.h"

class TrackClipboardTest : public EditorTest {
protected:
    // Channel 1 of pattern 0: a few rows with every column set, the first and last row included. The octave
    // "9" and the volume "F" are beyond what the editor writes, as a loaded song may hold them.
    void FillChannel1() {
        const struct {
            int row;
            char16_t note, volume, instrument, octave;
        } rows[] = {{0, u'q', u'8', u'1', u'2'}, {5, u'<', u'F', u'C', u'9'}, {31, u'-', u'0', u'0', u'0'}};
        for (const auto& r : rows) {
            SetCell(ColumnKind::Note, 1, r.row, r.note);
            SetCell(ColumnKind::Volume, 1, r.row, r.volume);
            SetCell(ColumnKind::Instrument, 1, r.row, r.instrument);
            SetCell(ColumnKind::Octave, 1, r.row, r.octave);
        }
    }
    // True when rows 0..31 of `channel` in `pattern` hold exactly channel 1's rows of pattern 0.
    bool HoldsChannel1Track(int channel, int pattern) {
        for (ColumnKind kind : {ColumnKind::Note, ColumnKind::Volume, ColumnKind::Instrument, ColumnKind::Octave}) {
            for (int row = 0; row < 32; ++row) {
                if (Cell(kind, channel, row, pattern) != Cell(kind, 1, row, 0)) return false;
            }
        }
        return true;
    }
    static TrackColumns EmptyColumns() {
        TrackColumns empty;
        FillEmptyColumns(empty);
        return empty;
    }
};

TEST_F(TrackClipboardTest, PasteOnAnotherChannelAndPositionCopiesAllFourColumns) {
    FillChannel1();
    song().orderList[1] = 5;
    PressAndUpdate(KeyCode::F(9));  // copy channel 1 at position 0
    editor().cursorColumn = 6;      // channel 3's volume column
    PressAndUpdate(KeyCode::kPageDown);
    PressAndUpdate(KeyCode::F(10));
    EXPECT_TRUE(HoldsChannel1Track(3, 5));
    // Nothing else changed: the neighbouring patterns and the other channels are still empty.
    EXPECT_EQ(Cell(ColumnKind::Note, 3, 0, 6), u'.');
    EXPECT_EQ(Cell(ColumnKind::Note, 3, 31, 4), u'.');
    EXPECT_EQ(Cell(ColumnKind::Note, 2, 0, 5), u'.');
    EXPECT_EQ(Cell(ColumnKind::Note, 3, 0, 0), u'.');
    // The paste is one undo step of its own: undo empties the pasted track and keeps what came before it.
    input.KeyPress(KeyCode::kControl);
    PressAndUpdate(KeyCode::kZ);
    input.KeyRelease(KeyCode::kControl);
    EXPECT_EQ(transport().statusText, u"Undo Paste");
    EXPECT_EQ(Cell(ColumnKind::Note, 3, 0, 5), u'.');
    EXPECT_FALSE(HoldsChannel1Track(3, 5));
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0), u'q');  // the copied track, written before, stays
    EXPECT_EQ(transport().position, 1);             // the view stays where the paste was
    EXPECT_EQ(editor().cursorColumn, 6);
}

TEST_F(TrackClipboardTest, ButtonsCopyAndPasteLikeTheirKeys) {
    // Either word of "copytrack" and of "pastetrck".
    const std::vector<std::pair<Point, Point>> buttons = {{{520, 365}, {520, 385}}, {{580, 365}, {580, 385}}};
    for (const auto& [copy, paste] : buttons) {
        RestartApp();
        FillChannel1();
        Click(static_cast<float>(copy.x), static_cast<float>(copy.y));
        RunUpdate();
        editor().cursorColumn = 8;
        Click(static_cast<float>(paste.x), static_cast<float>(paste.y));
        RunUpdate();
        EXPECT_TRUE(HoldsChannel1Track(4, 0)) << copy.x;
    }
}

TEST_F(TrackClipboardTest, NoteAndVolumeColumnOfAChannelCopyTheSameTrack) {
    SetCell(ColumnKind::Note, 2, 3, u'e');
    SetCell(ColumnKind::Volume, 2, 7, u'4');
    editor().cursorColumn = 4;
    PressAndUpdate(KeyCode::F(9));
    const TrackClipboard fromVolumeColumn = editor().clipboard;
    editor().cursorColumn = 3;
    PressAndUpdate(KeyCode::F(9));
    EXPECT_EQ(editor().clipboard.clipNote, fromVolumeColumn.clipNote);
    EXPECT_EQ(editor().clipboard.clipVolume, fromVolumeColumn.clipVolume);
    EXPECT_EQ(editor().clipboard.clipNote.size(), 32u);
    EXPECT_EQ(editor().clipboard.clipNote[3], u'e');
    EXPECT_EQ(editor().clipboard.clipVolume[7], u'4');
}

TEST_F(TrackClipboardTest, PastingTwiceGivesTheSameAsOnce) {
    FillChannel1();
    PressAndUpdate(KeyCode::F(9));
    editor().cursorColumn = 3;
    PressAndUpdate(KeyCode::F(10));
    const TrackColumns once = song().columns;
    PressAndUpdate(KeyCode::F(10));
    EXPECT_TRUE(song().columns == once);
    EXPECT_TRUE(HoldsChannel1Track(2, 0));
}

TEST_F(TrackClipboardTest, PasteOverwritesEveryCellOfTheTrack) {
    // An empty track copied over a full one empties it: there is no merge.
    editor().cursorColumn = 3;
    PressAndUpdate(KeyCode::F(9));
    FillChannel1();
    editor().cursorColumn = 1;
    PressAndUpdate(KeyCode::F(10));
    EXPECT_TRUE(song().columns == EmptyColumns());
}

TEST_F(TrackClipboardTest, CopyAndPasteInOnePassWriteBackTheCopy) {
    FillChannel1();
    const TrackColumns before = song().columns;
    Press(KeyCode::F(9));
    Press(KeyCode::F(10));
    RunUpdate();
    EXPECT_TRUE(song().columns == before);
    EXPECT_EQ(editor().clipboard.clipNote[0], u'q');
}

TEST_F(TrackClipboardTest, PasteBeforeAnyCopyChangesNothing) {
    FillChannel1();
    const TrackColumns before = song().columns;
    for (int column : {1, 3, 8}) {
        editor().cursorColumn = column;
        PressAndUpdate(KeyCode::F(10));
    }
    EXPECT_TRUE(song().columns == before);
}

TEST_F(TrackClipboardTest, ClipboardSurvivesUndo) {
    FillChannel1();
    PressAndUpdate(KeyCode::F(9));
    Click(580, 345);  // undo
    RunUpdate();
    editor().cursorColumn = 5;
    PressAndUpdate(KeyCode::F(10));
    EXPECT_EQ(Cell(ColumnKind::Note, 3, 0), u'q');
    EXPECT_EQ(Cell(ColumnKind::Octave, 3, 5), u'9');
}

// --- Undo capture ---

class UndoCapture : public TrackClipboardTest {
protected:
    void Undo() {
        Click(580, 345);
        RunUpdate();
    }
    // Pattern 0 as text: its 32 rows of every column, column after column.
    String PatternText() {
        String text;
        for (const TrackColumn& column : song().columns) text.append(column.begin(), column.begin() + 32);
        return text;
    }
};

TEST_F(UndoCapture, EachUndoRemovesTheLatestNote) {
    EnterEditing();
    Type(u"qwe");  // lines 1, 2, 3 of channel 1
    Undo();
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0), u'q');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 1), u'w');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 2), u'.');
    EXPECT_EQ(Cell(ColumnKind::Volume, 1, 2), u'0');
    EXPECT_EQ(Cell(ColumnKind::Instrument, 1, 2), u'0');
    EXPECT_EQ(Cell(ColumnKind::Octave, 1, 2), u'0');
    Undo();
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0), u'q');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 1), u'.');
    Undo();
    Undo();  // the start state stays
    EXPECT_TRUE(song().columns == EmptyColumns());
}
