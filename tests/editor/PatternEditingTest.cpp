/*
 * Checks what keys do to the song while editing. It covers the cells a typed character writes,
 * volume digits, the cursor column and line keys, page keys that change the order position, the
 * home, save and load buttons, and Insert and Backspace on the order list with their undo steps.
 * Cells are read and written through Cell and SetCell by column kind, channel, row and,
 * optionally, pattern. Cursor line n is row n - 1, and each channel owns two cursor columns, its
 * note column first and then its volume column. Most case loops call RestartApp so each case
 * starts from a fresh song, editor and undo history.
 */
#include <string>
#include <vector>

#include "app/core/Layout.h"
#include "app/core/UndoHistory.h"
#include "app/editor/PatternEditing.h"
#include "tests/editor/EditorFixture.h"

using PatternEditing = EditorTest;

// One typed character in Editing, on the cell at `line` of the cursor channel of `column` (pattern 0).
struct NoteEntryCase {
    const char* name;
    // Only value 1 selects the US layout; every other value keeps the DE layout.
    int layout;  // 0 "DE", 1 "US"
    int column;
    int line;
    // The volume cell is set to this before the key, to show whether a note keeps or replaces it.
    char16_t volumeBefore;
    int typed;
    // the four cells afterwards
    char16_t note, instrument, octave, volume;
    bool undoTaken;
    int lineAfter;
};

