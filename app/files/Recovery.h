// The recovery copy: while the song has unsaved changes a copy of it is kept in the user's data folder, so a
// crash, a kill or a power cut loses at most the last ten seconds; the next start offers it back.
//
// Every running program has a copy of its own: "recovery.dat", or "recovery-2.dat", "recovery-3.dat", ...
// when a program running beside it holds that one. A program holds a lock on "<copy>.lock" from its first
// write until it removes the copy or ends; the system drops the lock when the program ends in any way. At
// start only copies whose lock is free (their program is gone) are offered, so a live program's copy is
// never offered, deleted or overwritten by another, and two programs that crash each leave their song.
//
// Owned by the Tracker, used on the main thread.
#pragma once

#include <memory>

#include "app/core/EditorState.h"
#include "app/core/Song.h"
#include "app/core/Timing.h"
#include "platform/Dialogs.h"
#include "platform/FileLock.h"
#include "platform/String.h"

// A copy is written at most every 10 seconds.
constexpr int kRecoveryIntervalUpdates = 10 * kUpdatesPerSecond;

// The song file format keeps no song name, so the copy is two files: the song as a song file, and its name as
// UTF-8 text beside it; when the song was loaded from a file (and F11 would save back there), a second line
// holds that file's path, so a restored song still saves to the file it came from.
constexpr char16_t kRecoveryStem[] = u"recovery";  // the first copy's files are recovery.dat, recovery.name
constexpr int kMaxRecoveryCopies = 100;            // recovery.dat, recovery-2.dat .. recovery-100.dat
// A damaged copy is kept under the same names with this ending (and "-2", "-3"... when that is taken).
constexpr char16_t kDamagedSuffix[] = u".damaged";

constexpr char16_t kRecoveryTitle[] = u"Recovery";
// The status line when no recovery copy can be kept (no home folder, the data folder not writable, a write
// that failed): shown once, so crash protection is never off without a word.
constexpr char16_t kStatusRecoveryOff[] = u"Recovery Off!";

struct RecoveryCopy {
    String folder;                   // where the copy lives, ending in "/"; "" keeps no copy
    Song written;                    // the song the copy on disk holds, once `onDisk`
    String writtenName;              // the name stored beside it
    String writtenPath;              // and the path of the file the song was loaded from ("" for none)
    bool onDisk = false;             // the folder holds this session's copy (written, or restored at start)
    int updatesSinceWrite = 0;       // Updates while unsaved since the last write; 0 while nothing is unsaved
    String stem;                     // this program's copy: "recovery", "recovery-2", ...; "" until it has one
    std::unique_ptr<FileLock> lock;  // held on "<stem>.lock" while `stem` is this program's
    bool writeFailed = false;        // the latest write of the copy failed
};

// Whether a copy could be written: the folder is known and it, or the nearest folder above it that exists,
// is a folder this process may write to. Makes nothing.
bool RecoveryCanWrite(const RecoveryCopy& recovery);

// The files of the copy with this stem in the folder: "<folder><stem>.dat", ".name" and ".lock".
String RecoverySongPath(const String& folder, const String& stem);
String RecoveryNamePath(const String& folder, const String& stem);

// The user's data folder for the program: "$XDG_DATA_HOME/vonq-tracker/", or "$HOME/.local/share/vonq-tracker/"
// when XDG_DATA_HOME is unset, empty or relative; "" when neither gives an absolute folder.
String DefaultRecoveryFolder();

// Once per Update, after the song's changes are known. While `unsaved`, every kRecoveryIntervalUpdates
// Updates writes the song and its name (creating the folder), unless the copy already holds exactly them;
// once nothing is unsaved (after a save, a load, an undo back) removes this session's copy. A write that
// fails leaves the previous copy, sets `writeFailed` and is tried again an interval later.
void RecoveryStep(RecoveryCopy& recovery, const Song& song, const String& songName, const LoadedSongFile& loadedFile,
                  bool unsaved);

// Writes the copy at once unless it already holds exactly this song, name and file: when the program is
// ended by a signal while the song is unsaved.
void WriteRecoveryNow(RecoveryCopy& recovery, const Song& song, const String& songName,
                      const LoadedSongFile& loadedFile);

// Removes the copy, on a clean exit.
void RemoveRecoveryCopy(RecoveryCopy& recovery);

enum class RecoveryOffer { NoCopy, Restored, Discarded, Lost };

// At start: for each copy in the folder whose program is gone, asks "Restore the unsaved song <name>?" (Yes /
// No / Cancel), until one is restored; copies still locked by a running program are passed over. Only No
// discards a copy (its files removed) and goes on to the next; Yes, Cancel, Escape or closing the box restore it into
// `song` and `songName` (and `loadedFile`, when the copy names the file the song was loaded from), and the copy stays
// until the song is saved or the program ends cleanly. A copy that cannot be read as a song (damaged, not a regular
// file, too large) keeps its contents: it is renamed with kDamagedSuffix, so it is neither offered again nor
// overwritten, and a notice says that the song is lost and where the file was kept.
RecoveryOffer OfferRecovery(Dialogs& dialogs, RecoveryCopy& recovery, Song& song, String& songName,
                            LoadedSongFile& loadedFile);
