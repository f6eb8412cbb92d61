// Whole-file reads through a non-blocking open and a look at what the open descriptor really is.
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Paths.h"

namespace {

constexpr size_t kReadChunkBytes = 64 * 1024;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> ReadRegularFile(const String& path, size_t maxBytes) {
    String native = ToNativePath(path);
    if (native.empty()) return std::nullopt;
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer; the kind of file is then
    // judged on the open descriptor, so it cannot be swapped between the look and the read.
    Descriptor file(::open(EncodeFileName(native).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) return std::nullopt;
    struct stat status;
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes) return std::nullopt;

    // The file may grow after fstat: reading stops one byte past the bound, and such a file is refused too.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(status.st_size));
    char chunk[kReadChunkBytes];
    for (;;) {
        size_t left = maxBytes - bytes.size();
        ssize_t got = ::read(file.get(), chunk, left < sizeof(chunk) ? left + 1 : sizeof(chunk));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        bytes.append(chunk, static_cast<size_t>(got));
        if (bytes.size() > maxBytes) return std::nullopt;
    }
    return bytes;
}
