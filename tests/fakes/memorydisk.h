// A file system in memory, for tests and the fuzzer: no Qt, no disk.
//
// MemoryDisk holds folders, regular files and symbolic links, and records
// every change as the primitive operations a disk sees, in the persistence
// model of POSIX: a name created in a folder, a file's data written, a file
// fsynced, a rename, an unlink, a folder fsynced. Data becomes durable only
// through an fsync of its file, a name only through an fsync of its folder;
// until then a power cut may lose it. CrashStates (crashstates.h) replays
// that log to build the states a crash can leave.
//
// MemoryFolder is the lesson store's FileOps seam over a MemoryDisk.
#pragma once

#include "store/fileops.h"

#include <cerrno>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qe::test {

struct DiskOp {
    enum class Kind {
        Create,      // a new name for a new file (or folder) in `path`'s folder
        Write,       // `inode`'s whole data becomes `bytes` (truncate and write)
        Fsync,       // `inode`'s data is flushed
        Rename,      // `path` becomes `to`, replacing what `to` named
        Unlink,      // the name `path` goes
        SyncFolder,  // the folder `path` is flushed: its names are durable
    };
    Kind kind = Kind::Create;
    std::string path;  // always absolute, links in the folders resolved
    std::string to;
    std::uint64_t inode = 0;
    std::string bytes;   // Write: the new data
    std::string before;  // Write: the data it replaces
    FileKind fileKind = FileKind::Regular;  // Create
    std::uint32_t mode = 0;
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    std::string linkTarget;  // Create of a link
    int phase = 0;           // which step of a test made it (MemoryDisk::SetPhase)

    bool ChangesNames() const { return kind == Kind::Create || kind == Kind::Rename || kind == Kind::Unlink; }
    bool IsSync() const { return kind == Kind::Fsync || kind == Kind::SyncFolder; }
};

std::string Describe(const DiskOp& op);

// "/a/b" -> "/a"; "/a" -> "/".
std::string ParentOf(const std::string& path);

class MemoryDisk {
public:
    // A process killed by the test (see opsBeforeKill).
    struct Killed {};

    MemoryDisk();

    // --- What a program sees (errno values, 0 for success).
    FileRead Read(const std::string& path);
    std::optional<FileInfo> Lstat(const std::string& path, int* error = nullptr);
    std::optional<FileInfo> Stat(const std::string& path, int* error = nullptr);
    std::vector<std::string> List(const std::string& folder);
    std::string Resolve(const std::string& path);
    int Create(const std::string& path, std::string_view bytes, std::uint32_t mode,
               std::optional<std::uint32_t> gid, bool sync);
    int Overwrite(const std::string& path, std::string_view bytes, bool sync);
    int CheckWritable(const std::string& path);  // access(W_OK): 0 also when missing
    int Rename(const std::string& from, const std::string& to);
    int Unlink(const std::string& path);
    int SyncFolder(const std::string& folder);
    int MakeFolders(const std::string& folder);
    int MakeFolder(const std::string& folder);    // mkdir: EEXIST when the name is taken
    int RemoveFolder(const std::string& folder);  // rmdir: an empty folder only
    int RenameNew(const std::string& from, const std::string& to);  // EEXIST when `to` is there
    int MakeLink(const std::string& path, const std::string& target);
    int Chmod(const std::string& path, std::uint32_t mode);  // follows a link
    int Chown(const std::string& path, std::uint32_t uid, std::uint32_t gid);  // the link itself
    std::uint32_t UserId() const { return uid_; }
    std::string RandomToken();

    // --- For tests.
    // Writes a file durably (made, written, synced, folder synced), creating
    // or replacing it in place; makes its folders. Throws on failure.
    void Put(const std::string& path, std::string_view bytes, std::uint32_t mode = 0644);
    // The data of a regular file (following links), or nothing.
    std::optional<std::string> Get(const std::string& path) const;
    // Every regular file and link: absolute path -> data (or "-> target").
    std::map<std::string, std::string> Files() const;
    // The whole state as text, one entry a line, for comparing.
    std::string Fingerprint() const;
    // A hash of the same.
    std::size_t Hash() const;

    std::uint32_t uid_ = 1000;   // the user this program runs as
    std::uint32_t gid_ = 1000;
    std::uint32_t extraGroup = 1001;  // another group the user is in
    std::string cwd = "/";       // relative paths start here
    bool recording = true;
    // >= 0: that many operations succeed, the next one kills the program
    // (throws Killed); a killed write leaves the first half of its data.
    // Then it is -2: the program is gone, every later change (a destructor's)
    // throws Killed too, until a test sets -1 again.
    long opsBeforeKill = -1;
    // Called before every change; a non-zero errno fails it untouched.
    std::function<int(const DiskOp&)> fault;

