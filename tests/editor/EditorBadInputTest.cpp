#include <string>
#include <vector>

#include "app/core/EditorState.h"
#include "app/core/UndoHistory.h"
#include "app/editor/PatternEditing.h"
#include "app/editor/TextEntry.h"
#include "tests/editor/EditorFixture.h"

using EditorBadInput = EditorTest;

namespace {

// Characters nothing in a pattern accepts: controls, space, upper case, Latin-1, the editing keys'
// characters with the 65536 bit, code points beyond 16 bits, lone surrogates, negative and huge codes.
const std::vector<int> kRefusedCodes = {
    1,    8,      9,      13,      27,           31,           ' ',     '!',      '"', '\'',   ',',
    '=',  '>',    '@',    'A',     'Y',          'Z',          '[',     '\\',     '`', 0x80,   0xDC,
    0xFC, 0xD800, 0xFFFF, 0x10000, 0x10000 + 37, 0x10000 + 45, 0x1F3B5, 0x10FFFF, -1,  -65536, 0x7FFFFFFF};

bool IsTextOnly(const std::u16string& text) {
    for (char16_t ch : text) {
        if (!IsTextChar(ch)) return false;
    }
    return true;
}

}  // namespace

TEST_F(EditorBadInput, RefusedCharactersChangeNoCellInAnyColumnOrMode) {
    for (bool editing : {false, true}) {
        RestartApp();
        if (editing) EnterEditing();
        for (int column = 1; column <= 8; ++column) {
            editor().cursorColumn = column;
            for (int code : kRefusedCodes) TypeCode(code);
        }
        TrackColumns empty;
        FillEmptyColumns(empty);
        EXPECT_TRUE(song().columns == empty) << editing;
        EXPECT_EQ(editor().cursorLine, 1) << editing;
        EXPECT_TRUE(undo().steps.empty()) << editing;
    }
}

TEST_F(EditorBadInput, EveryCharacterCodeLeavesTheEditorConsistent) {
    // Every 16-bit code and a spread of larger ones, in every column, Editing: cells only ever hold what a
    // column accepts, and the cursor stays on the grid.
    EnterEditing();
    std::vector<int> codes;
    for (int code = 0; code <= 0xFFFF; code += 1) codes.push_back(code);
    for (int code = 0x10000; code <= 0x10FFFF; code += 0x1111) codes.push_back(code);
    int column = 1;
    for (int code : codes) {
        input.TypedChar(code);
        RunUpdate();
        if (code % 97 == 0) {
            column = column % 8 + 1;
            editor().cursorColumn = column;
        }
        ASSERT_GE(editor().cursorLine, 1);
        ASSERT_LE(editor().cursorLine, 33);
    }
    for (int channel = 1; channel <= 4; ++channel) {
        for (int cell = 0; cell < kCellsPerColumn; ++cell) {
            const char16_t note = Column(song(), ColumnKind::Note, channel)[cell];
            const char16_t volume = Column(song(), ColumnKind::Volume, channel)[cell];
            ASSERT_TRUE(note == u'.' || IsNoteEntryChar(note)) << channel << " " << cell;
            ASSERT_TRUE((volume >= u'0' && volume <= u'9') || (volume >= u'A' && volume <= u'F'));
        }
    }
}

TEST_F(EditorBadInput, AFloodOfKeysInOneUpdateIsHandledWholeAndStaysInBounds) {
    EnterEditing();
    editor().cursorLine = 10;
    // 32 queued characters, then 40 presses of each editing key, before one Update: every character is a
    // note on a row of its own (from line 10 on, round the pattern) and every PageDown moves on a position.
    for (int i = 0; i < 32; ++i) input.TypedChar('q');
    for (int i = 0; i < 40; ++i) {
        for (int key : {KeyCode::kTab, KeyCode::kDown, KeyCode::kPageDown, KeyCode::kInsert}) Press(key);
    }
    RunUpdate();
    EXPECT_GE(editor().cursorColumn, 1);
    EXPECT_LE(editor().cursorColumn, 8);
    EXPECT_GE(editor().cursorLine, 1);
    EXPECT_LE(editor().cursorLine, 33);
    EXPECT_EQ(transport().position, 40);
    int written = 0;
    for (int row = 0; row < kRowsPerPattern; ++row) written += Cell(ColumnKind::Note, 1, row) == u'q' ? 1 : 0;
    EXPECT_EQ(written, 32);
}

