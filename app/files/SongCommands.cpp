// SaveSong and LoadSong: the dialogs, the status texts and the safe replacement of the song file.
#include "app/files/SongCommands.h"

#include "app/files/SongFile.h"
#include "platform/FileReplace.h"
#include "platform/FileStream.h"
#include "platform/TextFile.h"

namespace {

constexpr char16_t kConfirmTitle[] = u"File Operation";
constexpr char16_t kConfirmText[] = u"There might be an existing File ! Do you really want to continue ?";
constexpr char16_t kLoadTitle[] = u"Select a File from DATA/SONGS/ to Load!";
constexpr char16_t kSongFilter[] = u"SongData:dat";
constexpr char16_t kRequesterFolder[] = u"data/songs/";

// Writes the whole text to the temporary file and makes sure it reached the disk. Nothing escapes: a write
// error is a failed save, not the end of the program.
bool WriteWholeFile(const String& path, const String& text) {
    auto stream = OpenFileStream(path, "w");
    if (!stream) return false;
    bool written = false;
    try {
        WriteText(*stream, text, "utf8");
        written = stream->FlushToDisk();
    } catch (const StreamError&) {
        written = false;
    }
    return stream->Close() && written;
}

bool IsSongsFolderEnd(const String& path, size_t slash) {
    constexpr std::u16string_view kSongs = u"songs";
    if (slash < kSongs.size() || std::u16string_view(path).substr(slash - kSongs.size(), kSongs.size()) != kSongs) {
        return false;
    }
    size_t folderStart = slash - kSongs.size();
    return folderStart == 0 || path[folderStart - 1] == u'/';
}

}  // namespace

String SongNameOfPath(const String& path) {
    for (size_t slash = path.rfind(u'/'); slash != String::npos && slash > 0; slash = path.rfind(u'/', slash - 1)) {
        if (IsSongsFolderEnd(path, slash)) return path.substr(slash + 1);
    }
    size_t lastSlash = path.rfind(u'/');
    return lastSlash == String::npos ? path : path.substr(lastSlash + 1);
}

String TemporarySavePath(const String& path) {
    size_t slash = path.rfind(u'/');
    size_t nameStart = slash == String::npos ? 0 : slash + 1;
    if (nameStart >= path.size()) return String();
    return path.substr(0, nameStart) + u"." + path.substr(nameStart) + u".saving";
}

// The old file is replaced only once the new one is complete on disk; until the rename it stays untouched.
bool WriteSongFile(const String& path, const Song& source) {
    String temporary = TemporarySavePath(path);
    if (temporary.empty()) return false;
    if (WriteWholeFile(temporary, ComposeSongText(source)) && ReplaceFile(temporary, path)) return true;
    RemoveFile(temporary);
    return false;
}

String SaveSong(Dialogs& dialogs, const Song& song, const String& name) {
    if (name.empty()) return kStatusEnterName;
    // Asked on every save: the program does not look whether the file exists.
    if (!dialogs.AskOkCancel(kConfirmTitle, kConfirmText, false)) return kStatusSaveCancelled;
    return WriteSongFile(kSongFolder + name, song) ? kStatusFileSaved : kStatusSavingFailed;
}

String LoadSong(Dialogs& dialogs, Song& song, String& songName) {
    String chosen = dialogs.AskForFile(kLoadTitle, kSongFilter, false, kRequesterFolder);
    songName = SongNameOfPath(chosen);
    if (chosen.empty()) return kStatusLoadingFailed;
    // The file the user chose is read, wherever it lies; a relative answer is relative to the working
    // directory, like the requester's folder, never to the data folder.
    String text = LoadTextFile(chosen.front() == u'/' ? chosen : u"./" + chosen);
    if (text.empty() || !ReadSongText(text, song)) return kStatusLoadingFailed;
    return kStatusFileLoaded;
}
