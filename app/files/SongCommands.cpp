// SaveSong and LoadSong: the dialogs, the outcomes and their status texts, and the safe replacement of the song
// file.
#include "app/files/SongCommands.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/files/SongFile.h"
#include "platform/FileReplace.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/UserFolders.h"

namespace {

constexpr char16_t kConfirmText[] = u"There might be an existing File ! Do you really want to continue ?";
constexpr char16_t kLoadTitle[] = u"Select a File from DATA/SONGS/ to Load!";
constexpr char16_t kSongFilter[] = u"SongData:dat";
// Beside the program the requester opens in "data/songs" of the working directory, as it always has (make run
// starts the program in its run folder); an installed program's songs folder is named in full.
constexpr char16_t kRequesterFolder[] = u"data/songs/";

bool IsSongsFolderEnd(const String& path, size_t slash) {
    constexpr std::u16string_view kSongs = u"songs";
    if (slash < kSongs.size() || std::u16string_view(path).substr(slash - kSongs.size(), kSongs.size()) != kSongs) {
        return false;
    }
    size_t folderStart = slash - kSongs.size();
    return folderStart == 0 || path[folderStart - 1] == u'/';
}

// The real path of an existing folder, with links, "." and ".." resolved; none when it is missing.
std::optional<String> RealFolder(const String& folder) {
    std::optional<std::string> real = RealPath(EncodeFileName(folder));
    if (!real) return std::nullopt;
    return DecodeFileName(*real);
}

// `path` with its folder made real (the file name itself is kept, a link too); none when the folder is missing.
std::optional<String> WithRealFolder(const String& path) {
    const size_t slash = path.rfind(u'/');
    std::optional<String> folder = RealFolder(slash == String::npos ? String(u".") : path.substr(0, slash + 1));
    if (!folder) return std::nullopt;
    const String name = slash == String::npos ? path : path.substr(slash + 1);
    return (*folder == u"/" ? String() : *folder) + u"/" + name;
}

bool IsSameOrInside(const String& folder, const String& outer) {
    if (outer == u"/") return true;
    return folder == outer || (folder.starts_with(outer) && folder[outer.size()] == u'/');
}

// The songs folder in use with a trailing "/"; "" when none is known. The user's own folder is made the first
// time it is needed (and again should it have gone).
String SongsFolderPath() {
    const SongsFolder songs = ProgramSongsFolder();
    if (songs.path.empty()) return String();
    if (!songs.inDataFolder) MakeFolderWithParents(songs.path, 0755);
    return songs.path == u"/" ? songs.path : songs.path + u"/";
}

String RequesterFolder() {
    const SongsFolder songs = ProgramSongsFolder();
    return songs.inDataFolder ? String(kRequesterFolder) : SongsFolderPath();
}

// The chosen file's song name: its path below the songs folder in use when it lies inside it (by their real
// folders), else SongNameOfPath.
String ChosenSongName(const String& chosen, const String& realPath) {
    const String songs = ProgramSongsFolder().path;
    const std::optional<String> realSongs = songs.empty() ? std::nullopt : RealFolder(songs);
    const size_t slash = realPath.rfind(u'/');
    if (realSongs && slash != String::npos && IsSameOrInside(realPath.substr(0, slash), *realSongs)) {
        return realPath.substr(*realSongs == u"/" ? 1 : realSongs->size() + 1);
    }
    return SongNameOfPath(chosen);
}

}  // namespace

std::u16string_view StatusTextOf(FileOutcome outcome) {
    switch (outcome) {
        case FileOutcome::NameMissing:
            return kStatusEnterName;
        case FileOutcome::SaveCancelled:
            return kStatusSaveCancelled;
        case FileOutcome::SaveFailed:
            return kStatusSavingFailed;
        case FileOutcome::Saved:
            return kStatusFileSaved;
        case FileOutcome::LoadFailed:
            return kStatusLoadingFailed;
        case FileOutcome::Loaded:
            return kStatusFileLoaded;
    }
    return kStatusSavingFailed;
}

String FileOperationText(const String& target) { return String(kConfirmText) + u"\n" + target; }

