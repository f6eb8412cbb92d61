// The save and load commands behind F11 and F12: each returns how it ended, and one table names the outcome on
// the status line.
#pragma once

#include <optional>
#include <string_view>

#include "app/core/EditorState.h"
#include "app/core/Song.h"
#include "app/core/UndoHistory.h"
#include "platform/Dialogs.h"
#include "platform/String.h"

constexpr char16_t kStatusEnterName[] = u"Enter a Name...";
constexpr char16_t kStatusSaveCancelled[] = u"Save Failed...";
constexpr char16_t kStatusSavingFailed[] = u"Saving Failed!";
constexpr char16_t kStatusFileSaved[] = u"File Saved...";
constexpr char16_t kStatusLoadingFailed[] = u"Loading Failed!";
constexpr char16_t kStatusFileLoaded[] = u"File Loaded...";
// The status line after Ctrl+N made an empty song.
constexpr char16_t kStatusNewSong[] = u"New Song...";

// How a save or a load ended.
enum class FileOutcome {
    NameMissing,    // the song has no name to save under: "Enter a Name..."
    SaveCancelled,  // the OK/Cancel box was cancelled: "Save Failed..."
    SaveFailed,     // a refused name, or the file could not be written: "Saving Failed!"
    Saved,          // "File Saved..."
    LoadFailed,     // nothing chosen, or the file is no song: "Loading Failed!"
    Loaded,         // "File Loaded..."
};

// The status line that tells the outcome.
std::u16string_view StatusTextOf(FileOutcome outcome);

// The OK/Cancel box asked before a file is written over: its title, and its text naming the file.
constexpr char16_t kFileOperationTitle[] = u"File Operation";
String FileOperationText(const String& target);

// Whether a write to `target` (F11's song, F3's WAV) goes ahead: the OK/Cancel box is asked only when something
// has that name, and its answer counts; with nothing there the write goes ahead unasked, as if OK were pressed.
bool ConfirmWriteOver(Dialogs& dialogs, const String& target);

// Saves the song into the file SongSaveTarget gives for `name` (as typed: no extension added, "/" names an
// existing subfolder), after ConfirmWriteOver (the OK/Cancel box naming that file, when it exists). A refused name is
// "Saving Failed!" at once, with no box and nothing written. The file is written beside the old one, flushed to disk
// and renamed over it, so a failed save leaves the old file as it was.
FileOutcome SaveSong(Dialogs& dialogs, const Song& song, const String& name, const LoadedSongFile& loadedFile);

// The file a song name stands for in the songs folder `songsFolder` (a file-system path ending in "/"):
// songsFolder + name. None for a name that could leave the folder or names no file: empty, absolute, with a
// ".." component, ending in "/", "." or "..", or holding a NUL character. Only the text is looked at; links
// are SongSaveTarget's part.
std::optional<String> SongFilePathOf(const String& songsFolder, const String& name);

// The absolute file-system path a save of the song named `name` writes: the loaded file while `name` is still
// the name its load gave, else the name's file in the songs folder in use (ProgramSongsFolder: "data/songs"
// beside the program, the user's own when installed, made here when missing) per SongFilePathOf, with its folder
// resolved through links, which must be the songs folder or a folder inside it. None for a refused name, and
// when no songs folder is known (installed, without a home folder). A folder that cannot be resolved (missing)
// leaves the path as SongFilePathOf gives it: nothing can be written there.
std::optional<String> SongSaveTarget(const String& name, const LoadedSongFile& loadedFile);

// Writes `source` as a song file at `path` (a path in the data scheme or a native one) the same safe way:
// false, with any old file untouched, when it cannot be completed.
bool WriteSongFile(const String& path, const Song& source);

// Asks for a file in the open-file requester, which opens in the songs folder, and loads it into `song`. Only a
// successful load changes anything: then `songName` becomes the chosen file's name (see SongNameOfPath), `loadedFile`
// that name and the file's absolute path, and `undo` starts afresh from the loaded pattern. A cancelled requester or a
// file that cannot be read as a song leaves the song, its name, the loaded file and the undo history as they were.
FileOutcome LoadSong(Dialogs& dialogs, Song& song, UndoHistory& undo, String& songName, LoadedSongFile& loadedFile);

// The load of a chosen file as LoadSong does it once the requester answered `chosen` (absolute, or relative to
// the working directory): the same outcomes and the same changes, only on success. A file inside the songs
// folder in use is named by its path below that folder ("drafts/tune.dat"), any other as SongNameOfPath says.
FileOutcome LoadSongFile(const String& chosen, Song& song, UndoHistory& undo, String& songName,
                         LoadedSongFile& loadedFile);

// The song name of a chosen file: the part after the last folder named "songs" ("/x/songs/sub/a.dat" →
// "sub/a.dat"), or just the file name when no folder of the path is named "songs"; "" for "".
String SongNameOfPath(const String& path);
