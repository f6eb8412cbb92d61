// An advisory lock on a file, held while the object lives (flock(2)): the system drops it when the process
// ends in any way, a crash and SIGKILL included, so a lock that can be taken tells that its last holder is
// gone.
#pragma once

#include <memory>

#include "platform/String.h"

class FileLock {
public:
    // Takes the lock on the file at `path`, creating it (0600) when it is not there; never follows a link at
    // the path and never waits. None when another process holds the lock or the file is there but cannot be
    // opened. A file that is not there and cannot be made (a read-only folder) is held by nobody: the object
    // then holds nothing.
    static std::unique_ptr<FileLock> TryLock(const String& path);

    ~FileLock();  // drops the lock; the file stays
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Deletes the lock file, then drops the lock.
    void RemoveFile();

private:
    FileLock(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {}
    int descriptor_;
    std::string path_;
};
