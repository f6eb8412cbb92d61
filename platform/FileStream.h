// File streams through which songs are written.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/String.h"

class c_FileStream;

// Thrown when a stream accepts no more bytes.
class c_StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class c_StreamWriteError : public c_StreamError {
public:
    explicit c_StreamWriteError(c_FileStream* stream) : c_StreamError("stream write error"), stream(stream) {}
    c_FileStream* stream;
};

class c_FileStream {
public:
    explicit c_FileStream(std::FILE* file);
    ~c_FileStream();
    c_FileStream(const c_FileStream&) = delete;
    c_FileStream& operator=(const c_FileStream&) = delete;

    int read(void* buffer, int offset, int count);         // bytes read
    int write(const void* buffer, int offset, int count);  // bytes written
    int seek(int position);                                // the new position
    int position() const { return position_; }
    int length() const { return length_; }
    int endOfStream() const;  // 1 at the end, 0 before it, -1 once closed
    void close();
    bool flushToDisk();       // flushes and syncs; false when the data may not have reached the disk

private:
    std::FILE* file_;
    int position_ = 0;
    int length_ = 0;
};

// Modes: "r" read, "w" create or truncate, "u" read and write (created if missing), "a" append. None when
// the file cannot be opened or the mode is unknown.
std::unique_ptr<c_FileStream> openFileStream(const String& path, std::string_view mode);

// Writes the text in "utf8" or "ascii"; throws c_StreamWriteError when the stream stops accepting bytes.
// Any other encoding is a runtime error.
void writeText(c_FileStream& stream, std::u16string_view text, std::string_view encoding = "utf8");
