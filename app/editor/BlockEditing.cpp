// Block copy, cut, clear, paste and transposition on the shown pattern, and row insert and delete per channel.
//
// Every entry point first checks the pattern base and brings its lines, columns and channels into range, so a
// wild argument can read or write nothing but the 32 rows of the one pattern.
#include "app/editor/BlockEditing.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <utility>

#include "app/editor/PatternEditing.h"

namespace {

constexpr int kNoteCodeCount = static_cast<int>(kNoteChars.size());  // playable codes 0..28
constexpr int kSemitonesPerOctave = 12;
constexpr int kHighestOctave = 3;       // transposition writes octave digits 0..3, as note entry does
constexpr int kHighestOctaveDigit = 9;  // a loaded song may hold any digit
// No note can move further than from code 28 at octave digit 9 down to code 0 at octave 0, so larger shifts all
// leave every note as it is; clamping to this keeps the code arithmetic far from overflow.
constexpr int kLargestUsefulShift = kNoteCodeCount + kSemitonesPerOctave * kHighestOctaveDigit;

constexpr ColumnKind kTrackKinds[] = {ColumnKind::Note, ColumnKind::Volume, ColumnKind::Instrument, ColumnKind::Octave};

bool IsPatternBase(int patternBase) {
    return IsValidCell(patternBase) && IsValidCell(patternBase + kRowsPerPattern - 1);
}

bool IsNoteColumn(int cursorColumn) { return cursorColumn % 2 == 1; }
int ChannelOfColumn(int cursorColumn) { return (cursorColumn + 1) / 2; }
int NoteColumnOfChannel(int channel) { return 2 * channel - 1; }

// Commands, empty cells and stray characters are not notes: transposition leaves them alone.
bool IsNoteCharacter(char16_t cell) { return kNoteChars.find(cell) != std::u16string_view::npos; }

int ClampLine(int line) { return std::clamp(line, 1, kCursorLines); }
int ClampColumn(int column) { return std::clamp(column, 1, kCursorColumns); }

// The cell of cursor line `line` (1..32) in the pattern starting at `patternBase`.
int LineCell(int patternBase, int line) { return patternBase + line - 1; }

// The three cells a cursor column stands for on one row: note, instrument and octave of a note column, the
// volume and two unused "0"s of a volume column.
std::array<char16_t, 3> ReadCells(const Song& song, int cursorColumn, int cell) {
    const int channel = ChannelOfColumn(cursorColumn);
    if (!IsNoteColumn(cursorColumn)) return {Column(song, ColumnKind::Volume, channel)[cell], u'0', u'0'};
    return {Column(song, ColumnKind::Note, channel)[cell], Column(song, ColumnKind::Instrument, channel)[cell],
            Column(song, ColumnKind::Octave, channel)[cell]};
}

void WriteCells(Song& song, int cursorColumn, int cell, const std::array<char16_t, 3>& cells) {
    const int channel = ChannelOfColumn(cursorColumn);
    if (!IsNoteColumn(cursorColumn)) {
        Column(song, ColumnKind::Volume, channel)[cell] = cells[0];
        return;
    }
    Column(song, ColumnKind::Note, channel)[cell] = cells[0];
    Column(song, ColumnKind::Instrument, channel)[cell] = cells[1];
    Column(song, ColumnKind::Octave, channel)[cell] = cells[2];
}

// The block in range and in order, whatever the caller handed in.
Block ClampedBlock(const Block& block) {
    return BlockBetween(block.firstLine, block.firstColumn, block.lastLine, block.lastColumn);
}

// The octave shift k (code − 12k, octave digit + k) with the smallest |k| that brings `code` into 0..28 and the
// octave into 0..3; none when no shift does. Two shifts of equal size never both fit: they are 24 semitones
// apart around an out-of-range code, and the codes span only 29.
std::optional<int> OctaveShiftInto(int code, int octave) {
    std::optional<int> best;
    for (int newOctave = 0; newOctave <= kHighestOctave; ++newOctave) {
        const int shift = newOctave - octave;
        const int newCode = code - kSemitonesPerOctave * shift;
        if (newCode < 0 || newCode >= kNoteCodeCount) continue;
        if (!best || std::abs(shift) < std::abs(*best)) best = shift;
    }
    return best;
}

// Moves one note cell by `semitones`; false when the note has to stay as it is.
bool TransposeNote(Song& song, int channel, int cell, int semitones) {
    char16_t& note = Column(song, ColumnKind::Note, channel)[cell];
    const int code = DecodeNoteChar(note);
    const int moved = code + semitones;
    if (moved >= 0 && moved < kNoteCodeCount) {
        note = kNoteChars[moved];
        return true;
    }
    // With instrument "0" the voice ignores the octave digit, so only the code sets the pitch.
    if (DecodeHexCell(Column(song, ColumnKind::Instrument, channel)[cell]) == 0) return false;
    char16_t& octaveCell = Column(song, ColumnKind::Octave, channel)[cell];
    const int octave = DecodeOctaveCell(octaveCell);
    const std::optional<int> shift = OctaveShiftInto(moved, octave);
    if (!shift) return false;
    note = kNoteChars[moved - kSemitonesPerOctave * *shift];
    octaveCell = static_cast<char16_t>(u'0' + octave + *shift);
    return true;
}

// The channels firstChannel..lastChannel in range and in order.
std::pair<int, int> ClampedChannels(int firstChannel, int lastChannel) {
    return std::minmax({std::clamp(firstChannel, 1, kChannelCount), std::clamp(lastChannel, 1, kChannelCount)});
}

}  // namespace