TEST_F(EditorBadInput, OutOfRangeOrderEntriesFromALoadedSongWriteNothing) {
    // Until the spinner clamps the entry at the end of the Update, the pattern lies outside the columns.
    struct EntryCase {
        int entry;
        std::vector<int> keys;  // hit in the same Update as the typed character
        int typed;
        int column;
    };
    const std::vector<EntryCase> cases = {
        {256, {}, 'q', 1},      {300, {}, 'e', 3},
        {100000, {}, '5', 2},   {-1, {}, 'q', 1},
        {-5, {}, 'a', 4},       {400, {KeyCode::F(10)}, 0, 1},
        {0xFFFFFF, {}, 'q', 1}, {256, {KeyCode::F(9)}, 0, 1},
    };
    for (const auto& c : cases) {
        RestartApp();
        EnterEditing();
        // A clipboard holding a track, so a paste would write if it were let through.
        SetCell(ColumnKind::Note, 1, 0, u'w');
        PressAndUpdate(KeyCode::F(9));
        SetCell(ColumnKind::Note, 1, 0, u'.');
        const TrackClipboard clipboard = editor().clipboard;

        song().orderList[0] = c.entry;
        editor().cursorColumn = c.column;
        CommitUndo(undo(), song(), {});  // the fixture's own writes, so only the Update's edits could add a step
        const size_t steps = undo().steps.size();
        if (c.typed != 0) input.TypedChar(c.typed);
        for (int key : c.keys) Press(key);
        RunUpdate();
        TrackColumns empty;
        FillEmptyColumns(empty);
        EXPECT_TRUE(song().columns == empty) << c.entry;
        EXPECT_EQ(undo().steps.size(), steps) << c.entry;
        EXPECT_EQ(editor().cursorLine, 1) << c.entry;  // a refused entry leaves the cursor
        EXPECT_EQ(editor().clipboard.clipNote, clipboard.clipNote) << c.entry;
        EXPECT_GE(song().orderList[0], 0) << c.entry;  // clamped by the spinner afterwards
        EXPECT_LE(song().orderList[0], 255) << c.entry;
    }
}

// The spinner brings the entry of the new position into range before the next key of the same Update is
// handled: the note typed after PageDown lands in pattern 255, never outside the columns.
TEST_F(EditorBadInput, OutOfRangeEntryAtAPagedPositionIsClampedBeforeTheNextKey) {
    song().orderList[1] = 999;
    EnterEditing();
    Press(KeyCode::kPageDown);
    input.TypedChar('q');
    RunUpdate();
    EXPECT_EQ(transport().position, 1);
    EXPECT_EQ(song().orderList[1], 255);
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0, 255), u'q');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0, 0), u'.');
}

TEST_F(EditorBadInput, TextEntriesTypedFarPastTheirLimitsStayWithinThem) {
    // The song name's box, then the instrument name's alone; each gets bursts of 32 characters walking
    // through codes 0..0x11F.
    auto typeBursts = [&] {
        for (int i = 0; i < 400; ++i) {
            for (int j = 0; j < 32; ++j) input.TypedChar((i * 5 + j) % 0x120);
            RunUpdate();
        }
    };
    Click(100, 450);
    RunUpdate();
    typeBursts();
    PressAndUpdate(KeyCode::kEnter);
    Click(400, 130);
    RunUpdate();
    typeBursts();
    EXPECT_EQ(editor().songName.size(), static_cast<size_t>(kSongNameMax));
    EXPECT_EQ(song().instrumentNames[1].size(), static_cast<size_t>(kInstrumentNameLength));
    EXPECT_TRUE(IsTextOnly(editor().songName));
    EXPECT_TRUE(IsTextOnly(song().instrumentNames[1]));
    TrackColumns empty;
    FillEmptyColumns(empty);
    EXPECT_TRUE(song().columns == empty);
}
