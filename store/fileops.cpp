// The real file layer under the lesson store (see fileops.h). Sections:
//   helpers   a descriptor closed on every path, stat to FileInfo, fsync and
//             write that report the store's work as it goes on
//   reading   ReadAll (looked at before it is opened), Lstat, Stat,
//             ListFolder, ResolvedPath
//   writing   CreateFile (exclusive, mode and group set only where they
//             differ), OverwriteFile, CheckWritable, Rename, Remove,
//             SyncFolder (a file system that cannot sync a folder counts
//             as done), MakeFolders
//   identity  UserId, RandomToken
// Each call here may be a round trip to a server on a network share.
#include "store/fileops.h"

#include "store/storetexts.h"
#include "store/storework.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <utility>

namespace qe {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    int close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

FileKind KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Directory;
    if (S_ISLNK(mode))
        return FileKind::Link;
    return FileKind::Other;
}

// Nanoseconds since the epoch, held at the ends of the range: a file may
// carry any date (ext4 goes to the year 2446, past what 64 bits of
// nanoseconds hold).
std::int64_t Nanoseconds(const struct timespec& time)
{
    std::int64_t ns = 0;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(time.tv_sec), std::int64_t{1'000'000'000}, &ns) ||
        __builtin_add_overflow(ns, static_cast<std::int64_t>(time.tv_nsec), &ns))
        return time.tv_sec < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return ns;
}

FileInfo InfoOf(const struct stat& st)
{
    FileInfo info;
    info.kind = KindOf(st.st_mode);
    info.mode = st.st_mode & 07777;
    info.uid = st.st_uid;
    info.gid = st.st_gid;
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.device = st.st_dev;
    info.inode = st.st_ino;
    info.modifiedNs = Nanoseconds(st.st_mtim);
    info.changedNs = Nanoseconds(st.st_ctim);
    return info;
}

// fsync, after which the work is seen to go on: on a network drive a sync
// can take a second.
int Fsync(int fd)
{
    const int result = ::fsync(fd);
    const int error = errno;
    StoreWorkGoesOn(StoreWork::Writing);
    errno = error;
    return result;
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), StoreWorkBytesPerCall));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        StoreWorkGoesOn(StoreWork::Writing);
    }
    return 0;
}

}  // namespace

std::string SystemErrorText(int error)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which may not be in the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

bool TimesSettled(const FileInfo& info, std::int64_t stepNs, std::int64_t lookNs)
{
    // The step of the last change ended before the look: a change after it
    // falls in a later step, so its times differ.
    const std::int64_t last = std::max(info.modifiedNs, info.changedNs);
    return stepNs <= 0 || (last <= std::numeric_limits<std::int64_t>::max() - stepNs && lookNs >= last + stepNs);
}

bool SameFileAndSize(const FileInfo& now, const FileInfo& recorded)
{
    return now.kind == recorded.kind && now.device == recorded.device && now.inode == recorded.inode &&
           now.size == recorded.size;
}

bool SameStamp(const FileInfo& now, const FileInfo& recorded)
{
    return recorded.settled && SameFileAndSize(now, recorded) && now.modifiedNs == recorded.modifiedNs &&
           now.changedNs == recorded.changedNs;
}

namespace {

std::int64_t ClockNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// File systems whose times go in coarse steps, as pupils' USB sticks have
// them (the kernel's own steps for them: FAT two seconds, exFAT ten
// milliseconds, HFS+ one second). Others keep fine times, and on Linux 6.13
// and later a change right after a look gets times of its own.
std::int64_t TimeStepOf(const struct statfs& fs)
{
    constexpr unsigned long fat = 0x4d44, exfat = 0x2011BAB0, hfsPlus = 0x482b;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case fat:
        return 2'000'000'000;
    case exfat:
        return 10'000'000;
    case hfsPlus:
        return 1'000'000'000;
    default:
        return 0;
    }
}

}  // namespace

