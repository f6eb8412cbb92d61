// The recovery copy: its folder, the interval writes, the removal, and the offer at start.
#include "app/files/Recovery.h"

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

String SongPath(const RecoveryCopy& recovery) { return recovery.folder + kRecoverySongFile; }
String NamePath(const RecoveryCopy& recovery) { return recovery.folder + kRecoveryNameFile; }

// The name first: a copy whose song was written is never without the name it was written with.
bool WriteCopy(RecoveryCopy& recovery, const Song& song, const String& songName) {
    std::error_code error;
    fs::create_directories(NativePath(recovery.folder), error);
    if (error) return false;
    if (!ReplaceFileContents(NamePath(recovery), EncodeUtf8(songName))) return false;
    if (!WriteSongFile(SongPath(recovery), song)) return false;
    recovery.written = song;
    recovery.writtenName = songName;
    recovery.onDisk = true;
    return true;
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

void RecoveryStep(RecoveryCopy& recovery, const Song& song, const String& songName, bool unsaved) {
    if (recovery.folder.empty()) return;
    if (!unsaved) {
        recovery.updatesSinceWrite = 0;
        if (recovery.onDisk) RemoveRecoveryCopy(recovery);
        return;
    }
    if (++recovery.updatesSinceWrite < kRecoveryIntervalUpdates) return;
    recovery.updatesSinceWrite = 0;
    // The comparison runs once an interval, not every Update.
    if (recovery.onDisk && recovery.writtenName == songName && SameSong(recovery.written, song)) return;
    WriteCopy(recovery, song, songName);
}

void RemoveRecoveryCopy(RecoveryCopy& recovery) {
    if (recovery.folder.empty() || !recovery.onDisk) return;
    RemoveFile(SongPath(recovery));
    RemoveFile(NamePath(recovery));
    recovery.onDisk = false;
}

RecoveryOffer OfferRecovery(Dialogs& dialogs, RecoveryCopy& recovery, Song& song, String& songName) {
    if (recovery.folder.empty() || !Exists(SongPath(recovery))) return RecoveryOffer::NoCopy;
    // The loader refuses anything but a regular file of a song's size, without blocking on it.
    const String name = LoadTextFile(NamePath(recovery));
    const String text = LoadTextFile(SongPath(recovery));
    auto recovered = std::make_unique<Song>(song);
    if (text.empty() || !ReadSongText(text, *recovered)) {
        OfferLost(dialogs, name, KeepDamagedCopy(recovery));
        return RecoveryOffer::Lost;
    }
    const String question = u"Restore the unsaved song " + ShownSongName(name) + u"?";
    if (dialogs.AskYesNoCancel(kRecoveryTitle, question, false) == 0) {
        recovery.onDisk = true;
        RemoveRecoveryCopy(recovery);
        return RecoveryOffer::Discarded;
    }
    song = *recovered;
    songName = name;
    recovery.written = song;
    recovery.writtenName = name;
    recovery.onDisk = true;
    recovery.updatesSinceWrite = 0;
    return RecoveryOffer::Restored;
}
