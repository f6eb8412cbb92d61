// Resolution of scheme paths against the executable's folder and the data folder, and the byte form of file
// names.
#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

String applicationDirectory;
bool applicationDirectoryKnown = false;  // "" is a valid directory: the root folder
String internalDirectory;
DataFolder dataFolder;
bool dataFolderKnown = false;

bool StartsWith(const String& text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && std::u16string_view(text).substr(0, prefix.size()) == prefix;
}

// The bytes of the running executable's path, or "" when the system does not tell.
std::string ExecutablePathBytes() {
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0) return {};
        if (static_cast<size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);  // the path may have been cut: ask again with more room
    }
}

String FindApplicationDirectory() {
    std::optional<String> directory = ApplicationDirectoryOf(DecodeFileName(ExecutablePathBytes()));
    // Without its own folder the program cannot find its data folder; this cannot happen on a system with /proc.
    if (!directory) std::abort();
    return *directory;
}

// A regular file, or a link to one.
bool IsRegularFile(const String& path) {
    struct stat status;
    return ::stat(EncodeFileName(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// The length of the valid UTF-8 sequence at the start of the bytes (1 to 4), or 0 when the first byte does
// not start one. Overlong forms, surrogates and values above U+10FFFF are not valid.
size_t ValidSequenceLength(std::string_view bytes) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || bytes.size() < length) return 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (at(1) < low || at(1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuation(at(i))) return 0;
    }
    return length;
}

// The open(2) flags of a stdio mode ("r", "w" or "a", then "b" and "+" in any order); -1 for another mode.
int OpenFlagsOf(std::string_view stdioMode) {
    if (stdioMode.empty()) return -1;
    bool update = stdioMode.find('+') != std::string_view::npos;
    switch (stdioMode[0]) {
        case 'r':
            return update ? O_RDWR : O_RDONLY;
        case 'w':
            return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        case 'a':
            return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        default:
            return -1;
    }
}

}  // namespace

String ResolveDataPath(const String& path) {
    size_t colonSlash = path.find(u":/");
    if (colonSlash != String::npos && path.find(u'/') == colonSlash + 1) return path;
    if (StartsWith(path, u"./") || StartsWith(path, u"/")) return path;
    return String(kDataScheme) + path;
}

std::optional<std::string> RealPath(const std::string& nativePath) {
    std::unique_ptr<char, void (*)(void*)> real(::realpath(nativePath.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

std::optional<String> ApplicationDirectoryOf(const String& executablePath) {
    String path = executablePath;
    for (auto& c : path) {
        if (c == u'\\') c = u'/';
    }
    size_t slash = path.rfind(u'/');
    if (slash == String::npos) return std::nullopt;
    return path.substr(0, slash);
}

// Found once; after that only read, so the WAV export's thread may resolve data paths beside the main one.
String ApplicationDirectory() {
    if (!applicationDirectoryKnown) {
        applicationDirectory = FindApplicationDirectory();
        applicationDirectoryKnown = true;
    }
    return applicationDirectory;
}

void OverrideApplicationDirectory(const String& directory) {
    applicationDirectory = directory;
    applicationDirectoryKnown = !directory.empty();
    internalDirectory.clear();
    dataFolder = {DataPlace::BesideProgram, directory + u"/data"};
    dataFolderKnown = !directory.empty();
}

// Beside the program first, so the build's run folder (and any copy of it) stays exactly as it was even where
// it sits in a tree with a share folder. The installed folder is made real: "/usr/bin/../share/vonq-tracker"
// is named "/usr/share/vonq-tracker".
DataFolder FindDataFolder(const String& executableFolder) {
    const String beside = executableFolder + u"/data";
    if (IsRegularFile(beside + u"/" + kDataFolderMark)) return {DataPlace::BesideProgram, beside};
    const String installed = executableFolder + u"/../share/vonq-tracker";
    if (IsRegularFile(installed + u"/" + kDataFolderMark)) {
        if (std::optional<std::string> real = RealPath(EncodeFileName(installed))) {
            return {DataPlace::Installed, DecodeFileName(*real)};
        }
    }
    return {DataPlace::BesideProgram, beside};
}

// Found once, like the application directory; after that only read, also by the WAV export's thread.
DataFolder ProgramDataFolder() {
    if (!dataFolderKnown) {
        dataFolder = FindDataFolder(ApplicationDirectory());
        dataFolderKnown = true;
    }
    return dataFolder;
}

String ToNativePath(const String& path) {
    if (!StartsWith(path, u"kelvaron:")) return path;
    static constexpr std::u16string_view kData = u"kelvaron://data/";
    static constexpr std::u16string_view kInternal = u"kelvaron://internal/";
    static constexpr std::u16string_view kExternal = u"kelvaron://external/";
    if (StartsWith(path, kData)) return ProgramDataFolder().path + u"/" + path.substr(kData.size());
    if (StartsWith(path, kInternal)) {
        if (internalDirectory.empty()) internalDirectory = ApplicationDirectory() + u"/internal";
        return internalDirectory + u"/" + path.substr(kInternal.size());
    }
    if (StartsWith(path, kExternal)) return ApplicationDirectory() + u"/external/" + path.substr(kExternal.size());
    return String();
}

std::FILE* OpenNativeFile(const String& path, const char* stdioMode) {
    String native = ToNativePath(path);
    int flags = OpenFlagsOf(stdioMode);
    if (native.empty() || flags < 0) return nullptr;
    // Opened without blocking: a FIFO without a writer (or, for writing, without a reader) would otherwise
    // hold the program in open() for good. Reads and writes block as usual once the file is open.
    int descriptor = ::open(EncodeFileName(native).c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0) return nullptr;
    // A folder opens for reading on Linux but has no bytes to give: treat it like any file that cannot be opened.
    struct stat status;
    bool usable = ::fstat(descriptor, &status) == 0 && !S_ISDIR(status.st_mode) &&
                  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0;
    std::FILE* file = usable ? ::fdopen(descriptor, stdioMode) : nullptr;
    if (!file) ::close(descriptor);
    return file;
}

String DecodeFileName(std::string_view bytes) {
    String name;
    name.reserve(bytes.size());
    while (!bytes.empty()) {
        auto at = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
        size_t length = ValidSequenceLength(bytes);
        if (length == 0) {
            name.push_back(static_cast<char16_t>(0xDC00 + at(0)));
            bytes.remove_prefix(1);
            continue;
        }
        static constexpr char32_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};  // payload of the first byte
        char32_t code = at(0) & kLeadBits[length];
        for (size_t i = 1; i < length; ++i) code = (code << 6) | (at(i) & 0x3F);
        if (code >= 0x10000) {
            name.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            name.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            name.push_back(static_cast<char16_t>(code));
        }
        bytes.remove_prefix(length);
    }
    return name;
}

std::string EncodeFileName(std::u16string_view name) {
    std::string bytes;
    bytes.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t u = name[i];
        bool pairFollows =
            u >= 0xD800 && u <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF;
        if (pairFollows) {
            char32_t code = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(name[i + 1]) - 0xDC00);
            bytes.push_back(static_cast<char>(0xF0 | (code >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            bytes.push_back(static_cast<char>(u & 0xFF));  // a byte that was not valid UTF-8 in the name
        } else {
            bytes += EncodeUtf8(std::u16string_view(&name[i], 1));
        }
    }
    return bytes;
}
