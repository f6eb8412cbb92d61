// Block copy, cut, clear, paste and transposition, and row insert and delete, on one pattern of a song.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor/BlockEditing.h"

namespace {

// RowOf writes the kinds in this order, while WriteRow reads each at the offset of its enum value,
// so a row reads back as written only while those values are 0 to 3 in this order.
constexpr ColumnKind kKinds[] = {ColumnKind::Note, ColumnKind::Volume, ColumnKind::Instrument, ColumnKind::Octave};

// One row of a pattern as text: four channels of four characters, note, volume, instrument and octave, e.g.
// "q812 .000 .000 .000" is note "q" with volume 8, instrument 1 and octave 2 in channel 1.
struct RowText {
    int row;
    // At least the 19 characters of kEmptyRow's layout, which WriteRow indexes without checking
    // the length.
    const char* cells;
};
using PatternText = std::vector<RowText>;

constexpr std::string_view kEmptyRow = ".000 .000 .000 .000";
// What the patterns beside the edited one hold, so a write or read across the pattern's edge shows.
constexpr std::string_view kNeighbourRow = "t935 t935 t935 t935";

// Channel c's cells start at character 5 × (c − 1), skipping the spaces; e.g. channel 3's volume,
// kind offset 1, is character 11.
void WriteRow(Song& song, int pattern, int row, std::string_view text) {
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        for (ColumnKind kind : kKinds) {
            const char cell = text[5 * (channel - 1) + static_cast<int>(kind)];
            // Every kind's cell of this row is overwritten, so a row written twice keeps only the
            // later text.
            Column(song, kind, channel)[CellIndex(pattern, row)] = static_cast<char16_t>(cell);
        }
    }
}

// The inverse of WriteRow: 19 characters with a single space between channels.
std::string RowOf(const Song& song, int pattern, int row) {
    std::string text;
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (channel > 1) text += ' ';
        for (ColumnKind kind : kKinds) text += static_cast<char>(Column(song, kind, channel)[CellIndex(pattern, row)]);
    }
    return text;
}

// The pattern's rows that are not empty, one per line, for a comparison that reads like the table.
std::string ShownRows(const Song& song, int pattern) {
    std::string shown;
    for (int row = 0; row < kRowsPerPattern; ++row) {
        const std::string text = RowOf(song, pattern, row);
        // Rows equal to kEmptyRow are left out, so only cells a case mentions or an action fills
        // show in a failure.
        if (text != kEmptyRow) shown += std::to_string(row) + ": " + text + "\n";
    }
    return shown;
}

// An empty song with `rows` in `pattern` and every row of the patterns on either side full.
std::unique_ptr<Song> SongWith(int pattern, const PatternText& rows) {
    auto song = std::make_unique<Song>();
    ResetSong(*song);
    // For pattern 0 or the last pattern one neighbour lies outside the song and is skipped, so
    // only one side is filled.
    for (int neighbour : {pattern - 1, pattern + 1}) {
        if (neighbour < 0 || neighbour >= kPatternCount) continue;
        for (int row = 0; row < kRowsPerPattern; ++row) WriteRow(*song, neighbour, row, kNeighbourRow);
    }
    // Written after the neighbours and only into `pattern`; a later entry for the same row
    // replaces an earlier one.
    for (const RowText& r : rows) WriteRow(*song, pattern, r.row, r.cells);
    return song;
}

enum class Action { CopyPaste, CutPaste, Clear, Transpose, InsertRow, DeleteRow };

// A pattern before, an action, the pattern after. `mark` is the block copied, cut, cleared or transposed;
// (line, column) is the paste cursor, `line` also the row inserted or deleted.
struct BlockCase {
    const char* name;
    PatternText before;
    Action action;
    // First line, last line, first column, last column, as BlockBetween's cases show; lines run 1
    // to 32 and columns 1 to 8, each channel a note column then a volume column, so column 5 is
    // channel 3's notes.
    Block mark{1, 1, 1, 1};
    int line = 1;
    int column = 1;
    int semitones = 0;
    // Only for InsertRow and DeleteRow; the code under test orders and clamps them to 1..4, as the
    // fourth insert case checks.
    int firstChannel = 1;
    int lastChannel = 1;
    PatternText after;
    int notesKept = 0;  // what TransposeBlock returns
};

