// The file layer with faults on demand: a FileOps that passes every call on
// to a file layer below (the real disk, or a MemoryFolder) and on the way
// records it and, where a fault says so, fails it, throws, skips it, cuts a
// rewrite short or lets something else happen first (another program at
// work, a sync that takes its time). Plain C++: the fuzzer may link it too.
//
//     FaultyFileOps ops;  // over the real disk
//     ops.faults.push_back({.call = Call::Create, .path = "/1-4.enn", .error = ENOSPC});
//     qe::LessonFiles files(folder, &ops);
//
// The disk's own steps inside a call (a write, an fsync) fail through
// MemoryDisk::fault (memorydisk.h) instead.
#pragma once

#include "store/fileops.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qe::test {

// The calls of FileOps, as a fault or the record names them.
enum class Call {
    Read,           // ReadAll
    Lstat,
    Stat,
    List,           // ListFolder
    Resolve,        // ResolvedPath
    Create,         // CreateFile
    Overwrite,      // OverwriteFile
    CheckWritable,
    Rename,
    RenameNew,
    Remove,
    SyncFolder,
    MakeFolders,
    MakeFolder,
    RemoveFolder,
};

// One call as it was made.
struct MadeCall {
    Call call = Call::Read;
    std::string path = {};
    std::string to = {};     // Rename, RenameNew
    std::string bytes = {};  // Create, Overwrite
    int result = 0;     // what it returned (an errno value, 0 for success)

    std::string Name() const;  // the last component of `path`
};

// "read 1-1.enn", "rename .1-1.enn.x.new 1-1.enn": what a call did, by its
// paths' last components.
std::string Describe(const MadeCall& call);

// What happens to the calls a fault matches: of the calls of kind `call`
// whose path holds `path` (every one when empty) and for which `when` holds
// (when set), the first `skip` go ahead untouched; the next `times` (every
// later one when -1) are hit: `before` runs first, then the call throws
// `raise`, or fails with `error` without reaching the layer below, or is
// skipped (reports success and does nothing), or goes ahead.
struct Fault {
    Call call = Call::Create;
    std::string path = {};
    std::function<bool(const MadeCall&)> when = nullptr;
    int skip = 0;
    int times = 1;
    std::function<void()> before = nullptr;  // another program at work, a slow sync
    std::exception_ptr raise = nullptr;      // e.g. std::make_exception_ptr(std::bad_alloc())
    int error = 0;
    // A failing Overwrite first writes the first half of its bytes, as a
    // write on a full disk may.
    bool torn = false;
    bool skipped = false;  // a disk that drops the call (a folder sync that does nothing)
    int hits = 0;          // how many calls it hit so far
};

class FaultyFileOps : public FileOps {
public:
    FaultyFileOps() : below_(own_) {}  // over the real disk
    explicit FaultyFileOps(FileOps& below) : below_(below) {}
    FaultyFileOps(const FaultyFileOps&) = delete;
    FaultyFileOps& operator=(const FaultyFileOps&) = delete;

    std::vector<Fault> faults;  // the first one that matches a call hits it
    std::vector<MadeCall> calls;  // every call made, in order
    bool recording = true;
    // No fsync and no folder sync reach the disk: fast, and not durable.
    bool noSyncs = false;
    // The program runs as another user than the one whose files these are
    // (UserId is one more): a co-user of a shared folder.
    bool coUser = false;
    // Paths that Lstat and Stat report as another user's (uid one more).
    std::function<bool(const std::string&)> othersFile;
    // Sees every call that returned, with its result.
    std::function<void(const MadeCall&)> after;

    // The calls of one kind; by their paths' last components.
    std::vector<MadeCall> Of(Call call) const;
    std::vector<std::string> Names(Call call) const;
    int Count(Call call) const;

    FileRead ReadAll(const std::string& path, std::uint64_t limit = NoReadLimit) override;
    std::optional<FileInfo> Lstat(const std::string& path, int* error = nullptr) override;
    std::optional<FileInfo> Stat(const std::string& path, int* error = nullptr) override;
    std::vector<std::string> ListFolder(const std::string& folder) override;
    std::string ResolvedPath(const std::string& path) override;
    int CreateFile(const std::string& path, std::string_view bytes, std::uint32_t mode,
                   std::optional<std::uint32_t> gid, bool sync, Bits bits = Bits::SetRight,
                   bool* bitsSet = nullptr) override;
    int OverwriteFile(const std::string& path, std::string_view bytes, bool sync) override;
    int CheckWritable(const std::string& path) override;
    int Rename(const std::string& from, const std::string& to) override;
    int RenameNew(const std::string& from, const std::string& to) override;
    int Remove(const std::string& path) override;
    int SyncFolder(const std::string& folder, const FileInfo* seen = nullptr) override;
    int MakeFolders(const std::string& folder) override;
    int MakeFolder(const std::string& folder) override;
    int RemoveFolder(const std::string& folder) override;
    std::uint32_t UserId() override;
    std::string RandomToken() override { return below_.RandomToken(); }

private:
    // What the faults decided for a call.
    struct Verdict {
        bool goAhead = true;
        int error = 0;
        bool torn = false;
    };
    Verdict Judge(MadeCall& call);
    // Runs `go` unless a fault says otherwise; records and reports the result.
    int Run(MadeCall call, const std::function<int(const Verdict&)>& go);
    std::optional<FileInfo> Look(Call kind, const std::string& path, int* error);

    FileOps own_;
    FileOps& below_;
};

}  // namespace qe::test
