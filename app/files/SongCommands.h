// The save and load commands behind F11 and F12: each returns the status text to show.
#pragma once

#include "app/core/Song.h"
#include "platform/Dialogs.h"
#include "platform/String.h"

constexpr char16_t kSongFolder[] = u"kelvaron://data/songs/";

constexpr char16_t kStatusEnterName[] = u"Enter a Name...";
constexpr char16_t kStatusSaveCancelled[] = u"Save Failed...";
constexpr char16_t kStatusSavingFailed[] = u"Saving Failed!";
constexpr char16_t kStatusFileSaved[] = u"File Saved...";
constexpr char16_t kStatusLoadingFailed[] = u"Loading Failed!";
constexpr char16_t kStatusFileLoaded[] = u"File Loaded...";

// Saves the song as the file `name` (as typed: no extension added, "/" names an existing subfolder) in the
// songs folder, after the OK/Cancel box. The file is written beside the old one, flushed to disk and renamed
// over it, so a failed save leaves the old file as it was.
String SaveSong(Dialogs& dialogs, const Song& song, const String& name);

// Writes `source` as a song file at `path` (a path in the data scheme or a native one) the same safe way:
// false, with any old file untouched, when it cannot be completed.
bool WriteSongFile(const String& path, const Song& source);

// Asks for a file in the open-file requester and loads it into `song`; sets `songName` to the chosen file's
// name (see SongNameOfPath), also when the load fails. A file that cannot be read as a song leaves the song
// unchanged.
String LoadSong(Dialogs& dialogs, Song& song, String& songName);

// The song name of a chosen file: the part after the last folder named "songs" ("/x/songs/sub/a.dat" →
// "sub/a.dat"), or just the file name when no folder of the path is named "songs"; "" for "".
String SongNameOfPath(const String& path);

// The file a save writes first, in the folder of `path`: "." + file name + ".saving"; "" when the path
// names no file.
String TemporarySavePath(const String& path);
