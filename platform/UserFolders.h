// The user's own folders: the config folder, the music folder named in user-dirs.dirs, and the songs folder in
// use, which is the data folder's "songs" beside the program and a folder in the user's music folder when the
// program is installed (nothing is ever written under the installation's prefix).
#pragma once

#include <optional>

#include "platform/String.h"

// The user's config folder: `xdgConfigHome` when it is an absolute path, else "<home>/.config"; "" when neither
// gives an absolute folder. No trailing "/" (but "/" itself).
String UserConfigFolderOf(const String& xdgConfigHome, const String& home);
// The same for this process: $XDG_CONFIG_HOME and $HOME.
String UserConfigFolder();

// The music folder named in the text of a user-dirs.dirs file, as xdg-user-dirs writes it:
//   XDG_MUSIC_DIR="$HOME/Music"
// The value is "$HOME" (standing for `home`), "$HOME/" followed by a path, or an absolute path; a backslash
// takes the next character as it is, and the quotes may be left out. Blanks before the name and around "=" are
// allowed; "#" starts a comment line. The last line that names the folder counts. None when no line does, when
// it names the home folder itself (the file's way of switching the folder off), a relative path, or "$HOME"
// while `home` is "" (unknown). No trailing "/" (but "/" itself).
std::optional<String> MusicFolderOf(const String& userDirsText, const String& home);

// The folder of the user's songs when the program is installed: the music folder of
// "<config folder>/user-dirs.dirs" (a regular file of at most 64 KiB; anything else counts as no file), else
// "<home>/Music", followed by "/vonq-tracker". "" when no folder is known (no home, nothing absolute named).
String UserSongsFolderOf(const String& configFolder, const String& home);

struct SongsFolder {
    String path;                // a file-system path without a trailing "/"; "" when none is known
    bool inDataFolder = false;  // "songs" in the data folder beside the program (the build's run folder)
};

// The songs folder in use: "<data folder>/songs" while the data folder is beside the program, else
// UserSongsFolderOf for this process (found once). A test may name another with OverrideSongsFolder.
SongsFolder ProgramSongsFolder();

// Tests put the songs in a folder of their own, as when installed; "" goes back to the program's.
void OverrideSongsFolder(const String& folder);

// Makes the folder when it is missing, with every missing folder above it, each with the given permissions
// (less the umask). Nothing is made through a link: a link to a missing folder at any level is left as it is
// and nothing is made (a link that leads to a folder is followed: the user put it there). True when a folder
// (or a link to one) is there afterwards; false for a relative path.
bool MakeFolderWithParents(const String& folder, unsigned permissions);

// When the songs folder is the user's own (installed): makes it (0755 less the umask) and puts into it every
// regular file of the data folder's "songs" (the demo song) that has no file, folder or link of its name there,
// so a song the user changed, or deleted and replaced, is never overwritten. Nothing happens beside the program.
void PrepareUserSongsFolder();

// Copies every regular file directly in `fromFolder` (at most 512 KiB each) into `toFolder` unless something of
// its name is there already; each copy is written under a temporary name and put in place only when complete.
void CopyMissingFiles(const String& fromFolder, const String& toFolder);
