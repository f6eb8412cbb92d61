// Atomic replacement and removal of files through rename(2) and unlink(2).
#include "platform/FileReplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/Paths.h"

namespace {

// Makes the folder's entries durable; a failure only weakens crash safety, the rename has happened.
void SyncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

}  // namespace

bool ReplaceFile(const String& replacement, const String& target) {
    String from = ToNativePath(replacement);
    String to = ToNativePath(target);
    if (from.empty() || to.empty()) return false;
    std::string nativeTarget = EncodeFileName(to);
    if (std::rename(EncodeFileName(from).c_str(), nativeTarget.c_str()) != 0) return false;
    SyncFolderOf(nativeTarget);
    return true;
}

bool RemoveFile(const String& path) {
    String native = ToNativePath(path);
    return !native.empty() && std::remove(EncodeFileName(native).c_str()) == 0;
}
