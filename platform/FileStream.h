// File streams through which songs are written.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/String.h"

class FileStream;

// Thrown when a stream accepts no more bytes.
class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class StreamWriteError : public StreamError {
public:
    explicit StreamWriteError(FileStream* failed) : StreamError("stream write error"), stream(failed) {}
    FileStream* stream;
};

// A byte stream over an open file. Reads and writes may follow each other in any order. Once closed, every
// operation acts on no file: read and write return 0.
class FileStream {
public:
    explicit FileStream(std::FILE* file);  // takes ownership; measures the file and starts at position 0
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    int Read(void* buffer, int offset, int count);         // bytes read
    int Write(const void* buffer, int offset, int count);  // bytes written (possibly only buffered so far)
    int Seek(int position);                                // the new position, in bytes from the start
    int Position() const { return position_; }
    int Length() const { return length_; }
    int EndOfStream() const;  // 1 at the end, 0 before it, -1 once closed
    bool Close();             // false when buffered bytes could not be written
    bool Flush();             // hands buffered bytes to the system; false when they could not be written
    bool FlushToDisk();       // flushes and syncs; false when the data may not have reached the disk

private:
    enum class LastAccess { None, Read, Write };
    void PrepareFor(LastAccess access);

    std::FILE* file_;
    int position_ = 0;
    int length_ = 0;
    LastAccess lastAccess_ = LastAccess::None;
};

// Modes: "r" read, "w" create or truncate, "u" read and write (created if missing), "a" read and write from
// the end (created if missing). None when the file cannot be opened or the mode is unknown.
std::unique_ptr<FileStream> OpenFileStream(const String& path, std::string_view mode);

// Writes the text in "utf8" or "ascii" and flushes it to the file; throws StreamWriteError when the stream
// stops accepting bytes. Any other encoding is a runtime error.
void WriteText(FileStream& stream, std::u16string_view text, std::string_view encoding = "utf8");