// A note or "<" writes the instrument as a hex digit, the octave, and volume 8 over a volume of 0,
// keeping any other volume. The commands ".", "+", "#" and "-" store their character with
// instrument and octave 0, keep the volume, and still advance the cursor. A refused key changes
// nothing and leaves the cursor where it was. The US layout swaps y and z and also takes the
// capitals, which the DE layout refuses.
TEST_F(PatternEditing, NoteColumnsStoreTheTypedCharacterWithInstrumentAndOctave) {
    // Instrument 12 and octave 2 throughout, so a written instrument cell reads "C" and an octave cell "2".
    const std::vector<NoteEntryCase> cases = {
        {"e on line 5 of channel 2", 0, 3, 5, u'0', 'e', u'e', u'C', u'2', u'8', true, 6},
        {"an existing volume stays", 0, 3, 5, u'5', 'e', u'e', u'C', u'2', u'5', true, 6},
        {"\".\" clears the note and carries nothing", 0, 1, 1, u'0', '.', u'.', u'0', u'0', u'0', false, 2},
        {"\"+\" slide", 0, 5, 2, u'0', '+', u'+', u'0', u'0', u'0', false, 3},
        {"\"#\" slide", 0, 5, 2, u'3', '#', u'#', u'0', u'0', u'3', false, 3},
        {"\"-\" pattern break", 0, 7, 32, u'0', '-', u'-', u'0', u'0', u'0', false, 33},
        {"\"<\" note off is a note", 0, 1, 1, u'0', '<', u'<', u'C', u'2', u'8', true, 2},
        {"DE: z is A", 0, 1, 1, u'0', 'z', u'z', u'C', u'2', u'8', true, 2},
        {"DE: y is C", 0, 1, 1, u'0', 'y', u'y', u'C', u'2', u'8', true, 2},
        {"DE: Y is ignored", 0, 1, 1, u'0', 'Y', u'.', u'0', u'0', u'0', false, 1},
        {"US: z stores y", 1, 1, 1, u'0', 'z', u'y', u'C', u'2', u'8', true, 2},
        {"US: Z stores y", 1, 1, 1, u'0', 'Z', u'y', u'C', u'2', u'8', true, 2},
        {"US: y stores z", 1, 1, 1, u'0', 'y', u'z', u'C', u'2', u'8', true, 2},
        {"US: Y stores z", 1, 1, 1, u'0', 'Y', u'z', u'C', u'2', u'8', true, 2},
        {"US: other letters unchanged", 1, 1, 1, u'0', 'q', u'q', u'C', u'2', u'8', true, 2},
        {"unmapped a ignored", 0, 1, 1, u'0', 'a', u'.', u'0', u'0', u'0', false, 1},
        {"digit 1 ignored", 0, 1, 1, u'0', '1', u'.', u'0', u'0', u'0', false, 1},
        {"tilde ignored", 0, 1, 1, u'0', '~', u'.', u'0', u'0', u'0', false, 1},
        {"Delete's 127 ignored", 0, 1, 1, u'0', 127, u'.', u'0', u'0', u'0', false, 1},
        {"upper case B ignored", 0, 1, 1, u'0', 'B', u'.', u'0', u'0', u'0', false, 1},
        {"space ignored", 0, 1, 1, u'0', ' ', u'.', u'0', u'0', u'0', false, 1},
        {"comma ignored", 0, 1, 1, u'0', ',', u'.', u'0', u'0', u'0', false, 1},
        {"equals sign (after <) ignored", 0, 1, 1, u'0', '=', u'.', u'0', u'0', u'0', false, 1},
        {"Left arrow's character ignored", 0, 1, 1, u'0', 37 + 65536, u'.', u'0', u'0', u'0', false, 1},
        {"umlaut ignored", 0, 1, 1, u'0', 0xFC, u'.', u'0', u'0', u'0', false, 1},
    };
    for (const auto& c : cases) {
        RestartApp();
        EnterEditing();
        editor().layout = c.layout == 1 ? KeyboardLayout::Us : KeyboardLayout::De;
        editor().currentInstrument = 12;
        editor().editOctave = 2;
        editor().cursorColumn = c.column;
        editor().cursorLine = c.line;
        const int channel = (c.column + 1) / 2;
        const int row = c.line - 1;
        SetCell(ColumnKind::Volume, channel, row, c.volumeBefore);
        TypeCode(c.typed);
        EXPECT_EQ(Cell(ColumnKind::Note, channel, row), c.note) << c.name;
        EXPECT_EQ(Cell(ColumnKind::Instrument, channel, row), c.instrument) << c.name;
        EXPECT_EQ(Cell(ColumnKind::Octave, channel, row), c.octave) << c.name;
        EXPECT_EQ(Cell(ColumnKind::Volume, channel, row), c.volume) << c.name;
        // A cell that changed is one undo step named after the note entry; a refused key leaves no step.
        const bool written = c.note != u'.' || c.volume != c.volumeBefore;
        // ASSERT stops the case here, so back() is never read on an empty history.
        ASSERT_EQ(undo().steps.size(), written ? 1u : 0u) << c.name;
        if (written) {
            EXPECT_EQ(undo().steps.back().action, u"Note") << c.name;
        }
        EXPECT_EQ(editor().cursorLine, c.lineAfter) << c.name;
    }
}

TEST_F(PatternEditing, NoteEntryWritesOnlyTheCursorCell) {
    EnterEditing();
    editor().currentInstrument = 12;
    editor().cursorColumn = 3;
    editor().cursorLine = 5;
    TypeCode('e');
    // The note cell written is cell patternBase + 4 of channel 2; every other cell is as it was.
    TrackColumns expected;
    FillEmptyColumns(expected);
    expected[ColumnIndex(ColumnKind::Note, 2)][4] = u'e';
    expected[ColumnIndex(ColumnKind::Volume, 2)][4] = u'8';
    expected[ColumnIndex(ColumnKind::Instrument, 2)][4] = u'C';
    expected[ColumnIndex(ColumnKind::Octave, 2)][4] = u'2';
    EXPECT_TRUE(song().columns == expected);
}

TEST_F(PatternEditing, InstrumentCellsAreHexDigits) {
    const std::vector<std::pair<int, std::u16string>> cases = {
        {0, u"0"}, {1, u"1"}, {9, u"9"}, {10, u"A"}, {11, u"B"}, {12, u"C"}, {13, u"D"}, {14, u"E"}, {15, u"F"}};
    // Each value from 0 to 15 becomes one upper-case hex digit, for example 12 becomes "C".
    for (const auto& [n, text] : cases) EXPECT_EQ(HexDigitText(n), text) << n;
}

