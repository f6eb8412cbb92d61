// File locks over open(2) with O_NOFOLLOW and flock(2).
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Paths.h"

std::unique_ptr<FileLock> FileLock::TryLock(const String& path) {
    const String native = ToNativePath(path);
    if (native.empty()) return nullptr;
    std::string encoded = EncodeFileName(native);
    int descriptor = ::open(encoded.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    // In a folder this process may not write to, an existing lock file can still be locked for reading, and
    // one that is not there (and cannot be made) is held by nobody.
    if (descriptor < 0) descriptor = ::open(encoded.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        if (errno != ENOENT) return nullptr;
        return std::unique_ptr<FileLock>(new FileLock(-1, std::move(encoded)));
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(descriptor, std::move(encoded)));
}

FileLock::~FileLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void FileLock::RemoveFile() {
    if (descriptor_ < 0) return;
    ::unlink(path_.c_str());
    ::close(descriptor_);
    descriptor_ = -1;
}