std::int64_t FileOps::TimeStep(std::uint64_t device, const std::string& path, int fd)
{
    if (const auto it = timeSteps_.find(device); it != timeSteps_.end())
        return it->second;
    struct statfs fs {};
    if ((fd >= 0 ? ::fstatfs(fd, &fs) : ::statfs(path.c_str(), &fs)) != 0)
        return 0;  // not learned: asked again next time
    return timeSteps_[device] = TimeStepOf(fs);
}

FileRead FileOps::ReadAll(const std::string& path, std::uint64_t limit)
{
    // Look before opening: a FIFO or a device is never opened (opening one can
    // block or have effects of its own).
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0)
        return {errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable, {}, errno, {}};
    if (!S_ISREG(before.st_mode))
        return {ReadStatus::Unreadable, {}, 0, {}};

    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return {errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable, {}, errno, {}};
    struct stat info {};
    const std::int64_t lookNs = ClockNs();
    if (::fstat(file.get(), &info) != 0)
        return {ReadStatus::Unreadable, {}, errno, {}};
    if (!S_ISREG(info.st_mode))  // swapped since we looked
        return {ReadStatus::Unreadable, {}, 0, {}};
    if (static_cast<std::uint64_t>(info.st_size) > limit)
        return {ReadStatus::Unreadable, {}, EFBIG, {}};

    try {
        FileRead result{ReadStatus::Read, {}, 0, InfoOf(info)};
        result.info->settled = TimesSettled(*result.info, TimeStep(info.st_dev, path, file.get()), lookNs);
        // Straight into the string; a file that grows meanwhile is read to its end.
        std::size_t size = 0;
        result.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
        for (;;) {
            if (size == result.bytes.size()) {
                if (size > limit)  // grew past the limit while being read
                    return {ReadStatus::Unreadable, {}, EFBIG, {}};
                result.bytes.resize(size + size / 2 + 65536);
            }
            // A large file in parts, so that its reading is seen to go on.
            const ssize_t got = ::read(file.get(), result.bytes.data() + size,
                                       std::min(result.bytes.size() - size, StoreWorkBytesPerCall));
            if (got == 0)
                break;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return {ReadStatus::Unreadable, {}, errno, {}};
            }
            size += static_cast<std::size_t>(got);
            StoreWorkGoesOn(StoreWork::Reading);
        }
        result.bytes.resize(size);
        return result;
    } catch (const std::bad_alloc&) {
        return {ReadStatus::Unreadable, {}, ENOMEM, {}};
    } catch (const std::length_error&) {
        return {ReadStatus::Unreadable, {}, ENOMEM, {}};
    }
}

std::optional<FileInfo> FileOps::Look(bool follow, const std::string& path, int* error)
{
    struct stat st {};
    const std::int64_t lookNs = ClockNs();
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    FileInfo info = InfoOf(st);
    // A link's own times are never a level's record.
    if (info.kind != FileKind::Link)
        info.settled = TimesSettled(info, TimeStep(st.st_dev, path), lookNs);
    return info;
}

std::optional<FileInfo> FileOps::Lstat(const std::string& path, int* error)
{
    return Look(false, path, error);
}

std::optional<FileInfo> FileOps::Stat(const std::string& path, int* error)
{
    return Look(true, path, error);
}

std::vector<std::string> FileOps::ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

std::string FileOps::ResolvedPath(const std::string& path)
{
    // realpath needs the last component to exist; a dangling link's target
    // may not yet, so resolve its folder and keep its name.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        std::string result(resolved);
        std::free(resolved);
        return result;
    }
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result + '/' + name;
}

int FileOps::CreateFile(const std::string& path, std::string_view bytes, std::uint32_t mode,
                        std::optional<std::uint32_t> gid, bool sync, Bits bits, bool* bitsSet)
{
    // Made with the bits asked for; the umask, a default ACL of the folder
    // or the folder's group may give it others: those are set right, and
    // only those (on a share each change is a round trip to the server).
    const mode_t wanted = mode & 0777;
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, wanted));
    if (file.get() < 0)
        return errno;
    int error = 0;
    if (bitsSet)
        *bitsSet = false;
    if (bits == Bits::SetRight) {
        struct stat made {};
        if (::fstat(file.get(), &made) != 0)
            error = errno;
        const bool otherGroup = gid && made.st_gid != *gid;
        if (!error && ((made.st_mode & 07777) != wanted || otherGroup) && bitsSet)
            *bitsSet = true;
        if (!error && otherGroup && ::fchown(file.get(), static_cast<uid_t>(-1), *gid) != 0 && errno != EPERM)
            error = errno;
        // A change of group may clear the set-group-ID bit, never others; the
        // mode is set after it all the same.
        if (!error && ((made.st_mode & 07777) != wanted || otherGroup) && ::fchmod(file.get(), wanted) != 0)
            error = errno;
    }
    if (!error)
        error = WriteAll(file.get(), bytes);
    if (!error && sync && Fsync(file.get()) != 0)
        error = errno;
    if (!error)
        error = file.close();
    if (error)
        ::unlink(path.c_str());
    return error;
}