TEST_F(PatternEditing, StandbyNoteKeysWriteNothingAndLeaveTheCursor) {
    editor().cursorLine = 4;
    // In Standby these keys only preview the note: no cell, no cursor move and no undo step.
    Type(u"q.<e");
    TrackColumns empty;
    FillEmptyColumns(empty);
    EXPECT_TRUE(song().columns == empty);
    EXPECT_EQ(editor().cursorLine, 4);
    EXPECT_TRUE(undo().steps.empty());
}

// One typed character in a volume column.
struct VolumeCase {
    TransportMode mode;
    int typed;
    char16_t volume;
    int lineAfter;
};

TEST_F(PatternEditing, VolumeColumnsTakeLowerCaseHexDigitsAsUpperCase) {
    // Only 0-9 and lower-case a-f are taken, and they are stored upper case; Standby refuses every
    // key. Typing "0" over "0" advances the cursor, but the expected step count rests on the cell
    // not being "0", so it leaves no undo step.
    const std::vector<VolumeCase> cases = {
        {TransportMode::Editing, 'a', u'A', 2}, {TransportMode::Editing, 'f', u'F', 2},
        {TransportMode::Editing, '0', u'0', 2}, {TransportMode::Editing, '9', u'9', 2},
        {TransportMode::Editing, 'A', u'0', 1}, {TransportMode::Editing, 'g', u'0', 1},
        {TransportMode::Editing, '.', u'0', 1}, {TransportMode::Editing, 127, u'0', 1},
        {TransportMode::Standby, 'a', u'0', 1}, {TransportMode::Standby, '7', u'0', 1},
    };
    for (const auto& c : cases) {
        RestartApp();
        if (c.mode == TransportMode::Editing) EnterEditing();
        editor().cursorColumn = 4;  // channel 2's volumes
        TypeCode(c.typed);
        const auto name = std::to_string(c.typed) + (c.mode == TransportMode::Editing ? " editing" : " standby");
        EXPECT_EQ(Cell(ColumnKind::Volume, 2, 0), c.volume) << name;
        EXPECT_EQ(editor().cursorLine, c.lineAfter) << name;
        EXPECT_EQ(Cell(ColumnKind::Note, 2, 0), u'.') << name;
        EXPECT_EQ(undo().steps.size(), c.volume != u'0' ? 1u : 0u) << name;
        // Volume entry never starts a preview.
        EXPECT_TRUE(audio.CallsOf("play").empty()) << name;
    }
}

TEST_F(PatternEditing, EntryOnLine32LeavesTheCursorOnLine33ForOnePass) {
    EnterEditing();
    editor().cursorLine = 32;
    TypeCode('q');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 31), u'q');
    EXPECT_EQ(editor().cursorLine, 33);
    RunUpdate();
    EXPECT_EQ(editor().cursorLine, 1);
}

TEST_F(PatternEditing, NotesGoIntoThePatternOfTheCurrentPosition) {
    song().orderList[2] = 7;
    transport().position = 2;
    EnterEditing();
    editor().cursorLine = 3;
    TypeCode('w');
    // The fourth argument names the pattern: position 2 plays pattern 7, and pattern 0 stays
    // empty.
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 2, 7), u'w');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 2, 0), u'.');
}

// --- Cursor keys ---

using CursorKeys = EditorTest;

struct ColumnCase {
    int start;
    // All of the case's keys are taken in order within one Update.
    std::vector<int> keys;  // all hit in one Update
    int column;
};

