// The few file operations the lesson store needs, behind a seam so that tests
// can make a disk fail at a chosen moment.
#pragma once

#include <string>
#include <string_view>

namespace qe {

enum class ReadStatus { Read, Missing, Unreadable };

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
};

enum class WriteResult { Written, CannotCreate, WriteError };

class FileOps {
public:
    virtual ~FileOps() = default;

    // The whole file. A file that exists but cannot be opened or read (no
    // permission, a directory of that name, an I/O error) is Unreadable.
    virtual FileRead ReadAll(const std::string& path);

    // Creates path anew, writes bytes in full and flushes them to the disk.
    virtual WriteResult WriteDurably(const std::string& path, std::string_view bytes);

    // False when an existing path may not be replaced by the user: a
    // directory, or a file without write permission.
    virtual bool MayReplace(const std::string& path);

    virtual bool Exists(const std::string& path);
    virtual bool Rename(const std::string& from, const std::string& to);
    virtual void Remove(const std::string& path);
    virtual void SyncFolder(const std::string& folder);
};

}  // namespace qe
