// The recovery copy: its folder, the interval writes, the removal, and the offer at start.
#include "app/files/Recovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/files/SongCommands.h"
#include "app/files/SongFile.h"
#include "app/files/UnsavedChanges.h"
#include "platform/FileReplace.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

namespace fs = std::filesystem;

namespace {

// Damaged copies already kept are never replaced: the next free ending is taken, up to this many.
constexpr int kMaxDamagedCopies = 100;

fs::path NativePath(const String& path) { return fs::path(EncodeFileName(path)); }

String Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? DecodeFileName(value) : String();
}

bool IsAbsolute(const String& path) { return !path.empty() && path.front() == u'/'; }

bool Exists(const String& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(NativePath(path), error));
}

String StemOf(int n) { return n == 1 ? String(kRecoveryStem) : kRecoveryStem + WidenLatin1("-" + std::to_string(n)); }
String LockPath(const String& folder, const String& stem) { return folder + stem + u".lock"; }
String SongPath(const RecoveryCopy& recovery) { return RecoverySongPath(recovery.folder, recovery.stem); }
String NamePath(const RecoveryCopy& recovery) { return RecoveryNamePath(recovery.folder, recovery.stem); }

// The first copy no other program holds and no copy left for a later start occupies becomes this program's:
// its lock is taken and kept.
bool ChooseOwnCopy(RecoveryCopy& recovery) {
    if (recovery.lock) return true;
    for (int n = 1; n <= kMaxRecoveryCopies; ++n) {
        const String stem = StemOf(n);
        std::unique_ptr<FileLock> lock = FileLock::TryLock(LockPath(recovery.folder, stem));
        if (!lock) continue;
        if (Exists(RecoverySongPath(recovery.folder, stem))) continue;  // another song's copy, to be offered
        recovery.stem = stem;
        recovery.lock = std::move(lock);
        return true;
    }
    return false;
}

// The folder for the copies, readable by this user only (the parents as the system makes them). An existing
// folder is left as it is.
bool MakeRecoveryFolder(const String& folder) {
    fs::path path = NativePath(folder);
    if (!path.has_filename()) path = path.parent_path();  // the folder's name ends in "/"
    std::error_code error;
    if (fs::is_directory(path, error)) return true;
    fs::create_directories(path.parent_path(), error);
    if (error) return false;
    return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(path, error));
}

// The name first: a copy whose song was written is never without the name it was written with. Both files
// are written as new private files renamed into place: a link planted under their names is replaced, never
// written through.
bool WriteCopy(RecoveryCopy& recovery, const Song& song, const String& songName, const String& loadedPath) {
    if (!MakeRecoveryFolder(recovery.folder) || !ChooseOwnCopy(recovery)) return false;
    const String nameText = loadedPath.empty() ? songName : songName + u"\n" + loadedPath;
    if (!ReplacePrivateFile(NamePath(recovery), EncodeUtf8(nameText))) return false;
    if (!ReplacePrivateFile(SongPath(recovery), EncodeUtf8(ComposeSongText(song)))) return false;
    recovery.written = song;
    recovery.writtenName = songName;
    recovery.writtenPath = loadedPath;
    recovery.onDisk = true;
    return true;
}

// The file a save of the song would write back to: the one it was loaded from, while its name is the one
// the load gave it.
String LoadedPathOf(const String& songName, const LoadedSongFile& loadedFile) {
    return !loadedFile.path.empty() && songName == loadedFile.songName ? loadedFile.path : String();
}

// Renames the damaged copy (and its name file) to the first free ".damaged", ".damaged-2", ... ending; the
// kept song file's path, or "" when it could not be moved.
String KeepDamagedCopy(const RecoveryCopy& recovery) {
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        String suffix = kDamagedSuffix;
        if (n > 1) suffix += WidenLatin1("-" + std::to_string(n));
        const String keptSong = SongPath(recovery) + suffix;
        const String keptName = NamePath(recovery) + suffix;
        if (Exists(keptSong) || Exists(keptName)) continue;
        std::error_code error;
        fs::rename(NativePath(SongPath(recovery)), NativePath(keptSong), error);
        if (error) return String();
        if (Exists(NamePath(recovery))) fs::rename(NativePath(NamePath(recovery)), NativePath(keptName), error);
        return keptSong;
    }
    return String();
}

void OfferLost(Dialogs& dialogs, const String& songName, const String& keptPath) {
    String text = u"The unsaved song " + ShownSongName(songName) + u" could not be read and is lost.";
    if (!keptPath.empty()) text += u" The damaged copy was kept as " + keptPath + u".";
    dialogs.ShowNotice(kRecoveryTitle, text, true);
}

}  // namespace

String RecoverySongPath(const String& folder, const String& stem) { return folder + stem + String(kSongExtension); }
String RecoveryNamePath(const String& folder, const String& stem) { return folder + stem + u".name"; }