TEST_F(CursorKeys, TabRightAndLeftMoveTheColumnAndWrap) {
    // Tab adds 2 and Right or Left add or take 1. Anything past column 8 goes to 1, and Left from
    // 1 goes to 8. For example, Tab from 2 reaches 4 and Left then gives 3; Tab from 6 reaches 8
    // and Right then wraps to 1.
    const std::vector<ColumnCase> cases = {
        {1, {KeyCode::kTab}, 3},
        {7, {KeyCode::kTab}, 1},
        {8, {KeyCode::kTab}, 1},
        {1, {KeyCode::kLeft}, 8},
        {8, {KeyCode::kRight}, 1},
        {4, {KeyCode::kRight}, 5},
        {4, {KeyCode::kLeft}, 3},
        {6, {KeyCode::kTab, KeyCode::kRight}, 1},
        {2, {KeyCode::kTab, KeyCode::kLeft}, 3},
    };
    for (const auto& c : cases) {
        RestartApp();
        editor().cursorColumn = c.start;
        for (int key : c.keys) Press(key);
        RunUpdate();
        EXPECT_EQ(editor().cursorColumn, c.column) << "from " << c.start << " with " << c.keys.size() << " keys";
    }
}

TEST_F(CursorKeys, ColumnKeysSilenceEveryChannel) {
    for (int key : {KeyCode::kTab, KeyCode::kLeft, KeyCode::kRight}) {
        audio.calls.clear();
        // Every channel is marked playing first, so a stop from the key shows as state 0.
        audio.state.fill(1);
        PressAndUpdate(key);
        for (int channel = 1; channel <= 8; ++channel) EXPECT_EQ(audio.state[channel], 0) << key << " " << channel;
    }
}

TEST_F(CursorKeys, HeldArrowMovesOnPressThenEveryPassFromThe13th) {
    struct HeldCase {
        int key;
        int start;
        std::vector<int> lines;  // cursor line after each held pass
    };
    // The press moves the cursor once on pass 1, the line then holds for passes 2 to 12, and from
    // pass 13 it moves every pass. Up from 1 wraps to 32, and Down from 32 wraps to 1.
    const std::vector<HeldCase> cases = {
        {KeyCode::kUp, 10, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 8, 7, 6}},
        {KeyCode::kDown, 10, {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 12, 13, 14}},
        {KeyCode::kUp, 1, {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 31, 30}},
        {KeyCode::kDown, 32, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
    };
    for (const auto& c : cases) {
        RestartApp();
        editor().cursorLine = c.start;
        input.KeyPress(c.key);
        input.TypedChar(c.key + 65536);
        for (size_t pass = 0; pass < c.lines.size(); ++pass) {
            RunUpdate();
            EXPECT_EQ(editor().cursorLine, c.lines[pass]) << c.key << " from " << c.start << ", pass " << pass + 1;
        }
        // Released, the counter starts again: a new press moves once and then waits 12 passes.
        input.KeyRelease(c.key);
        RunUpdate();
        const int released = editor().cursorLine;
        input.KeyPress(c.key);
        RunUpdate();
        const int step = c.key == KeyCode::kUp ? -1 : 1;
        // The wrap into 1..32 is computed as (released + step + 31) % 32 + 1. For example,
        // released 1 with Up gives (1 - 1 + 31) % 32 + 1 = 32, and released 32 with Down gives 64
        // % 32 + 1 = 1.
        EXPECT_EQ(editor().cursorLine, (released + step + 31) % 32 + 1) << c.key;
        for (int pass = 2; pass <= 12; ++pass) RunUpdate();
        EXPECT_EQ(editor().cursorLine, (released + step + 31) % 32 + 1) << c.key;
        input.KeyRelease(c.key);
    }
}