    const std::vector<DiskOp>& log() const { return log_; }
    void ClearLog() { log_.clear(); }
    void SetPhase(int phase) { phase_ = phase; }
    // Syncs (file and folder) in log entries [from, to).
    int SyncsIn(std::size_t from, std::size_t to) const;

    // Applies a logged operation to this disk without checks or logging, as
    // a replay after a crash does: an operation that no longer fits (a rename
    // of a name a lost operation never made) does nothing. A Write may be
    // given other data (a torn write).
    void Replay(const DiskOp& op, const std::string* tornBytes = nullptr);

private:
    struct Inode {
        FileKind kind = FileKind::Regular;
        std::string data;  // file data, or a link's target
        std::uint32_t mode = 0644;
        std::uint32_t uid = 0;
        std::uint32_t gid = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
    };
    struct Where {
        int error = 0;
        std::string path;  // absolute, every folder resolved; the last name as given
    };

    Where Locate(const std::string& path, bool followLast) const;
    const Inode* Find(const std::string& resolved, std::uint64_t* inode = nullptr) const;
    Inode* Find(const std::string& resolved, std::uint64_t* inode = nullptr);
    FileInfo InfoOf(std::uint64_t number, const Inode& inode) const;
    std::optional<FileInfo> Look(const std::string& path, bool followLast, int* error) const;
    int FolderWritable(const std::string& resolved) const;
    // The name `path` goes: a file's or link's, or (`folder`) an empty folder's.
    int RemoveName(const std::string& path, bool folder);
    // 0 when a new name may be made at `path` (located into `where`), else why not.
    int FreeName(const std::string& path, Where& where) const;
    // The creation of a new file, folder or link of this user, with a fresh inode.
    DiskOp NewEntry(const std::string& resolved, FileKind kind, std::uint32_t mode);
    int Change(DiskOp op, const std::string* tornBytes = nullptr);
    void Apply(const DiskOp& op, const std::string* tornBytes);
    std::int64_t Tick() { return clockNs_ += 1000; }

    std::map<std::string, std::uint64_t> names_;  // absolute path -> inode
    std::map<std::uint64_t, Inode> inodes_;
    std::uint64_t nextInode_ = 2;
    std::uint64_t nextToken_ = 1;
    std::int64_t clockNs_ = 1'700'000'000'000'000'000;
    std::vector<DiskOp> log_;
    int phase_ = 0;

    friend class CrashStates;
};

// The lesson store's seam over a MemoryDisk.
class MemoryFolder : public FileOps {
public:
    MemoryDisk disk;

    FileRead ReadAll(const std::string& path, std::uint64_t limit) override
    {
        FileRead read = disk.Read(path);
        if (read.status == ReadStatus::Read && read.bytes.size() > limit)
            return {ReadStatus::Unreadable, {}, EFBIG, {}};
        return read;
    }
    std::optional<FileInfo> Lstat(const std::string& path, int* error) override { return disk.Lstat(path, error); }
    std::optional<FileInfo> Stat(const std::string& path, int* error) override { return disk.Stat(path, error); }
    std::vector<std::string> ListFolder(const std::string& folder) override { return disk.List(folder); }
    std::string ResolvedPath(const std::string& path) override { return disk.Resolve(path); }
    // The memory disk gives every file the bits and group asked for.
    int CreateFile(const std::string& path, std::string_view bytes, std::uint32_t mode,
                   std::optional<std::uint32_t> gid, bool sync, Bits = Bits::SetRight,
                   bool* bitsSet = nullptr) override
    {
        if (bitsSet)
            *bitsSet = false;
        return disk.Create(path, bytes, mode, gid, sync);
    }
    int OverwriteFile(const std::string& path, std::string_view bytes, bool sync) override
    {
        return disk.Overwrite(path, bytes, sync);
    }
    int CheckWritable(const std::string& path) override { return disk.CheckWritable(path); }
    int Rename(const std::string& from, const std::string& to) override { return disk.Rename(from, to); }
    int Remove(const std::string& path) override { return disk.Unlink(path); }
    int SyncFolder(const std::string& folder, const FileInfo* = nullptr) override { return disk.SyncFolder(folder); }
    int MakeFolders(const std::string& folder) override { return disk.MakeFolders(folder); }
    int MakeFolder(const std::string& folder) override { return disk.MakeFolder(folder); }
    int RemoveFolder(const std::string& folder) override { return disk.RemoveFolder(folder); }
    int RenameNew(const std::string& from, const std::string& to) override { return disk.RenameNew(from, to); }
    std::uint32_t UserId() override { return disk.UserId(); }
    std::string RandomToken() override { return disk.RandomToken(); }
};

}  // namespace qe::test
