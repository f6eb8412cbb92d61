// Atomic replacement and removal of files through a temporary file (unnamed where the file system allows),
// linkat(2), rename(2) and unlink(2).
#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Paths.h"

namespace {

// As many links as the kernel follows in one path lookup before it gives ELOOP.
constexpr int kMaxLinkHops = 40;
// The temporary file's name; mkostemp replaces the six X, as the unnamed file's link does. Short, so any name
// the target may have still fits.
constexpr char kTemporaryName[] = "/.vonq-XXXXXX";
constexpr size_t kRandomLetters = 6;

// Makes the folder's entries durable; a failure only weakens crash safety, the rename has happened.
void SyncFolder(const std::string& folder) {
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// A path split at its last "/": the folder ("." or "/" where the path gives none) and the name after it.
struct FolderAndName {
    std::string folder;
    std::string name;
};
FolderAndName Split(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The file a plain write to `path` would write: the links at the end of the path are followed one by one
// (so a link to a file not yet there names that file), then the folder is made real (RealPath). None
// when the path names no file in an existing folder (it ends in "/", ".", "..", or its links loop).
std::optional<std::string> FinalPath(std::string path) {
    for (int hop = 0;; ++hop) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno != ENOENT) return std::nullopt;
            break;  // not there yet: a save creates it
        }
        if (!S_ISLNK(status.st_mode)) break;
        if (hop == kMaxLinkHops) return std::nullopt;
        std::string target(PATH_MAX, '\0');
        ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) return std::nullopt;
        target.resize(static_cast<size_t>(length));
        path = target.front() == '/' ? target : Split(path).folder + "/" + target;
    }
    FolderAndName parts = Split(path);
    if (parts.name.empty() || parts.name == "." || parts.name == "..") return std::nullopt;
    std::optional<std::string> folder = RealPath(parts.folder);
    if (!folder) return std::nullopt;
    return (*folder == "/" ? "" : *folder) + "/" + parts.name;
}

// What a plain write to an existing file keeps: its permission bits and its owner. Set-user and set-group
// bits are left out, as a write by anyone but root clears them.
struct KeptAttributes {
    mode_t mode;
    std::optional<uid_t> owner;  // none for a new file
    gid_t group = 0;
};

// The process's umask, which cannot be read without setting it; put back at once.
mode_t CurrentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// None when the file is there but a plain write could not replace its contents: not a regular file, or not
// writable by this process (opened for writing without truncating, so nothing of it changes).
std::optional<KeptAttributes> AttributesToKeep(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) return std::nullopt;
        return KeptAttributes{static_cast<mode_t>(0666 & ~CurrentUmask()), std::nullopt};
    }
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    int writable = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (writable < 0) return std::nullopt;
    ::close(writable);
    return KeptAttributes{static_cast<mode_t>(status.st_mode & 0777), status.st_uid, status.st_gid};
}