String DefaultRecoveryFolder() {
    String base = Environment("XDG_DATA_HOME");
    if (!IsAbsolute(base)) {
        const String home = Environment("HOME");
        if (!IsAbsolute(home)) return String();
        base = home + (home.back() == u'/' ? u"" : u"/") + u".local/share";
    }
    if (base.back() != u'/') base += u'/';
    return base + u"vonq-tracker/";
}

void RecoveryStep(RecoveryCopy& recovery, const Song& song, const String& songName, const LoadedSongFile& loadedFile,
                  bool unsaved) {
    if (recovery.folder.empty()) return;
    if (!unsaved) {
        recovery.updatesSinceWrite = 0;
        if (recovery.onDisk) RemoveRecoveryCopy(recovery);
        return;
    }
    if (++recovery.updatesSinceWrite < kRecoveryIntervalUpdates) return;
    recovery.updatesSinceWrite = 0;
    WriteRecoveryNow(recovery, song, songName, loadedFile);
}

void WriteRecoveryNow(RecoveryCopy& recovery, const Song& song, const String& songName,
                      const LoadedSongFile& loadedFile) {
    if (recovery.folder.empty()) return;
    // The comparison runs once an interval, not every Update.
    const String loadedPath = LoadedPathOf(songName, loadedFile);
    if (recovery.onDisk && recovery.writtenName == songName && recovery.writtenPath == loadedPath &&
        SameSong(recovery.written, song)) {
        return;
    }
    recovery.writeFailed = !WriteCopy(recovery, song, songName, loadedPath);
}

bool RecoveryCanWrite(const RecoveryCopy& recovery) {
    if (recovery.folder.empty()) return false;
    fs::path path = NativePath(recovery.folder);
    if (!path.has_filename()) path = path.parent_path();
    std::error_code error;
    while (!fs::exists(fs::symlink_status(path, error)) && path.has_parent_path() && path != path.parent_path()) {
        path = path.parent_path();
    }
    return fs::is_directory(path, error) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

void RemoveRecoveryCopy(RecoveryCopy& recovery) {
    if (recovery.folder.empty() || !recovery.onDisk) return;
    RemoveFile(SongPath(recovery));
    RemoveFile(NamePath(recovery));
    recovery.onDisk = false;
    if (recovery.lock) recovery.lock->RemoveFile();
    recovery.lock.reset();
    recovery.stem.clear();
}

namespace {

// Offers the copy with this stem, whose lock this program holds; a restored copy becomes this program's.
RecoveryOffer OfferCopy(Dialogs& dialogs, RecoveryCopy& recovery, std::unique_ptr<FileLock> lock, const String& stem,
                        Song& song, String& songName, LoadedSongFile& loadedFile) {
    const String songPath = RecoverySongPath(recovery.folder, stem);
    const String namePath = RecoveryNamePath(recovery.folder, stem);
    // The loader refuses anything but a regular file of a song's size, without blocking on it. A copy from
    // before the path was kept has the name alone.
    const String nameText = LoadTextFile(namePath);
    const size_t lineEnd = nameText.find(u'\n');
    const String name = nameText.substr(0, lineEnd);
    const String loadedPath = lineEnd == String::npos ? String() : nameText.substr(lineEnd + 1);
    const String text = LoadTextFile(songPath);
    auto recovered = std::make_unique<Song>(song);
    if (text.empty() || !ReadSongText(text, *recovered)) {
        RecoveryCopy damaged;
        damaged.folder = recovery.folder;
        damaged.stem = stem;
        OfferLost(dialogs, name, KeepDamagedCopy(damaged));
        lock->RemoveFile();
        return RecoveryOffer::Lost;
    }
    const String question = u"Restore the unsaved song " + ShownSongName(name) + u"?";
    if (dialogs.AskYesNoCancel(kRecoveryTitle, question, false) == 0) {
        RemoveFile(songPath);
        RemoveFile(namePath);
        lock->RemoveFile();
        return RecoveryOffer::Discarded;
    }
    song = *recovered;
    songName = name;
    if (!loadedPath.empty()) loadedFile = {name, loadedPath};
    recovery.stem = stem;
    recovery.lock = std::move(lock);
    recovery.written = song;
    recovery.writtenName = name;
    recovery.writtenPath = loadedPath;
    recovery.onDisk = true;
    recovery.updatesSinceWrite = 0;
    return RecoveryOffer::Restored;
}

}  // namespace

RecoveryOffer OfferRecovery(Dialogs& dialogs, RecoveryCopy& recovery, Song& song, String& songName,
                            LoadedSongFile& loadedFile) {
    RecoveryOffer result = RecoveryOffer::NoCopy;
    if (recovery.folder.empty()) return result;
    for (int n = 1; n <= kMaxRecoveryCopies && result != RecoveryOffer::Restored; ++n) {
        const String stem = StemOf(n);
        if (!Exists(RecoverySongPath(recovery.folder, stem))) continue;
        // A copy whose lock is held belongs to a program still running.
        std::unique_ptr<FileLock> lock = FileLock::TryLock(LockPath(recovery.folder, stem));
        if (!lock) continue;
        result = OfferCopy(dialogs, recovery, std::move(lock), stem, song, songName, loadedFile);
    }
    return result;
}
