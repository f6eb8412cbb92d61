// File streams over stdio files.
#include "platform/FileStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/Paths.h"
#include "platform/Runtime.h"

namespace {

// The stdio mode for a stream mode, and the one to try when that fails; null for an unknown mode.
struct ModeMapping {
    std::string_view mode;
    const char* stdioMode;
    const char* fallbackMode;  // creates the file when it is missing
};
constexpr ModeMapping kModes[] = {
    {"r", "rb", nullptr},
    {"w", "wb", nullptr},
    {"u", "rb+", "wb+"},
    {"a", "rb+", "wb+"},
};

// Positions and lengths are ints; a file too big to be measured by one is refused.
bool FitsPositions(std::FILE* file) {
    struct stat status;
    return ::fstat(::fileno(file), &status) == 0 && status.st_size <= INT_MAX;
}

// The bytes of the text in the encoding: "utf8", or "ascii" (the low 8 bits of each code unit).
std::string EncodeText(std::u16string_view text, std::string_view encoding) {
    if (encoding == "utf8") return EncodeUtf8(text);
    if (encoding != "ascii") RaiseRuntimeError("Invalid string encoding:" + std::string(encoding));
    std::string bytes(text.size(), '\0');
    std::transform(text.begin(), text.end(), bytes.begin(), [](char16_t u) { return static_cast<char>(u & 0xFF); });
    return bytes;
}

}  // namespace

FileStream::FileStream(std::FILE* file) : file_(file) {
    if (!file_) return;
    std::fseek(file_, 0, SEEK_END);
    long end = std::ftell(file_);
    length_ = static_cast<int>(std::clamp<long>(end, 0, INT_MAX));
    std::fseek(file_, 0, SEEK_SET);
}

FileStream::~FileStream() {
    if (file_) std::fclose(file_);
}

// stdio needs a positioning call between a write and a following read, and between a read and a following
// write; without it the bytes land in the wrong place or are read from a stale buffer.
void FileStream::PrepareFor(LastAccess access) {
    if (lastAccess_ != LastAccess::None && lastAccess_ != access) std::fseek(file_, 0, SEEK_CUR);
    lastAccess_ = access;
}

int FileStream::Read(void* buffer, int offset, int count) {
    if (!file_ || count <= 0) return 0;
    PrepareFor(LastAccess::Read);
    size_t got = std::fread(static_cast<char*>(buffer) + offset, 1, static_cast<size_t>(count), file_);
    position_ += static_cast<int>(got);
    return static_cast<int>(got);
}

int FileStream::Write(const void* buffer, int offset, int count) {
    if (!file_ || count <= 0) return 0;
    PrepareFor(LastAccess::Write);
    size_t put = std::fwrite(static_cast<const char*>(buffer) + offset, 1, static_cast<size_t>(count), file_);
    position_ += static_cast<int>(put);
    length_ = std::max(length_, position_);
    return static_cast<int>(put);
}

int FileStream::Seek(int position) {
    if (!file_) return 0;
    std::fseek(file_, position, SEEK_SET);
    position_ = static_cast<int>(std::ftell(file_));
    lastAccess_ = LastAccess::None;
    return position_;
}

int FileStream::EndOfStream() const {
    if (!file_) return -1;
    return position_ == length_ ? 1 : 0;
}

bool FileStream::Close() {
    if (!file_) return true;
    bool written = std::fclose(file_) == 0;
    file_ = nullptr;
    position_ = 0;
    length_ = 0;
    return written;
}

bool FileStream::Flush() { return file_ && std::fflush(file_) == 0; }

bool FileStream::FlushToDisk() { return Flush() && ::fsync(::fileno(file_)) == 0; }

std::unique_ptr<FileStream> OpenFileStream(const String& path, std::string_view mode) {
    const ModeMapping* mapping = nullptr;
    for (const auto& m : kModes) {
        if (m.mode == mode) mapping = &m;
    }
    if (!mapping) return nullptr;
    std::FILE* file = OpenNativeFile(path, mapping->stdioMode);
    if (!file && mapping->fallbackMode) file = OpenNativeFile(path, mapping->fallbackMode);
    if (!file) return nullptr;
    if (!FitsPositions(file)) {
        std::fclose(file);
        return nullptr;
    }
    auto stream = std::make_unique<FileStream>(file);
    if (mode == "a") stream->Seek(stream->Length());
    return stream;
}

void WriteText(FileStream& stream, std::u16string_view text, std::string_view encoding) {
    std::string bytes = EncodeText(text, encoding);
    const char* next = bytes.data();
    size_t remaining = bytes.size();
    while (remaining > 0) {
        int written = stream.Write(next, 0, static_cast<int>(std::min<size_t>(remaining, INT_MAX)));
        if (written <= 0) throw StreamWriteError(&stream);
        next += written;
        remaining -= static_cast<size_t>(written);
    }
    // stdio keeps the last bytes in its buffer: a full disk shows only when they are handed on.
    if (!bytes.empty() && !stream.Flush()) throw StreamWriteError(&stream);
}
