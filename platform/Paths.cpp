// Resolution of scheme paths against the executable's folder.
#include "platform/Paths.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

String applicationDirectory;
String internalDirectory;

bool StartsWith(const String& text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && std::u16string_view(text).substr(0, prefix.size()) == prefix;
}

String FindApplicationDirectory() {
    char buffer[PATH_MAX + 1];
    ssize_t length = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0) std::abort();
    String path = WidenLatin1(std::string_view(buffer, static_cast<size_t>(length)));
    for (auto& c : path) {
        if (c == u'\\') c = u'/';
    }
    size_t slash = path.rfind(u'/');
    if (slash == String::npos) std::abort();
    return path.substr(0, slash);
}

}  // namespace

String resolveDataPath(const String& path) {
    size_t colonSlash = path.find(u":/");
    if (colonSlash != String::npos && path.find(u'/') == colonSlash + 1) return path;
    if (StartsWith(path, u"./") || StartsWith(path, u"/")) return path;
    return String(kDataScheme) + path;
}

String ApplicationDirectory() {
    if (applicationDirectory.empty()) applicationDirectory = FindApplicationDirectory();
    return applicationDirectory;
}

void OverrideApplicationDirectory(const String& directory) {
    applicationDirectory = directory;
    internalDirectory.clear();
}

String toNativePath(const String& path) {
    if (!StartsWith(path, u"kelvaron:")) return path;
    static constexpr std::u16string_view kData = u"kelvaron://data/";
    static constexpr std::u16string_view kInternal = u"kelvaron://internal/";
    static constexpr std::u16string_view kExternal = u"kelvaron://external/";
    if (StartsWith(path, kData)) return ApplicationDirectory() + u"/data/" + path.substr(kData.size());
    if (StartsWith(path, kInternal)) {
        if (internalDirectory.empty()) internalDirectory = ApplicationDirectory() + u"/internal";
        return internalDirectory + u"/" + path.substr(kInternal.size());
    }
    if (StartsWith(path, kExternal)) return ApplicationDirectory() + u"/external/" + path.substr(kExternal.size());
    return String();
}

std::FILE* openNativeFile(const String& path, const char* stdioMode) {
    String native = toNativePath(path);
    if (native.empty()) return nullptr;
    // File names are UTF-8 on Linux, so any Unicode name opens.
    return std::fopen(EncodeUtf8(native).c_str(), stdioMode);
}