BlockClipboard CopyBlock(const Song& song, int patternBase, const Block& block) {
    if (!IsPatternBase(patternBase)) return {};
    const Block b = ClampedBlock(block);
    BlockClipboard clipboard;
    clipboard.lines = b.lastLine - b.firstLine + 1;
    clipboard.columns = b.lastColumn - b.firstColumn + 1;
    clipboard.startsOnNote = IsNoteColumn(b.firstColumn);
    clipboard.cells.reserve(static_cast<std::size_t>(clipboard.lines * clipboard.columns));
    for (int column = b.firstColumn; column <= b.lastColumn; ++column) {
        for (int line = b.firstLine; line <= b.lastLine; ++line) {
            clipboard.cells.push_back(ReadCells(song, column, LineCell(patternBase, line)));
        }
    }
    return clipboard;
}

void ClearBlock(Song& song, int patternBase, const Block& block) {
    if (!IsPatternBase(patternBase)) return;
    const Block b = ClampedBlock(block);
    for (int column = b.firstColumn; column <= b.lastColumn; ++column) {
        const std::array<char16_t, 3> empty = {IsNoteColumn(column) ? kEmptyNoteCell : kEmptyDigitCell, kEmptyDigitCell,
                                               kEmptyDigitCell};
        for (int line = b.firstLine; line <= b.lastLine; ++line) {
            WriteCells(song, column, LineCell(patternBase, line), empty);
        }
    }
}

// The clipboard's first column goes to the cursor channel's column of the same kind, so each copied column
// lands on a column of its own kind.
void PasteBlock(Song& song, int patternBase, const BlockClipboard& clipboard, int line, int column) {
    if (!IsPatternBase(patternBase) || clipboard.lines <= 0 || clipboard.columns <= 0) return;
    const std::size_t cellCount = static_cast<std::size_t>(clipboard.lines) * clipboard.columns;
    if (clipboard.cells.size() < cellCount) return;  // a clipboard not made by CopyBlock
    const int noteColumn = NoteColumnOfChannel(ChannelOfColumn(ClampColumn(column)));
    const int firstColumn = clipboard.startsOnNote ? noteColumn : noteColumn + 1;
    const int firstLine = ClampLine(line);
    const int columns = std::min(clipboard.columns, kCursorColumns - firstColumn + 1);
    const int lines = std::min(clipboard.lines, kCursorLines - firstLine + 1);
    for (int c = 0; c < columns; ++c) {
        for (int l = 0; l < lines; ++l) {
            const auto& cells = clipboard.cells[static_cast<std::size_t>(c) * clipboard.lines + l];
            WriteCells(song, firstColumn + c, LineCell(patternBase, firstLine + l), cells);
        }
    }
}

int TransposeBlock(Song& song, int patternBase, const Block& block, int semitones) {
    if (!IsPatternBase(patternBase)) return 0;
    const Block b = ClampedBlock(block);
    const int shift = std::clamp(semitones, -kLargestUsefulShift, kLargestUsefulShift);
    int notesKept = 0;
    for (int column = b.firstColumn; column <= b.lastColumn; ++column) {
        if (!IsNoteColumn(column)) continue;
        const int channel = ChannelOfColumn(column);
        for (int line = b.firstLine; line <= b.lastLine; ++line) {
            const int cell = LineCell(patternBase, line);
            if (!IsNoteCharacter(Column(song, ColumnKind::Note, channel)[cell])) continue;
            if (!TransposeNote(song, channel, cell, shift)) ++notesKept;
        }
    }
    return notesKept;
}

void InsertRow(Song& song, int patternBase, int line, int firstChannel, int lastChannel) {
    if (!IsPatternBase(patternBase)) return;
    const int cell = LineCell(patternBase, ClampLine(line));
    const int end = patternBase + kRowsPerPattern;
    const auto [first, last] = ClampedChannels(firstChannel, lastChannel);
    for (int channel = first; channel <= last; ++channel) {
        for (ColumnKind kind : kTrackKinds) {
            TrackColumn& column = Column(song, kind, channel);
            std::copy_backward(column.begin() + cell, column.begin() + end - 1, column.begin() + end);
            column[cell] = EmptyCellOf(ColumnIndex(kind, channel));
        }
    }
}

void DeleteRow(Song& song, int patternBase, int line, int firstChannel, int lastChannel) {
    if (!IsPatternBase(patternBase)) return;
    const int cell = LineCell(patternBase, ClampLine(line));
    const int end = patternBase + kRowsPerPattern;
    const auto [first, last] = ClampedChannels(firstChannel, lastChannel);
    for (int channel = first; channel <= last; ++channel) {
        for (ColumnKind kind : kTrackKinds) {
            TrackColumn& column = Column(song, kind, channel);
            std::copy(column.begin() + cell + 1, column.begin() + end, column.begin() + cell);
            column[end - 1] = EmptyCellOf(ColumnIndex(kind, channel));
        }
    }
}