// `base` is the cell index of the pattern's row 0; the result is TransposeBlock's count, or 0 for
// every other action, which a case's default notesKept expects.
int RunAction(Song& song, int base, const BlockCase& c) {
    switch (c.action) {
        case Action::CopyPaste:
            // CopyBlock's clipboard is complete before PasteBlock writes, so an overlapping paste
            // gets the rows as they were.
            PasteBlock(song, base, CopyBlock(song, base, c.mark), c.line, c.column);
            break;
        case Action::CutPaste: {
            const BlockClipboard clipboard = CopyBlock(song, base, c.mark);
            // Cleared after copying and before pasting, so the clipboard holds the old cells and a
            // paste overlapping the block is not erased again.
            ClearBlock(song, base, c.mark);
            PasteBlock(song, base, clipboard, c.line, c.column);
            break;
        }
        case Action::Clear:
            ClearBlock(song, base, c.mark);
            break;
        case Action::Transpose:
            return TransposeBlock(song, base, c.mark, c.semitones);
        case Action::InsertRow:
            InsertRow(song, base, c.line, c.firstChannel, c.lastChannel);
            break;
        case Action::DeleteRow:
            DeleteRow(song, base, c.line, c.firstChannel, c.lastChannel);
            break;
    }
    return 0;
}

// Each case runs on the first, a middle and the last pattern: the pattern must come out as `after`, and every
// other cell of the song, the full patterns beside it included, as it was.
void CheckCases(const std::vector<BlockCase>& cases) {
    // Pattern 0 and the last pattern have one neighbour each, pattern 5 has two, so edges on both
    // sides get checked.
    for (int pattern : {0, 5, kPatternCount - 1}) {
        for (const BlockCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", pattern " + std::to_string(pattern));
            std::unique_ptr<Song> song = SongWith(pattern, c.before);
            const int notesKept = RunAction(*song, CellIndex(pattern, 0), c);
            // Built the same way, neighbours included, so the whole-column comparison below fails
            // on any write outside `pattern`.
            const std::unique_ptr<Song> expected = SongWith(pattern, c.after);
            // A readable row-by-row diff of the edited pattern; the comparison of all columns
            // below catches writes anywhere else.
            EXPECT_EQ(ShownRows(*song, pattern), ShownRows(*expected, pattern));
            EXPECT_TRUE(song->columns == expected->columns) << "a cell outside the pattern changed";
            EXPECT_EQ(notesKept, c.notesKept);
        }
    }
}

// Two channels with notes, a note-off and a pattern break, volumes up to F, and the last row used.
const PatternText kTwoChannels = {
    {0, "q812 e3A1 .000 .000"},
    {1, "<F00 .000 .000 .000"},
    {2, "w423 -000 .000 .000"},
    {31, "p913 .000 .000 .000"},
};

