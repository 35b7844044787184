// A slow disk for the benchmark, loaded with LD_PRELOAD: every fsync,
// fdatasync and msync(MS_SYNC) first waits QE_SLOW_SYNC_MS milliseconds
// (default 15), as a sync does on a USB stick, an old hard disk or a network
// drive. It counts them too: a program may ask qe_sync_count(), and with
// QE_SYNC_REPORT set the count goes to stderr at exit. QE_SLOW_SYNC_MS=0
// only counts.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <sys/mman.h>

namespace {

std::atomic<long> syncs{0};

long DelayMs()
{
    static const long ms = [] {
        const char* text = std::getenv("QE_SLOW_SYNC_MS");
        return text && *text ? std::atol(text) : 15L;
    }();
    return ms;
}

void SlowDown()
{
    ++syncs;
    const long ms = DelayMs();
    if (ms <= 0)
        return;
    timespec left{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

struct Report {
    ~Report()
    {
        if (std::getenv("QE_SYNC_REPORT"))
            std::fprintf(stderr, "syncs: %ld\n", syncs.load());
    }
} report;

}  // namespace

extern "C" {

int fsync(int fd)
{
    static const auto real = Next<int (*)(int)>("fsync");
    SlowDown();
    return real(fd);
}

int fdatasync(int fd)
{
    static const auto real = Next<int (*)(int)>("fdatasync");
    SlowDown();
    return real(fd);
}

int msync(void* address, size_t length, int flags)
{
    static const auto real = Next<int (*)(void*, size_t, int)>("msync");
    if (flags & MS_SYNC)
        SlowDown();
    return real(address, length, flags);
}

long qe_sync_count()
{
    return syncs.load();
}

}  // extern "C"
