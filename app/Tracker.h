// Everything the tracker knows, in one place: the song with its undo history, its saved state and its
// recovery copy, the settings file it keeps its layout in, the transport, the editor, the player with its voices, the
// note preview, and what the screen loads and keeps. Two trackers share nothing.
#pragma once

#include <memory>

#include "app/core/EditorState.h"
#include "app/core/Player.h"
#include "app/core/Song.h"
#include "app/core/Transport.h"
#include "app/core/UndoHistory.h"
#include "app/editor/NotePreview.h"
#include "app/engine/WaveSet.h"
#include "app/files/Recovery.h"
#include "app/files/Settings.h"
#include "app/files/UnsavedChanges.h"
#include "app/screen/Screen.h"

struct Tracker {
    Song song;
    UndoHistory undo;
    SavedSong saved;        // the song as last created, loaded or saved
    RecoveryCopy recovery;  // the copy of the unsaved song in the user's data folder
    KeptSettings settings;  // where a change of the keyboard layout is written; none unless the program names it
    Transport transport;
    EditorState editor;
    Player player;
    PreviewVoice preview;
    WaveSet waves;              // loaded by Create
    ScreenResources resources;  // loaded by Create
    ScreenMemory screenMemory;
};

// A tracker at its start values: the empty song, saved, an empty undo history, Standby. Heap-allocated: it
// holds several copies of the song (the saved one, the undo history's, the recovery copy's), 260 KiB each.
std::unique_ptr<Tracker> MakeTracker();