// A question asked before every write read as a warning that something would be replaced; it is asked only
// when something would be. A link to a missing file counts as something there: the write goes where it leads.
bool ConfirmWriteOver(Dialogs& dialogs, const String& target) {
    return !NameTaken(target) || dialogs.AskOkCancel(kFileOperationTitle, FileOperationText(target), false);
}

std::optional<String> SongFilePathOf(const String& songsFolder, const String& name) {
    if (name.empty() || name.front() == u'/' || name.find(u'\0') != String::npos) return std::nullopt;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find(u'/', start);
        const std::u16string_view part = std::u16string_view(name).substr(start, slash - start);
        if (part == u"..") return std::nullopt;
        if (slash == String::npos) {
            if (part.empty() || part == u".") return std::nullopt;  // a folder, not a file
            break;
        }
        start = slash + 1;
    }
    return songsFolder + name;
}

std::optional<String> SongSaveTarget(const String& name, const LoadedSongFile& loadedFile) {
    if (!loadedFile.path.empty() && name == loadedFile.songName) return loadedFile.path;
    const String songsFolder = SongsFolderPath();
    if (songsFolder.empty()) return std::nullopt;
    std::optional<String> file = SongFilePathOf(songsFolder, name);
    if (!file) return std::nullopt;
    // A folder that cannot be resolved (missing, a file, a loop of links) leads nowhere: the save is asked
    // for as usual and then fails to write.
    std::optional<String> target = WithRealFolder(*file);
    if (!target) return file;
    // The folder part of the real path: inside the songs folder, or the name left it through a link.
    std::optional<String> realSongs = RealFolder(songsFolder);
    if (!realSongs || !IsSameOrInside(target->substr(0, target->rfind(u'/')), *realSongs)) return std::nullopt;
    return target;
}

String SongNameOfPath(const String& path) {
    for (size_t slash = path.rfind(u'/'); slash != String::npos && slash > 0; slash = path.rfind(u'/', slash - 1)) {
        if (IsSongsFolderEnd(path, slash)) return path.substr(slash + 1);
    }
    size_t lastSlash = path.rfind(u'/');
    return lastSlash == String::npos ? path : path.substr(lastSlash + 1);
}

// The old file is replaced only once the new one is complete on disk; until the rename it stays untouched.
// A write refused for any reason (a full disk, the file-size limit) is a failed save, never the end of the
// program.
bool WriteSongFile(const String& path, const Song& source) {
    return ReplaceFileContents(path, EncodeUtf8(ComposeSongText(source)));
}

FileOutcome SaveSong(Dialogs& dialogs, const Song& song, const String& name, const LoadedSongFile& loadedFile) {
    if (name.empty()) return FileOutcome::NameMissing;
    const std::optional<String> target = SongSaveTarget(name, loadedFile);
    if (!target) return FileOutcome::SaveFailed;
    if (!ConfirmWriteOver(dialogs, *target)) return FileOutcome::SaveCancelled;
    // Looked at again: a folder swapped for a link while the box was open must not redirect the save.
    if (SongSaveTarget(name, loadedFile) != target) return FileOutcome::SaveFailed;
    return WriteSongFile(*target, song) ? FileOutcome::Saved : FileOutcome::SaveFailed;
}

FileOutcome LoadSong(Dialogs& dialogs, Song& song, UndoHistory& undo, String& songName, LoadedSongFile& loadedFile) {
    return LoadSongFile(dialogs.AskForFile(kLoadTitle, kSongFilter, false, RequesterFolder()), song, undo, songName,
                        loadedFile);
}

FileOutcome LoadSongFile(const String& chosen, Song& song, UndoHistory& undo, String& songName,
                         LoadedSongFile& loadedFile) {
    if (chosen.empty()) return FileOutcome::LoadFailed;
    // The file the user chose is read, wherever it lies; a relative answer is relative to the working
    // directory, like the requester's folder, never to the data folder.
    const String path = chosen.front() == u'/' ? chosen : u"./" + chosen;
    String text = LoadTextFile(path);
    if (text.empty() || !ReadSongText(text, song)) return FileOutcome::LoadFailed;
    const String realPath = WithRealFolder(path).value_or(String());
    songName = ChosenSongName(chosen, realPath);
    loadedFile = {songName, realPath};
    // The history of the song that was in memory must not be undone into this one.
    StartUndoHistory(undo, song);
    return FileOutcome::Loaded;
}
