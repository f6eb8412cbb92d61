// Knowing whether the song changed since it was created, loaded or saved, and asking before such a song is
// dropped (the window closed, another song loaded).
#pragma once

#include "app/core/EditorState.h"
#include "app/core/Song.h"
#include "platform/Dialogs.h"
#include "platform/String.h"

constexpr char16_t kUnsavedTitle[] = u"Unsaved Changes";
constexpr char16_t kUntitledSong[] = u"untitled";

// The song as it was last created, loaded or saved, and whether the song in the tracker differs from it. The
// song name is not part of the song: renaming alone changes nothing.
struct SavedSong {
    Song song;             // the owner clamps its shown values as the song's are clamped (ClampShownValues)
    bool unsaved = false;  // the tracker's song differs from `song`; recomputed every Update
};

// From now on `song` counts as saved: nothing is unsaved.
void MarkSaved(SavedSong& saved, const Song& song);

// Recomputes `unsaved`. One comparison of two songs, nearly all of it the 256 KiB of track columns compared
// as one block: a few microseconds, cheap enough for every Update.
void NoteChanges(SavedSong& saved, const Song& song);

// Every stored part of the two songs is equal: cells, order list, length, speed, instruments and their names.
bool SameSong(const Song& a, const Song& b);

// The song as questions name it: its name, or "untitled" when it has none.
String ShownSongName(const String& songName);

// Asked before the song is dropped. Without unsaved changes: true at once, nothing asked. Otherwise asks
// "Save changes to <name>?" with Yes / No / Cancel. Yes saves as F11 does (under the editor's song name, to
// the same file, after its OK/Cancel box; its status text into `statusText`) and gives true only when the save
// succeeded ("File Saved..."); No gives true; Cancel, Escape or closing the box gives false: the song stays.
bool MayDropSong(Dialogs& dialogs, SavedSong& saved, const Song& song, const EditorState& editor, String& statusText);
