// The few file operations the lesson store needs, behind a seam so that tests
// can make a disk fail at a chosen moment, record what a save does, or keep a
// whole folder in memory.
//
// Every operation reports the system's error number (errno) instead of
// throwing; 0 means success. Nothing here follows a symbolic link unless its
// name says so, and nothing opens a path in a way that can block (a FIFO or a
// device is reported, never opened for reading).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qe {

enum class FileKind { Regular, Directory, Link, Other };

struct FileInfo {
    FileKind kind = FileKind::Regular;
    std::uint32_t mode = 0;  // permission bits (07777)
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    std::uint64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedNs = 0;  // last modification, nanoseconds since the epoch
    std::int64_t changedNs = 0;   // last status change
    // Whether any later change shows in the identity, size and times. Not so
    // on a file system that keeps its times coarse (FAT in steps of two
    // seconds) for a file looked at within the step of its last change: a
    // change of the same size in that step leaves all of them as they were,
    // and only the bytes tell.
    bool settled = true;
};

// `info.settled` for a look taken at `lookNs` (the system clock, read before
// the look) on a file system whose times go in steps of `stepNs` (0: fine).
bool TimesSettled(const FileInfo& info, std::int64_t stepNs, std::int64_t lookNs);

enum class ReadStatus { Read, Missing, Unreadable };

inline constexpr std::uint64_t NoReadLimit = ~std::uint64_t{0};

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    int error = 0;  // why it is Unreadable: an errno value, or 0 for "not a regular file"
    std::optional<FileInfo> info;  // of the file read (Read), where known
};

// The same file (kind, identity) with the same size; its times aside.
bool SameFileAndSize(const FileInfo& now, const FileInfo& recorded);

// The same file, unchanged as far as its identity, size and times tell:
// `now` as `recorded`, where the recorded times settled (else only the
// bytes can tell, and this says no).
bool SameStamp(const FileInfo& now, const FileInfo& recorded);

class FileOps {
public:
    virtual ~FileOps() = default;

    // The whole file, following a link. A path that exists but cannot be read
    // (no permission, a directory, a FIFO, an I/O error, too little memory)
    // is Unreadable. Never blocks. A file of more than `limit` bytes is not
    // read at all: Unreadable with EFBIG.
    virtual FileRead ReadAll(const std::string& path, std::uint64_t limit = NoReadLimit);

    // What the path itself is (a link is reported as Link), or nothing with
    // `error` set (ENOENT when it does not exist).
    virtual std::optional<FileInfo> Lstat(const std::string& path, int* error = nullptr);
    // The same, following links.
    virtual std::optional<FileInfo> Stat(const std::string& path, int* error = nullptr);

    // The names in a folder (without "." and ".."); empty when unreadable.
    virtual std::vector<std::string> ListFolder(const std::string& folder);

    // The absolute path with every link resolved (the last component need not
    // exist); empty on failure.
    virtual std::string ResolvedPath(const std::string& path);

    // Creates `path`, which must not exist yet (O_EXCL, never following a
    // link), with the given permission bits (set exactly, not through the
    // umask) and, where the user may, group; writes `bytes` in full; flushes
    // them to the disk with fsync when `sync`. On failure nothing of ours is
    // left at `path`. With Bits::AsMade the file keeps the bits and group it
    // was made with, unlooked at (a round trip less on a share); `bitsSet`,
    // where given, tells whether they had to be set right.
    enum class Bits { SetRight, AsMade };
    virtual int CreateFile(const std::string& path, std::string_view bytes, std::uint32_t mode,
                           std::optional<std::uint32_t> gid, bool sync, Bits bits = Bits::SetRight,
                           bool* bitsSet = nullptr);

    // Replaces the contents of the existing regular file `path` in place
    // (same inode, mode and owner): truncates and writes `bytes`, fsync when
    // `sync`. Refuses (ELOOP / EINVAL) a link or a file that is not regular.
    virtual int OverwriteFile(const std::string& path, std::string_view bytes, bool sync);

    // 0 when the user may write the file (or it does not exist), else an
    // errno value: a read-only file is not replaced, as on Windows.
    virtual int CheckWritable(const std::string& path);

    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Remove(const std::string& path);

    // Makes the folder's entries (created, renamed and removed names) durable.
    // A file system that cannot sync a folder (EINVAL, ENOTSUP) counts as
    // done: it keeps names as durable as it can. `seen`: the folder's stat,
    // taken by the caller during this save; the folder is then kept open
    // and synced again without opening it while it is the one seen (on a
    // share, two round trips less a save).
    virtual int SyncFolder(const std::string& folder, const FileInfo* seen = nullptr);

    // Creates a folder (and its parents) with mode 0700; 0 when it exists.
    virtual int MakeFolders(const std::string& folder);

    // Creates the one folder `folder` with mode 0700; EEXIST when the name is
    // taken (by anything, a link included).
    virtual int MakeFolder(const std::string& folder);
    // Removes `folder`, which must be empty (ENOTEMPTY otherwise).
    virtual int RemoveFolder(const std::string& folder);
    // Renames `from` to `to` unless `to` exists (EEXIST then): never replaces
    // a file or folder that is there.
    virtual int RenameNew(const std::string& from, const std::string& to);

    // The user this program runs as.
    virtual std::uint32_t UserId();

    // A fresh random token for names that others cannot guess.
    virtual std::string RandomToken();

private:
    // The look of Lstat and Stat, with `settled` set.
    std::optional<FileInfo> Look(bool follow, const std::string& path, int* error);
    // The step of the times on the file system of `device`, learned once
    // (statfs of `path` or `fd` on it).
    std::int64_t TimeStep(std::uint64_t device, const std::string& path, int fd = -1);
    std::map<std::uint64_t, std::int64_t> timeSteps_;

    // The folder SyncFolder keeps open: its path and identity. A copy of the
    // file layer keeps none open.
    struct KeptFolder {
        std::string path;
        int fd = -1;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        KeptFolder() = default;
        KeptFolder(std::string folder, int descriptor, std::uint64_t folderDevice, std::uint64_t folderInode);
        KeptFolder(const KeptFolder&) : KeptFolder() {}
        KeptFolder& operator=(const KeptFolder&);
        KeptFolder& operator=(KeptFolder&& other) noexcept;
        ~KeptFolder();
    };
    KeptFolder kept_;
};

// "Permission denied" and the like: the system's wording of an error number.
std::string SystemErrorText(int error);

}  // namespace qe
