// What the editor keeps between Updates: the cursor, the values new notes get, the keyboard layout, the
// text entries and the track clipboard. The screen reads it; only the editor changes it.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/String.h"

enum class KeyboardLayout { De, Us };

// The "US" layout swaps y/Y and z/Z so the same physical keys give the same notes; "DE" changes nothing. Typed
// characters go through it on their way into a note column, and the piano map through it on its way to the screen.
constexpr int ApplyLayoutSwap(KeyboardLayout layout, int ch) {
    if (layout != KeyboardLayout::Us) return ch;
    if (ch == u'y' || ch == u'Y') return u'z';
    if (ch == u'z' || ch == u'Z') return u'y';
    return ch;
}

// The label the layout field shows: "DE" or "US".
constexpr std::u16string_view LayoutLabel(KeyboardLayout layout) {
    return layout == KeyboardLayout::Us ? u"US" : u"DE";
}

// One copied track: the 32 cells of each of a channel's four columns, top row first. Every field is empty
// until the first copy and holds exactly 32 cells after it.
struct TrackClipboard {
    String clipNote;
    String clipVolume;
    String clipInstrument;
    String clipOctave;
};

// The file the song in memory was loaded from, and the name the load gave it. While the name box still holds
// that name a save writes back to this file, wherever it lies; another name saves into the songs folder.
struct LoadedSongFile {
    String songName;  // the song name the load set (see SongNameOfPath)
    String path;      // absolute file-system path of the file read; "" until a load succeeds
};

// Copied block cells (Ctrl+C, Ctrl+X): `columns` cursor columns of `lines` rows, the first a note column
// when `startsOnNote`. cells[column * lines + line] is {note, instrument, octave} for a note column and
// {volume, "0", "0"} for a volume column. No lines until the first copy.
struct BlockClipboard {
    int lines = 0;
    int columns = 0;
    bool startsOnNote = true;
    std::vector<std::array<char16_t, 3>> cells;
};

constexpr int kMaxEditStep = 16;

// A rectangle of the shown pattern in editor coordinates: cursor lines 1..32 and cursor columns 1..8 (odd
// columns are notes, even ones volumes), both ends included, first ≤ last.
struct Block {
    int firstLine;
    int lastLine;
    int firstColumn;
    int lastColumn;
    bool operator==(const Block&) const = default;
};

// The rectangle spanned by two corners, each brought into 1..32 × 1..8 and put in order.
constexpr Block BlockBetween(int lineA, int columnA, int lineB, int columnB) {
    lineA = std::clamp(lineA, 1, 32);
    lineB = std::clamp(lineB, 1, 32);
    columnA = std::clamp(columnA, 1, 8);
    columnB = std::clamp(columnB, 1, 8);
    return {std::min(lineA, lineB), std::max(lineA, lineB), std::min(columnA, columnB), std::max(columnA, columnB)};
}

// The one cell at a cursor (what the block keys act on without a mark).
constexpr Block CursorBlock(int line, int column) { return BlockBetween(line, column, line, column); }

struct EditorState {
    int cursorLine = 1;         // editor cursor line 1..32 of the pattern view
    int cursorColumn = 1;       // editor cursor column 1..8: odd columns enter notes, even ones volumes
    int editOctave = 2;         // octave written by note entry, 0..3
    int currentInstrument = 1;  // instrument shown in the instrument panel, 1..15
    KeyboardLayout layout = KeyboardLayout::De;
    String songName;  // also the song's file name
    LoadedSongFile loadedFile;
    bool songNameEntry = false;
    bool instrumentNameEntry = false;
    int upHeld = 0;  // consecutive editor passes with Up / Down held; 0 once the key is released
    int downHeld = 0;
    TrackClipboard clipboard;
    int editStep = 1;  // lines the cursor moves down after a note or a volume digit, 0..16
    // The marked block: from the anchor (markLine, markColumn) to the cursor, while `marked`. Shift with a
    // cursor key or a mouse drag over the grid marks; a plain cursor move or Escape drops the mark.
    bool marked = false;
    int markLine = 1;
    int markColumn = 1;
    bool dragging = false;  // the left button went down on the grid and is still held
    BlockClipboard blockClipboard;
    bool keyListShown = false;  // F4's key list covers the pattern grid and takes every key
    int keyListPage = 0;        // the page it shows, from 0
};

// The block from the mark's anchor to the cursor (meaningful while `marked`).
constexpr Block MarkedBlock(const EditorState& editor) {
    return BlockBetween(editor.markLine, editor.markColumn, editor.cursorLine, editor.cursorColumn);
}