// A new file in `folder` that has no name while it is written, so nothing is left behind whatever ends the
// process (even SIGKILL or a power cut): opened with O_TMPFILE and given its name only when complete, by a
// hard link made through /proc/self/fd (linkat with AT_EMPTY_PATH would need CAP_DAC_READ_SEARCH). Where the
// file system refuses O_TMPFILE, or /proc is not there to link through, it is a file made by mkostemp under
// a short random name (".vonq-" and six characters) instead, removed with the object unless it was put in
// place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& folder) : folder_(folder) {
        if (OpenUnnamed()) return;
        path_ = folder + kTemporaryName;
        descriptor_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (descriptor_ < 0) path_.clear();
    }
    ~TemporaryFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Created() const { return descriptor_ >= 0; }

    void Keep(const KeptAttributes& kept) {
        if (kept.owner) GiveTo(*kept.owner, kept.group);
        permissionsSet_ = ::fchmod(descriptor_, kept.mode) == 0;
    }

    // Every byte is written, or false: a full disk and the file-size limit (EFBIG, with SIGXFSZ ignored)
    // both end here.
    bool Append(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(written));
        }
        return true;
    }
    // Everything written reaches the disk, with the permissions set.
    bool Sync() { return permissionsSet_ && ::fsync(descriptor_) == 0; }
    bool WriteAll(std::string_view bytes) { return Append(bytes) && Sync(); }

    // Closes the file (a late write error shows there) and renames it over the target. A file without a name
    // is first linked under a random temporary name (rename cannot replace a name with an unnamed file, and
    // linkat never replaces one); that name lives only until the rename, and goes with the object on failure.
    bool RenameOver(const std::string& target) {
        if (unnamed_ && !LinkAtTemporaryName()) return false;
        if (!Close() || std::rename(path_.c_str(), target.c_str()) != 0) return false;
        path_.clear();
        return true;
    }

    // Closes the file and gives it the name `target`, only when nothing has that name. An unnamed file is
    // linked there (linkat refuses an existing name and never follows a link there). A named one is renamed
    // with renameat2's RENAME_NOREPLACE, or, on a file system without it, hard-linked (the temporary name of
    // the link goes with the object).
    bool NameAsNew(const std::string& target) {
        if (unnamed_) {
            if (!LinkTo(target)) return false;
            if (Close()) return true;
            ::unlink(target.c_str());  // written, but a late write error: what has the name may be incomplete
            return false;
        }
        if (!Close()) return false;
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            path_.clear();
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) return false;
        return ::link(path_.c_str(), target.c_str()) == 0;
    }