TEST_F(CursorKeys, PageKeysChangeThePositionAndShowItsPatternAtOnce) {
    // The whole list is zeroed first, so every position not set here plays pattern 0.
    song().orderList = {};
    song().orderList[3] = 2;
    song().orderList[4] = 9;
    song().orderList[255] = 5;
    struct PageCase {
        int start;
        int key;
        int position;
        int patternBase;
    };
    // patternBase is the pattern number times 32: position 4 plays pattern 9, giving 288. PageUp
    // at position 0 and PageDown at 255 keep the position.
    const std::vector<PageCase> cases = {
        {0, KeyCode::kPageUp, 0, 0},
        {3, KeyCode::kPageDown, 4, 9 * 32},
        {4, KeyCode::kPageUp, 3, 2 * 32},
        {254, KeyCode::kPageDown, 255, 5 * 32},
        {255, KeyCode::kPageDown, 255, 5 * 32},  // the last position stays
    };
    for (const auto& c : cases) {
        transport().position = c.start;
        EnterEditing();
        transport().playRow = 0;
        // A note typed right after the key, in the same Update, already goes into the new pattern.
        editor().cursorLine = 1;
        Press(c.key);
        input.TypedChar('m');
        RunUpdate();
        EXPECT_EQ(transport().position, c.position) << c.start;
        EXPECT_EQ(transport().patternBase, c.patternBase) << c.start;
        EXPECT_EQ(song().columns[0][c.patternBase], u'm') << c.start;
        EXPECT_EQ(transport().playRow, 0);
        // The typed note is cleared so that the next case, which can land on the same pattern 5,
        // starts from an empty cell.
        song().columns[0][c.patternBase] = u'.';
        PressAndUpdate(KeyCode::kSpace);
    }
}

TEST_F(CursorKeys, HomeButtonGoesToPositionZeroWithoutChangingTheMode) {
    EnterEditing();
    transport().position = 6;
    // Only the position and play row go back to 0; the transport mode is left as it was.
    Click(580, 326);  // the "home" word of "play home"
    RunUpdate();
    EXPECT_EQ(transport().position, 0);
    EXPECT_EQ(transport().playRow, 0);
    EXPECT_EQ(transport().mode, TransportMode::Editing);
}

TEST_F(CursorKeys, SaveAndLoadShowTheStatusOfTheCommand) {
    struct CommandCase {
        const char* name;
        int key;  // 0: click instead
        Point click;
        std::u16string status;
    };
    // The dialogs cancel every question, so a load reads nothing; the song name is empty, so a save asks for
    // one.
    const std::vector<CommandCase> cases = {
        {"F11", KeyCode::F(11), {}, u"Enter a Name..."},
        {"save button", 0, {450, 450}, u"Enter a Name..."},
        {"F12", KeyCode::F(12), {}, u"Loading Failed!"},
        {"load button", 0, {400, 450}, u"Loading Failed!"},
    };
    for (const auto& c : cases) {
        RestartApp();
        transport().position = 4;
        if (c.key != 0) {
            Press(c.key);
        } else {
            Click(static_cast<float>(c.click.x), static_cast<float>(c.click.y));
        }
        RunUpdate();
        EXPECT_EQ(transport().statusText, c.status) << c.name;
        const bool load = c.status == u"Loading Failed!";
        // A failed load resets the position to 0, while the save prompt keeps position 4.
        EXPECT_EQ(transport().position, load ? 0 : 4) << c.name;
    }
}

// --- Order list keys ---

using OrderListKeys = EditorTest;

TEST_F(OrderListKeys, InsertAddsAZeroEntryAndBackspaceRemovesTheEntry) {
    song().orderList = {};
    // Insert at position 2 shifts 7 and 8 right and puts 0 in its place. Backspace at position 1
    // then removes the 6 and shifts the rest left.
    for (int i = 0; i < 4; ++i) song().orderList[i] = 5 + i;  // 5, 6, 7, 8, 0, …
    transport().position = 2;
    PressAndUpdate(KeyCode::kInsert);
    EXPECT_EQ(std::vector<int>(song().orderList.begin(), song().orderList.begin() + 6),
              (std::vector<int>{5, 6, 0, 7, 8, 0}));
    transport().position = 1;
    PressAndUpdate(KeyCode::kBackspace);
    EXPECT_EQ(std::vector<int>(song().orderList.begin(), song().orderList.begin() + 5),
              (std::vector<int>{5, 0, 7, 8, 0}));
}

