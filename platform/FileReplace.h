// Replacing a file in one step, so that a save either lands whole or leaves the old file as it was.
#pragma once

#include <memory>
#include <string_view>

#include "platform/String.h"

// Writes the bytes as the new contents of the file at `target` (a scheme or plain path), as a plain write
// would, but safely: the bytes go to a new temporary file in the target's real folder, are synced to disk, and
// that file is then renamed over the target. The temporary file has no name while it is written (O_TMPFILE),
// so a process killed meanwhile leaves nothing; only for the rename is it linked under a short random name
// (".vonq-" and six characters). Where the file system has no unnamed files, it is created exclusively under
// such a name from the start. Through a symbolic link (or a chain of them) the file linked to is replaced and
// the links stay. The new file keeps an existing file's permission bits (and its owner where the process
// may set it); a new file gets 0666 less the umask.
// False, with the target untouched and no temporary file left, when the target is not a regular file,
// could not be written with a plain write (write-protected, read-only file system), its folder is
// missing, or any write, sync or the rename fails (a full disk, the file-size limit).
bool ReplaceFileContents(const String& target, std::string_view bytes);

// The same replacement with the contents written piece by piece, for files too large to hold in memory:
// Begin makes the temporary file, Append adds bytes, Commit syncs it and renames it over the target. A
// failed step, or the object destroyed before Commit, removes the temporary file and leaves the target as
// it was. Used by one thread.
class FileReplacement {
public:
    FileReplacement();
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool Begin(const String& target);
    bool Append(std::string_view bytes);
    bool Commit();

private:
    struct Pending;
    std::unique_ptr<Pending> pending_;
};

// As ReplaceFileContents, for a file only this user's program writes (the recovery copy): a link at the
// target's name is never followed but replaced by the new file itself, and the new file is 0600 whatever the
// old one was. False when the target is a folder or any step fails, with no temporary file left.
bool ReplacePrivateFile(const String& target, std::string_view bytes);

// Writes a new file at `target` only when nothing has its name (no file, folder or link, not even a link to a
// missing file), the same safe way: written under a temporary name in the target's real folder, synced, and
// then put in place. 0666 less the umask. False, with nothing left behind, when the name is taken or any step
// fails.
bool CreateNewFile(const String& target, std::string_view bytes);

// True when something has the name (a file, a folder, a link, even one to a missing file), or when that cannot be
// told (a folder on the way may not be read); false only when nothing has it.
bool NameTaken(const String& path);

// Deletes the file; false when it cannot be deleted (or does not exist).
bool RemoveFile(const String& path);