int FileOps::OverwriteFile(const std::string& path, std::string_view bytes, bool sync)
{
    Descriptor file(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return errno;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    // Grow or shrink first, so that a full disk is found before the old
    // bytes are touched where the file system allocates eagerly.
    if (::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0)
        return errno;
    if (int error = WriteAll(file.get(), bytes))
        return error;
    if (sync && Fsync(file.get()) != 0)
        return errno;
    return file.close();
}

int FileOps::CheckWritable(const std::string& path)
{
    if (::access(path.c_str(), W_OK) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

int FileOps::Rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileOps::Remove(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

FileOps::KeptFolder::KeptFolder(std::string folder, int descriptor, std::uint64_t folderDevice,
                                std::uint64_t folderInode)
    : path(std::move(folder)), fd(descriptor), device(folderDevice), inode(folderInode)
{
}

FileOps::KeptFolder& FileOps::KeptFolder::operator=(const KeptFolder&)
{
    return *this = KeptFolder();
}

FileOps::KeptFolder& FileOps::KeptFolder::operator=(KeptFolder&& other) noexcept
{
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        path = std::move(other.path);
        fd = std::exchange(other.fd, -1);
        device = other.device;
        inode = other.inode;
    }
    return *this;
}

FileOps::KeptFolder::~KeptFolder()
{
    if (fd >= 0)
        ::close(fd);
}

int FileOps::SyncFolder(const std::string& folder, const FileInfo* seen)
{
    const auto isKept = [&](std::uint64_t device, std::uint64_t inode) {
        return kept_.fd >= 0 && kept_.path == folder && kept_.device == device && kept_.inode == inode;
    };
    int fd = -1;
    std::optional<Descriptor> opened;
    if (seen && isKept(seen->device, seen->inode)) {
        fd = kept_.fd;
    } else {
        opened.emplace(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        fd = opened->get();
        if (fd < 0)
            return errno;
        // Kept for the next save where it is the folder the caller saw.
        struct stat info {};
        if (seen && ::fstat(fd, &info) == 0 && info.st_dev == seen->device && info.st_ino == seen->inode) {
            kept_ = KeptFolder(folder, opened->release(), seen->device, seen->inode);
        }
    }
    if (Fsync(fd) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOTSUP && error != ENOSYS)
        return error;
    // A file system that cannot sync a folder (older SMB servers, some NAS)
    // makes names durable in its own way, as git and SQLite take it: the save
    // goes on. Said once a run, in the log.
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        std::fprintf(stderr, "Quillex Engels: %s.\n", storetexts::FolderSyncUnsupported(folder, error).c_str());
    return 0;
}

int FileOps::MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return EINVAL;
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int FileOps::MakeFolder(const std::string& folder)
{
    return ::mkdir(folder.c_str(), 0700) == 0 ? 0 : errno;
}

int FileOps::RemoveFolder(const std::string& folder)
{
    return ::rmdir(folder.c_str()) == 0 ? 0 : errno;
}

int FileOps::RenameNew(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system without RENAME_NOREPLACE: a look before the rename, which
    // is enough where the names are this user's alone.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::uint32_t FileOps::UserId()
{
    return ::geteuid();
}

std::string FileOps::RandomToken()
{
    static std::random_device device;
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string token;
    for (int i = 0; i < 12; ++i)
        token += digits[device() % 36];
    return token;
}

}  // namespace qe
