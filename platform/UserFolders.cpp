// The user's config, music and songs folders, from the environment and user-dirs.dirs.
#include "platform/UserFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FileReplace.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace {

constexpr char16_t kMusicKey[] = u"XDG_MUSIC_DIR";
constexpr char16_t kHomeVariable[] = u"$HOME";
constexpr char16_t kProgramFolder[] = u"vonq-tracker";  // in the music folder
constexpr size_t kMaxUserDirsBytes = 64 * 1024;         // the real file is a few hundred bytes
constexpr size_t kMaxCopiedFileBytes = 512 * 1024;      // as large as a song file may be

String songsOverride;
String userSongsFolder;
bool userSongsFolderKnown = false;

String Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? DecodeFileName(value) : String();
}

bool IsAbsolute(const String& path) { return !path.empty() && path.front() == u'/'; }

String WithoutTrailingSlashes(String path) {
    while (path.size() > 1 && path.back() == u'/') path.pop_back();
    return path;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view TrimmedStart(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

// The value after "=": quoted up to the closing quote (or the line's end), or bare up to the line's end less
// trailing blanks; a backslash takes the next character as it is.
String UnquotedValue(std::u16string_view value) {
    const bool quoted = value.starts_with(u'"');
    if (quoted) value.remove_prefix(1);
    String result;
    for (size_t i = 0; i < value.size(); ++i) {
        char16_t c = value[i];
        if (quoted && c == u'"') break;
        if (c == u'\\' && i + 1 < value.size()) c = value[++i];
        result.push_back(c);
    }
    while (!quoted && !result.empty() && IsBlank(result.back())) result.pop_back();
    return result;
}

// The folder one XDG_MUSIC_DIR line names, "$HOME" expanded; none for any other line.
std::optional<String> MusicLineFolder(std::u16string_view line, const String& home) {
    line = TrimmedStart(line);
    if (!line.starts_with(kMusicKey)) return std::nullopt;
    line = TrimmedStart(line.substr(std::u16string_view(kMusicKey).size()));
    if (!line.starts_with(u'=')) return std::nullopt;
    const String value = UnquotedValue(TrimmedStart(line.substr(1)));
    if (value.starts_with(kHomeVariable)) {
        const std::u16string_view rest = std::u16string_view(value).substr(std::u16string_view(kHomeVariable).size());
        if (!rest.empty() && rest.front() != u'/') return std::nullopt;  // "$HOMES": another variable
        if (!IsAbsolute(home)) return std::nullopt;
        const String base = WithoutTrailingSlashes(home);
        return rest.empty() ? base : (base == u"/" ? String() : base) + String(rest);
    }
    if (!IsAbsolute(value)) return std::nullopt;
    return value;
}

String FindUserSongsFolder() { return UserSongsFolderOf(UserConfigFolder(), Environment("HOME")); }

// The names of the regular files directly in the folder (links to regular files too).
std::vector<String> RegularFilesIn(const String& folder) {
    std::vector<String> names;
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(EncodeFileName(folder).c_str()), &::closedir);
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat status;
        if (::stat((EncodeFileName(folder) + "/" + name).c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            names.push_back(DecodeFileName(name));
        }
    }
    return names;
}

bool IsFolder(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// An open folder, closed with the object; -1 when the open failed.
class OpenFolder {
public:
    explicit OpenFolder(int descriptor) : descriptor_(descriptor) {}
    ~OpenFolder() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    OpenFolder& operator=(OpenFolder&& other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    int Descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

String UserConfigFolderOf(const String& xdgConfigHome, const String& home) {
    if (IsAbsolute(xdgConfigHome)) return WithoutTrailingSlashes(xdgConfigHome);
    if (!IsAbsolute(home)) return String();
    return WithoutTrailingSlashes(home) + (home == u"/" ? u".config" : u"/.config");
}

String UserConfigFolder() { return UserConfigFolderOf(Environment("XDG_CONFIG_HOME"), Environment("HOME")); }

std::optional<String> MusicFolderOf(const String& userDirsText, const String& home) {
    std::optional<String> folder;
    size_t start = 0;
    while (start <= userDirsText.size()) {
        size_t end = userDirsText.find(u'\n', start);
        if (end == String::npos) end = userDirsText.size();
        std::u16string_view line = std::u16string_view(userDirsText).substr(start, end - start);
        if (line.ends_with(u'\r')) line.remove_suffix(1);
        if (std::optional<String> named = MusicLineFolder(line, home)) folder = WithoutTrailingSlashes(*named);
        start = end + 1;
    }
    // Pointing a folder at the home folder is how user-dirs.dirs switches it off.
    if (folder && IsAbsolute(home) && *folder == WithoutTrailingSlashes(home)) return std::nullopt;
    return folder;
}

String UserSongsFolderOf(const String& configFolder, const String& home) {
    std::optional<String> music;
    if (IsAbsolute(configFolder)) {
        if (std::optional<std::string> text = ReadRegularFile(configFolder + u"/user-dirs.dirs", kMaxUserDirsBytes)) {
            music = MusicFolderOf(DecodeFileName(*text), home);
        }
    }
    if (!music) {
        if (!IsAbsolute(home)) return String();
        music = WithoutTrailingSlashes(home) + (home == u"/" ? u"Music" : u"/Music");
    }
    return (*music == u"/" ? String() : *music) + u"/" + kProgramFolder;
}

SongsFolder ProgramSongsFolder() {
    if (!songsOverride.empty()) return {songsOverride, false};
    const DataFolder data = ProgramDataFolder();
    if (data.place == DataPlace::BesideProgram) return {data.path + u"/songs", true};
    if (!userSongsFolderKnown) {
        userSongsFolder = FindUserSongsFolder();
        userSongsFolderKnown = true;
    }
    return {userSongsFolder, false};
}

void OverrideSongsFolder(const String& folder) { songsOverride = folder; }

bool MakeFolderWithParents(const String& folder, unsigned permissions) {
    const std::string path = EncodeFileName(WithoutTrailingSlashes(folder));
    if (path.empty() || path.front() != '/') return false;
    // The deepest folder of the path that is there (reached through links, as the user set them up), and the
    // names below it that are missing, deepest first. Anything else at a missing level's name (a file, a link to
    // nowhere) or a level that cannot be looked at ends it: nothing is made.
    std::string there = path;
    std::vector<std::string> missing;
    while (!IsFolder(there)) {
        struct stat status;
        if (::lstat(there.c_str(), &status) == 0 || errno != ENOENT) return false;
        const size_t slash = there.rfind('/');
        missing.push_back(there.substr(slash + 1));
        there = slash == 0 ? "/" : there.substr(0, slash);
    }
    // Each level is made in the folder made just before it and opened without following a link, so a level
    // swapped for a link meanwhile is refused instead of being made through.
    OpenFolder at(::open(there.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
        if (at.Descriptor() < 0) return false;
        if (name->empty() || *name == ".") continue;  // "a//b", "a/./b"
        if (::mkdirat(at.Descriptor(), name->c_str(), static_cast<mode_t>(permissions)) != 0 && errno != EEXIST) {
            return false;
        }
        at = OpenFolder(::openat(at.Descriptor(), name->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return at.Descriptor() >= 0;
}

void CopyMissingFiles(const String& fromFolder, const String& toFolder) {
    for (const String& name : RegularFilesIn(fromFolder)) {
        const String target = toFolder + u"/" + name;
        if (NameTaken(target)) continue;
        std::optional<std::string> bytes = ReadRegularFile(fromFolder + u"/" + name, kMaxCopiedFileBytes);
        if (bytes) CreateNewFile(target, *bytes);
    }
}

void PrepareUserSongsFolder() {
    const SongsFolder songs = ProgramSongsFolder();
    if (songs.inDataFolder || songs.path.empty()) return;
    if (!MakeFolderWithParents(songs.path, 0755)) return;
    CopyMissingFiles(ProgramDataFolder().path + u"/songs", songs.path);
}
