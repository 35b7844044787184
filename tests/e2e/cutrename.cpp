// rename() over an existing level file as libsmbclient (an SMB share through
// smbnetfs or gvfs) does it: the target removed first, then the new file
// renamed. Loaded with LD_PRELOAD, the process is killed between the two
// steps of a rename of a temporary level file (".….new"), after the first
// QE_CUT_SKIP such renames (0 when unset).
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int rename(const char* from, const char* to)
{
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    static int seen = 0;
    const std::size_t length = std::strlen(from);
    const char* skip = std::getenv("QE_CUT_SKIP");
    struct stat info {};
    if (length > 4 && std::strcmp(from + length - 4, ".new") == 0 && ::stat(to, &info) == 0 &&
        seen++ >= (skip ? std::atoi(skip) : 0)) {
        ::unlink(to);
        ::kill(::getpid(), SIGKILL);
    }
    return real(from, to);
}
