// The settings file: its text, where it lives, and its reads and writes.
#include "app/files/Settings.h"

#include <optional>

#include "platform/FileReplace.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "platform/UserFolders.h"
#include "platform/WindowZoom.h"

namespace {

// Each header line starts with '#', so ReadLine skips it when the file is read back.
constexpr char kHeader[] =
    "# vonq-tracker settings, written by the program when one of them changes.\n"
    "# layout: the note keys, DE (y bottom left) or US (y and z swapped); the Layout field switches it.\n"
    "# scale: the window zoom, 1 to 4 as the last --scale gave it, or auto (chosen from the screen).\n";
constexpr char16_t kSettingsPath[] = u"/vonq-tracker/settings";  // in the config folder

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A trailing '\r' is dropped too, so a file with CRLF line ends reads the same as one with LF.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// `lowerCase` must already be lowercase; only ASCII A-Z are folded, so "Scale" matches "scale".
bool SameLetters(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerCase[i]) return false;
    }
    return true;
}

std::optional<KeyboardLayout> LayoutOf(std::string_view value) {
    if (SameLetters(value, "de")) return KeyboardLayout::De;
    if (SameLetters(value, "us")) return KeyboardLayout::Us;
    return std::nullopt;
}

std::optional<int> ScaleOf(std::string_view value) {
    if (SameLetters(value, "auto")) return 0;
    // A single digit within the zoom range is accepted; "10" and " 2" are rejected. "auto" reads
    // as 0, the value ComposeSettingsText writes back as "auto".
    if (value.size() != 1 || value[0] < '0' + kMinPictureZoom || value[0] > '0' + kMaxPictureZoom) return std::nullopt;
    return value[0] - '0';
}

// One line into the settings; false when it is neither blank, a comment, nor a valid or unknown setting.
bool ReadLine(std::string_view line, Settings& settings) {
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') return true;
    // Only the first '=' splits the line, so "scale = 2" gives the name "scale" and the value "2".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (name.empty()) return false;
    if (SameLetters(name, "layout")) {
        const std::optional<KeyboardLayout> layout = LayoutOf(value);
        // A known name with a bad value fails the line and, through ParseSettingsText, the whole
        // text.
        if (layout) settings.layout = *layout;
        return layout.has_value();
    }
    if (SameLetters(name, "scale")) {
        const std::optional<int> scale = ScaleOf(value);
        if (scale) settings.scale = *scale;
        return scale.has_value();
    }
    // Unknown names are accepted and ignored.
    return true;
}

String FolderOf(const String& path) {
    const size_t slash = path.rfind(u'/');
    // "/a/b/settings" gives "/a/b"; "/settings" or a path without a slash gives "/".
    return slash == String::npos || slash == 0 ? String(u"/") : path.substr(0, slash);
}

}  // namespace

std::string ComposeSettingsText(const Settings& settings) {
    std::string text = kHeader;
    text += settings.layout == KeyboardLayout::Us ? "layout = US\n" : "layout = DE\n";
    text += "scale = " + (settings.scale == 0 ? std::string("auto") : std::to_string(settings.scale)) + "\n";
    return text;
}

std::optional<Settings> ParseSettingsText(std::string_view text) {
    // Text holding a NUL byte is refused as a whole.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    // Editors on some desktops start a UTF-8 file with a byte-order mark; it belongs to no line.
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
    Settings settings;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (!ReadLine(text.substr(0, end), settings)) return std::nullopt;
        // A last line without '\n' has `end` at npos: the substring above is the whole rest, and
        // here the rest is removed.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return settings;
}

String DefaultSettingsFile() {
    const String config = UserConfigFolder();
    if (config.empty()) return String();
    // A config folder of "/" gives "/vonq-tracker/settings" rather than a path starting with "//".
    return (config == u"/" ? String() : config) + kSettingsPath;
}

Settings LoadSettings(const String& path) {
    if (path.empty()) return Settings{};
    const std::optional<std::string> text = ReadRegularFile(path, kMaxSettingsBytes);
    if (!text) return Settings{};
    // A text that fails to parse gives the defaults, not a partial result.
    return ParseSettingsText(*text).value_or(Settings{});
}

bool SaveSettings(const String& path, const Settings& settings) {
    if (path.empty() || !MakeFolderWithParents(FolderOf(path), 0700)) return false;
    return ReplaceFileContents(path, ComposeSettingsText(settings));
}

Settings SettingsAtStart(const String& path, int scaleGiven) {
    Settings settings = LoadSettings(path);
    // Writes only when a scale was given and it differs: with 2 in the file and 3 given, 3 is
    // saved and returned. A failed save is ignored.
    if (scaleGiven == 0 || scaleGiven == settings.scale) return settings;
    settings.scale = scaleGiven;
    SaveSettings(path, settings);
    return settings;
}

void KeepLayout(KeptSettings& kept, KeyboardLayout layout) {
    // The file is read again, so only the layout changes and the scale on disk is kept;
    // `kept.layout` is updated even when the save fails.
    if (kept.file.empty() || layout == kept.layout) return;
    kept.layout = layout;
    Settings settings = LoadSettings(kept.file);
    settings.layout = layout;
    SaveSettings(kept.file, settings);
}
