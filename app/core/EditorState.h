// What the editor keeps between Updates: the cursor, the values new notes get, the keyboard layout, the
// text entries and the track clipboard. The screen reads it; only the editor changes it.
#pragma once

#include <string_view>

#include "platform/String.h"

enum class KeyboardLayout { De, Us };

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
    bool keyListShown = false;  // F4's key list covers the pattern grid and takes every key
    int keyListPage = 0;        // the page it shows, from 0
};