TEST(BlockEditing, CopyAndPaste) {
    CheckCases({
        {.name = "a note column with its volume goes to another channel, the source stays",
         .before = kTwoChannels,
         .action = Action::CopyPaste,
         .mark = {1, 3, 1, 2},
         .line = 5,
         .column = 5,
         .after = {{0, "q812 e3A1 .000 .000"},
                   {1, "<F00 .000 .000 .000"},
                   {2, "w423 -000 .000 .000"},
                   {4, ".000 .000 q812 .000"},
                   {5, ".000 .000 <F00 .000"},
                   {6, ".000 .000 w423 .000"},
                   {31, "p913 .000 .000 .000"}}},
        {.name = "empty copied cells overwrite",
         .before = kTwoChannels,
         .action = Action::CopyPaste,
         .mark = {4, 5, 1, 4},
         .line = 1,
         .column = 1,
         .after = {{2, "w423 -000 .000 .000"}, {31, "p913 .000 .000 .000"}}},
        {.name = "an overlapping paste writes the rows as they were copied",
         .before = kTwoChannels,
         .action = Action::CopyPaste,
         .mark = {1, 3, 1, 2},
         .line = 2,
         .column = 1,
         .after = {{0, "q812 e3A1 .000 .000"},
                   {1, "q812 .000 .000 .000"},
                   {2, "<F00 -000 .000 .000"},
                   {3, "w423 .000 .000 .000"},
                   {31, "p913 .000 .000 .000"}}},
        {.name = "rows past line 32 are cut off",
         .before = kTwoChannels,
         .action = Action::CopyPaste,
         .mark = {1, 3, 1, 1},
         .line = 31,
         .column = 3,
         .after = {{0, "q812 e3A1 .000 .000"},
                   {1, "<F00 .000 .000 .000"},
                   {2, "w423 -000 .000 .000"},
                   {30, ".000 q012 .000 .000"},
                   {31, "p913 <000 .000 .000"}}},
        {.name = "a clip starting on a volume column pasted at column 8 keeps only its first column",
         .before = kTwoChannels,
         .action = Action::CopyPaste,
         .mark = {1, 1, 2, 4},
         .line = 4,
         .column = 8,
         .after = {{0, "q812 e3A1 .000 .000"},
                   {1, "<F00 .000 .000 .000"},
                   {2, "w423 -000 .000 .000"},
                   {3, ".000 .000 .000 .800"},
                   {31, "p913 .000 .000 .000"}}},
        {.name = "a clip starting on a note column pasted at column 8 starts at column 7, cut after 8",
         .before = kTwoChannels,
         .action = Action::CopyPaste,
         .mark = {1, 1, 1, 3},
         .line = 4,
         .column = 8,
         .after = {{0, "q812 e3A1 .000 .000"},
                   {1, "<F00 .000 .000 .000"},
                   {2, "w423 -000 .000 .000"},
                   {3, ".000 .000 .000 q812"},
                   {31, "p913 .000 .000 .000"}}},
        {.name = "a note clip pasted on a volume column lands in the channel's note column",
         .before = kTwoChannels,
         .action = Action::CopyPaste,
         .mark = {1, 1, 1, 1},
         .line = 1,
         .column = 4,
         .after = {{0, "q812 q312 .000 .000"},
                   {1, "<F00 .000 .000 .000"},
                   {2, "w423 -000 .000 .000"},
                   {31, "p913 .000 .000 .000"}}},
        {.name = "a volume clip pasted on a note column lands in the channel's volume column",
         .before = kTwoChannels,
         .action = Action::CopyPaste,
         .mark = {1, 2, 2, 2},
         .line = 1,
         .column = 3,
         .after = {{0, "q812 e8A1 .000 .000"},
                   {1, "<F00 .F00 .000 .000"},
                   {2, "w423 -000 .000 .000"},
                   {31, "p913 .000 .000 .000"}}},
    });
}

TEST(BlockEditing, CutAndClear) {
    CheckCases({
        {.name = "cut empties the block and its copy pastes elsewhere",
         .before = kTwoChannels,
         .action = Action::CutPaste,
         .mark = {1, 2, 3, 4},
         .line = 10,
         .column = 7,
         .after = {{0, "q812 .000 .000 .000"},
                   {1, "<F00 .000 .000 .000"},
                   {2, "w423 -000 .000 .000"},
                   {9, ".000 .000 .000 e3A1"},
                   {31, "p913 .000 .000 .000"}}},
        {.name = "a cleared note column loses note, instrument and octave, keeps the volume",
         .before = kTwoChannels,
         .action = Action::Clear,
         .mark = {1, 3, 1, 1},
         .after = {{0, ".800 e3A1 .000 .000"},
                   {1, ".F00 .000 .000 .000"},
                   {2, ".400 -000 .000 .000"},
                   {31, "p913 .000 .000 .000"}}},
        {.name = "a cleared volume column gets volume 0 and nothing else changes",
         .before = kTwoChannels,
         .action = Action::Clear,
         .mark = {1, 32, 2, 2},
         .after = {{0, "q012 e3A1 .000 .000"},
                   {1, "<000 .000 .000 .000"},
                   {2, "w023 -000 .000 .000"},
                   {31, "p013 .000 .000 .000"}}},
        {.name = "a block beyond every edge clears the whole pattern and no more",
         .before = kTwoChannels,
         .action = Action::Clear,
         .mark = {-5, 99, 0, 12},
         .after = {}},
    });
}

