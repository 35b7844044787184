// A file system that cannot sync a folder (an older SMB server, some NAS),
// loaded with LD_PRELOAD: fsync and fdatasync of a directory fail with EINVAL,
// and every such call is counted in the file QE_NOFOLDERSYNC_COUNT (one line a
// call) when it is set. Files sync as usual.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

bool IsFolder(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

int Refuse()
{
    if (const char* count = std::getenv("QE_NOFOLDERSYNC_COUNT")) {
        if (FILE* file = std::fopen(count, "a")) {
            std::fputs("refused\n", file);
            std::fclose(file);
        }
    }
    errno = EINVAL;
    return -1;
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd)
{
    static const auto next = Next<int (*)(int)>("fsync");
    return IsFolder(fd) ? Refuse() : next(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto next = Next<int (*)(int)>("fdatasync");
    return IsFolder(fd) ? Refuse() : next(fd);
}