TEST_F(OrderListKeys, TheLastEntryDropsOffOnInsertAndBecomesZeroOnBackspace) {
    struct EndCase {
        int position;
        int key;
        int entry254, entry255;
    };
    // The list holds positions 0 to 255. Insert pushes the last entry out, Backspace fills the end
    // with 0, and at position 255 either key leaves only a 0 there.
    const std::vector<EndCase> cases = {
        {0, KeyCode::kInsert, 3, 4},     // 253, 254 move to 254, 255; the old 255 (9) is dropped
        {0, KeyCode::kBackspace, 9, 0},  // 255 moves to 254, 255 becomes 0
        {255, KeyCode::kInsert, 4, 0},   // inserting at the last position only zeroes it
        {255, KeyCode::kBackspace, 4, 0},
    };
    for (const auto& c : cases) {
        song().orderList = {};
        song().orderList[253] = 3;
        song().orderList[254] = 4;
        song().orderList[255] = 9;
        transport().position = c.position;
        PressAndUpdate(c.key);
        EXPECT_EQ(song().orderList[254], c.entry254) << c.position << " " << c.key;
        EXPECT_EQ(song().orderList[255], c.entry255) << c.position << " " << c.key;
    }
}

TEST_F(OrderListKeys, OrderKeysAreOffWhileATextEntryIsActive) {
    const std::vector<std::pair<const char*, Point>> boxes = {{"song name", {100, 450}}, {"instrument", {400, 130}}};
    for (const auto& [name, box] : boxes) {
        RestartApp();
        song().orderList[0] = 5;
        song().orderList[1] = 6;
        Click(static_cast<float>(box.x), static_cast<float>(box.y));
        RunUpdate();
        // The name is given text so that Backspace has a character to take in the entry box.
        editor().songName = u"ab";
        PressAndUpdate(KeyCode::kInsert);
        PressAndUpdate(KeyCode::kBackspace);
        EXPECT_EQ(song().orderList[0], 5) << name;
        EXPECT_EQ(song().orderList[1], 6) << name;
        // The other editing keys keep working.
        PressAndUpdate(KeyCode::kTab);
        PressAndUpdate(KeyCode::kPageDown);
        PressAndUpdate(KeyCode::kDown);
        EXPECT_EQ(editor().cursorColumn, 3) << name;
        EXPECT_EQ(transport().position, 1) << name;
        EXPECT_EQ(editor().cursorLine, 2) << name;
    }
}

// An order entry inserted or deleted is a step of its own: undo brings back the list as it was.
TEST_F(OrderListKeys, InsertAndBackspaceAreUndoneOneByOne) {
    song().orderList[0] = 5;
    // The first undo step records this list, so a later undo can return to it.
    CommitUndo(undo(), song(), {});
    PressAndUpdate(KeyCode::kInsert);
    EXPECT_EQ(song().orderList[0], 0);
    EXPECT_EQ(song().orderList[1], 5);
    // At position 0 the first Backspace removes the inserted 0, leaving 5, 0; the second removes
    // the 5, leaving 0, 0.
    PressAndUpdate(KeyCode::kBackspace);
    PressAndUpdate(KeyCode::kBackspace);
    EXPECT_EQ(song().orderList[0], 0);
    EXPECT_EQ(song().orderList[1], 0);
    // Control stays held through the following Updates, so each Z is an undo.
    input.KeyPress(KeyCode::kControl);
    PressAndUpdate(KeyCode::kZ);
    EXPECT_EQ(transport().statusText, u"Undo Order");
    EXPECT_EQ(song().orderList[0], 5);
    PressAndUpdate(KeyCode::kZ);
    // These two undos give back the first Backspace (0, 5) and then the Insert (5, 0).
    PressAndUpdate(KeyCode::kZ);
    EXPECT_EQ(song().orderList[0], 5);
    EXPECT_EQ(song().orderList[1], 0);
    PressAndUpdate(KeyCode::kZ);  // the fixture's own entry was the first step
    EXPECT_EQ(song().orderList[0], 0);
    PressAndUpdate(KeyCode::kZ);
    EXPECT_EQ(transport().statusText, u"No Undo Left...");
    input.KeyRelease(KeyCode::kControl);
}