// notesKept counts notes the shift left unmoved. In the second case "p512" on octave 2 crosses to
// octave 3 as "r513", while "p513" at octave 3, "p002" with instrument 0 and "p019" at octave 9
// stay: 3.
TEST(BlockEditing, Transpose) {
    // Cells outside the mark's rows and note columns, command characters and empty cells never
    // change, and INT_MAX or INT_MIN semitones leave every note where it is and count each one.
    CheckCases({
        {.name = "+1 within the range keeps volume, instrument and octave",
         .before = {{0, "q812 .000 .000 .000"}, {1, "y0F0 .000 .000 .000"}},
         .action = Action::Transpose,
         .mark = {1, 32, 1, 8},
         .semitones = 1,
         .after = {{0, "2812 .000 .000 .000"}, {1, "s0F0 .000 .000 .000"}}},
        {.name = "+1 on the top note: an octave up from 2, stays at 3, without instrument or beyond 3",
         .before = {{0, "p513 p512 p002 p019"}},
         .action = Action::Transpose,
         .mark = {1, 1, 1, 8},
         .semitones = 1,
         .after = {{0, "p513 r513 p002 p019"}},
         .notesKept = 3},
        {.name = "-1 on the bottom note: an octave down from 1, stays at 0 or without instrument",
         .before = {{0, "y310 y311 y001 .000"}},
         .action = Action::Transpose,
         .mark = {1, 1, 1, 8},
         .semitones = -1,
         .after = {{0, "y310 m310 y001 .000"}},
         .notesKept = 2},
        {.name = "+12 crosses to the nearest octave that fits, stays at octave 3",
         .before = {{0, "p010 p013 c013 .000"}},
         .action = Action::Transpose,
         .mark = {1, 1, 1, 8},
         .semitones = 12,
         .after = {{0, "p011 p013 e013 .000"}},
         .notesKept = 1},
        {.name = "-12 crosses to the nearest octave that fits, stays at octave 0",
         .before = {{0, "y013 y010 q010 c012"}},
         .action = Action::Transpose,
         .mark = {1, 1, 1, 8},
         .semitones = -12,
         .after = {{0, "y012 y010 y010 c011"}},
         .notesKept = 1},
        {.name = "commands, empty cells and other characters are neither moved nor counted",
         .before = {{0, ".010 +010 #010 -010"}, {1, "<010 A010 *010 .000"}},
         .action = Action::Transpose,
         .mark = {1, 32, 1, 8},
         .semitones = 1,
         .after = {{0, ".010 +010 #010 -010"}, {1, "<010 A010 *010 .000"}},
         .notesKept = 0},
        {.name = "only the block's rows and note columns move",
         .before = {{0, "q812 q812 q812 q812"}, {1, "q812 q812 q812 q812"}},
         .action = Action::Transpose,
         .mark = {2, 2, 3, 6},
         .semitones = 1,
         .after = {{0, "q812 q812 q812 q812"}, {1, "q812 2812 2812 q812"}}},
        {.name = "a block of volume columns moves nothing",
         .before = {{0, "q812 q812 .000 .000"}},
         .action = Action::Transpose,
         .mark = {1, 32, 2, 2},
         .semitones = 5,
         .after = {{0, "q812 q812 .000 .000"}}},
        {.name = "the largest shift up keeps every note",
         .before = {{0, "q812 y010 .000 .000"}},
         .action = Action::Transpose,
         .mark = {1, 32, 1, 8},
         .semitones = INT_MAX,
         .after = {{0, "q812 y010 .000 .000"}},
         .notesKept = 2},
        {.name = "the largest shift down keeps every note",
         .before = {{0, "q812 p013 .000 .000"}},
         .action = Action::Transpose,
         .mark = {1, 32, 1, 8},
         .semitones = INT_MIN,
         .after = {{0, "q812 p013 .000 .000"}},
         .notesKept = 2},
    });
}