private:
    // O_TMPFILE is refused by file systems without it (EOPNOTSUPP; EISDIR or EINVAL from kernels and libraries
    // that do not know the flag), and is usable only when /proc shows the descriptor to link through. False
    // for any of these, and the caller makes a named file; other failures (no permission, a full disk) would
    // fail the named file the same way.
    bool OpenUnnamed() {
        int descriptor = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (descriptor < 0) return false;
        struct stat opened, shown;
        if (::fstat(descriptor, &opened) != 0 || ::stat(ProcPath(descriptor).c_str(), &shown) != 0 ||
            opened.st_dev != shown.st_dev || opened.st_ino != shown.st_ino) {
            ::close(descriptor);
            return false;
        }
        descriptor_ = descriptor;
        unnamed_ = true;
        return true;
    }

    static std::string ProcPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

    // Gives the unnamed file the name `target`; the file stays open. False when anything has that name.
    bool LinkTo(const std::string& target) {
        return ::linkat(AT_FDCWD, ProcPath(descriptor_).c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }

    // Links the unnamed file under a free random name in its folder, which `path_` then holds.
    bool LinkAtTemporaryName() {
        constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        constexpr int kTries = 100;  // a name is taken only when someone plants files at random names
        for (int attempt = 0; attempt < kTries; ++attempt) {
            unsigned char random[kRandomLetters];
            if (::getrandom(random, sizeof(random), 0) != static_cast<ssize_t>(sizeof(random))) return false;
            std::string path = folder_ + kTemporaryName;
            for (size_t i = 0; i < kRandomLetters; ++i) {
                path[path.size() - kRandomLetters + i] = kLetters[random[i] % (sizeof(kLetters) - 1)];
            }
            if (LinkTo(path)) {
                path_ = path;
                unnamed_ = false;
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    bool Close() {
        int descriptor = descriptor_;
        descriptor_ = -1;
        return ::close(descriptor) == 0;
    }

    // Only root may give a file away; an owner may still pass it to another of its groups. When neither
    // works the new file stays this process's, as a copy would; false then.
    bool GiveTo(uid_t owner, gid_t group) {
        return ::fchown(descriptor_, owner, group) == 0 || ::fchown(descriptor_, static_cast<uid_t>(-1), group) == 0;
    }

    std::string folder_;
    std::string path_;  // the file's name while it has one; "" when unnamed or put in place
    int descriptor_ = -1;
    bool unnamed_ = false;
    bool permissionsSet_ = false;
};

}  // namespace

struct FileReplacement::Pending {
    std::string target;
    std::string folder;
    TemporaryFile file;
    Pending(std::string finalPath, std::string inFolder)
        : target(std::move(finalPath)), folder(std::move(inFolder)), file(folder) {}
};

FileReplacement::FileReplacement() = default;
FileReplacement::~FileReplacement() = default;

bool FileReplacement::Begin(const String& target) {
    pending_.reset();
    String native = ToNativePath(target);
    if (native.empty()) return false;
    std::optional<std::string> finalPath = FinalPath(EncodeFileName(native));
    if (!finalPath) return false;
    std::optional<KeptAttributes> kept = AttributesToKeep(*finalPath);
    if (!kept) return false;
    std::string folder = Split(*finalPath).folder;
    auto pending = std::make_unique<Pending>(*finalPath, std::move(folder));
    if (!pending->file.Created()) return false;
    pending->file.Keep(*kept);
    pending_ = std::move(pending);
    return true;
}

bool FileReplacement::Append(std::string_view bytes) {
    if (!pending_ || pending_->file.Append(bytes)) return pending_ != nullptr;
    pending_.reset();
    return false;
}

bool FileReplacement::Commit() {
    if (!pending_) return false;
    const std::unique_ptr<Pending> pending = std::move(pending_);
    if (!pending->file.Sync() || !pending->file.RenameOver(pending->target)) return false;
    SyncFolder(pending->folder);
    return true;
}

bool ReplaceFileContents(const String& target, std::string_view bytes) {
    FileReplacement replacement;
    return replacement.Begin(target) && replacement.Append(bytes) && replacement.Commit();
}

namespace {

// A target named by a file name in a folder that exists: the folder's real path and the full path of the
// name in it. None for a path without a usable name or a missing folder.
struct PlacedName {
    std::string folder;
    std::string path;
};
std::optional<PlacedName> PlaceName(const String& target) {
    String native = ToNativePath(target);
    if (native.empty()) return std::nullopt;
    const FolderAndName parts = Split(EncodeFileName(native));
    if (parts.name.empty() || parts.name == "." || parts.name == "..") return std::nullopt;
    const std::optional<std::string> folder = RealPath(parts.folder);
    if (!folder) return std::nullopt;
    return PlacedName{*folder, (*folder == "/" ? "" : *folder) + "/" + parts.name};
}

}  // namespace

bool ReplacePrivateFile(const String& target, std::string_view bytes) {
    const std::optional<PlacedName> placed = PlaceName(target);
    if (!placed) return false;
    const std::string& folder = placed->folder;
    const std::string& finalPath = placed->path;
    // A link at the name is replaced itself (rename never follows it); a folder there cannot be.
    struct stat status;
    if (::lstat(finalPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return false;
    TemporaryFile temporary(folder);
    if (!temporary.Created()) return false;
    temporary.Keep(KeptAttributes{0600, std::nullopt});
    if (!temporary.WriteAll(bytes) || !temporary.RenameOver(finalPath)) return false;
    SyncFolder(folder);
    return true;
}

bool CreateNewFile(const String& target, std::string_view bytes) {
    const std::optional<PlacedName> placed = PlaceName(target);
    if (!placed) return false;
    TemporaryFile temporary(placed->folder);
    if (!temporary.Created()) return false;
    temporary.Keep(KeptAttributes{static_cast<mode_t>(0666 & ~CurrentUmask()), std::nullopt});
    if (!temporary.WriteAll(bytes) || !temporary.NameAsNew(placed->path)) return false;
    SyncFolder(placed->folder);
    return true;
}

bool NameTaken(const String& path) {
    const String native = ToNativePath(path);
    struct stat status;
    return native.empty() || ::lstat(EncodeFileName(native).c_str(), &status) == 0 || errno != ENOENT;
}

bool RemoveFile(const String& path) {
    String native = ToNativePath(path);
    return !native.empty() && std::remove(EncodeFileName(native).c_str()) == 0;
}