// Every channel used in rows 0..2 and 31.
const PatternText kFourChannels = {
    {0, "q812 e3A1 c000 y013"},
    {1, "w423 -000 v000 s013"},
    {2, "e533 <000 g000 x013"},
    {31, "p913 r100 b000 d013"},
};

TEST(BlockEditing, InsertAndDeleteRows) {
    CheckCases({
        {.name = "an inserted row moves one channel down and drops its last row",
         .before = kFourChannels,
         .action = Action::InsertRow,
         .line = 2,
         .firstChannel = 2,
         .lastChannel = 2,
         .after = {{0, "q812 e3A1 c000 y013"},
                   {1, "w423 .000 v000 s013"},
                   {2, "e533 -000 g000 x013"},
                   {3, ".000 <000 .000 .000"},
                   {31, "p913 .000 b000 d013"}}},
        {.name = "a row inserted at line 32 empties the last row",
         .before = kFourChannels,
         .action = Action::InsertRow,
         .line = 32,
         .firstChannel = 1,
         .lastChannel = 1,
         .after = {{0, "q812 e3A1 c000 y013"},
                   {1, "w423 -000 v000 s013"},
                   {2, "e533 <000 g000 x013"},
                   {31, ".000 r100 b000 d013"}}},
        {.name = "a row inserted in all four channels",
         .before = kFourChannels,
         .action = Action::InsertRow,
         .line = 1,
         .firstChannel = 1,
         .lastChannel = 4,
         .after = {{1, "q812 e3A1 c000 y013"}, {2, "w423 -000 v000 s013"}, {3, "e533 <000 g000 x013"}}},
        {.name = "channels beyond 1..4 and out of order are brought into range",
         .before = kFourChannels,
         .action = Action::InsertRow,
         .line = 1,
         .firstChannel = 9,
         .lastChannel = 0,
         .after = {{1, "q812 e3A1 c000 y013"}, {2, "w423 -000 v000 s013"}, {3, "e533 <000 g000 x013"}}},
        {.name = "a deleted row moves one channel up and an empty row enters at the bottom",
         .before = kFourChannels,
         .action = Action::DeleteRow,
         .line = 2,
         .firstChannel = 3,
         .lastChannel = 3,
         .after = {{0, "q812 e3A1 c000 y013"},
                   {1, "w423 -000 g000 s013"},
                   {2, "e533 <000 .000 x013"},
                   {30, ".000 .000 b000 .000"},
                   {31, "p913 r100 .000 d013"}}},
        {.name = "deleting line 32 empties the last row",
         .before = kFourChannels,
         .action = Action::DeleteRow,
         .line = 32,
         .firstChannel = 4,
         .lastChannel = 4,
         .after = {{0, "q812 e3A1 c000 y013"},
                   {1, "w423 -000 v000 s013"},
                   {2, "e533 <000 g000 x013"},
                   {31, "p913 r100 b000 .000"}}},
        {.name = "a row deleted in all four channels",
         .before = kFourChannels,
         .action = Action::DeleteRow,
         .line = 1,
         .firstChannel = 1,
         .lastChannel = 4,
         .after = {{0, "w423 -000 v000 s013"}, {1, "e533 <000 g000 x013"}, {30, "p913 r100 b000 d013"}}},
        {.name = "a line past 32 deletes the last row",
         .before = kFourChannels,
         .action = Action::DeleteRow,
         .line = 40,
         .firstChannel = 1,
         .lastChannel = 1,
         .after = {{0, "q812 e3A1 c000 y013"},
                   {1, "w423 -000 v000 s013"},
                   {2, "e533 <000 g000 x013"},
                   {31, ".000 r100 b000 d013"}}},
    });
}

// The clipboard lists cells column by column, each column's lines in order, as three characters:
// note, instrument and octave for a note column, the volume and two '0's for a volume column.
TEST(BlockEditing, CopiedCellsGoColumnByColumn) {
    const std::unique_ptr<Song> song = SongWith(5, kTwoChannels);
    const BlockClipboard clipboard = CopyBlock(*song, CellIndex(5, 0), {1, 2, 2, 3});
    EXPECT_EQ(clipboard.lines, 2);
    EXPECT_EQ(clipboard.columns, 2);
    // Column 2 is a volume column.
    EXPECT_FALSE(clipboard.startsOnNote);
    const std::vector<std::array<char16_t, 3>> cells = {
        {u'8', u'0', u'0'}, {u'F', u'0', u'0'}, {u'e', u'A', u'1'}, {u'.', u'0', u'0'}};
    EXPECT_EQ(clipboard.cells, cells);
}

TEST(BlockEditing, BlockBetweenClampsAndOrdersTheCorners) {
    const struct {
        int lineA, columnA, lineB, columnB;
        Block block;
    } cases[] = {
        {3, 2, 1, 5, {1, 3, 2, 5}},
        {5, 6, 5, 6, {5, 5, 6, 6}},
        {0, 0, 40, 9, {1, 32, 1, 8}},
        {-7, 12, 33, -1, {1, 32, 1, 8}},
        {INT_MIN, INT_MAX, INT_MAX, INT_MIN, {1, 32, 1, 8}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlockBetween(c.lineA, c.columnA, c.lineB, c.columnB), c.block) << c.lineA << "," << c.columnA;
    }
    EXPECT_EQ(CursorBlock(7, 3), (Block{7, 7, 3, 3}));
    EXPECT_EQ(CursorBlock(0, 9), (Block{1, 1, 8, 8}));
}

// An order entry beyond 255 in a loaded song puts the shown pattern outside the columns.
TEST(BlockEditing, BaseOutsideTheColumnsReadsNothingAndWritesNothing) {
    // Both pattern 0 and the last pattern hold notes, so a base that strays to either end of the
    // columns would copy or change real cells.
    std::unique_ptr<Song> song = SongWith(0, kFourChannels);
    for (const RowText& r : kFourChannels) WriteRow(*song, kPatternCount - 1, r.row, r.cells);
    const TrackColumns before = song->columns;
    // A full, valid clipboard from pattern 0, so the pastes below have cells they could write.
    const BlockClipboard clipboard = CopyBlock(*song, 0, {1, 32, 1, 8});
    const Block all{1, 32, 1, 8};
    // -1 and -kRowsPerPattern lie before the columns and kCellsPerColumn at their end;
    // kCellsPerColumn - kRowsPerPattern + 1 leaves too few cells for the pattern's rows, and
    // INT_MIN and INT_MAX put base plus row beyond int's range.
    for (int base : {-1, -kRowsPerPattern, kCellsPerColumn - kRowsPerPattern + 1, kCellsPerColumn, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(base);
        const BlockClipboard copied = CopyBlock(*song, base, all);
        EXPECT_EQ(copied.lines, 0);
        EXPECT_TRUE(copied.cells.empty());
        PasteBlock(*song, base, clipboard, 1, 1);
        ClearBlock(*song, base, all);
        // Nothing is read, so no note is counted as kept.
        EXPECT_EQ(TransposeBlock(*song, base, all, 1), 0);
        InsertRow(*song, base, 1, 1, 4);
        DeleteRow(*song, base, 1, 1, 4);
        // Checked after each base, so the trace names the first base whose calls wrote anything.
        EXPECT_TRUE(song->columns == before);
    }
}

TEST(BlockEditing, PasteOfAnEmptyOrMalformedClipboardWritesNothing) {
    std::unique_ptr<Song> song = SongWith(5, kTwoChannels);
    const TrackColumns before = song->columns;
    // Two lines by two columns need four cells; three are given.
    BlockClipboard shortOfCells;
    shortOfCells.lines = 2;
    shortOfCells.columns = 2;
    shortOfCells.cells.assign(3, {u'q', u'1', u'2'});
    BlockClipboard negative = shortOfCells;
    // Negative sizes beside three real cells.
    negative.lines = -2;
    negative.columns = -2;
    for (const BlockClipboard& clipboard : {BlockClipboard{}, shortOfCells, negative}) {
        PasteBlock(*song, CellIndex(5, 0), clipboard, 1, 1);
        // lines tells the three clipboards apart in a failure.
        EXPECT_TRUE(song->columns == before) << clipboard.lines;
    }
}

}  // namespace
