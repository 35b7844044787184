// Starts a program and measures the time until it maps its first top-level
// window on the X server, then stops it (SIGTERM) and reports its peak memory.
//   qe_bench_window TIMEOUT_MS PROGRAM [ARGS...]
// Prints: "<milliseconds> <peak resident KiB>". Runs in the current folder.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns -1 when no client has ever interned _NET_WM_PID (the True argument only looks the atom
// up), when the window lacks the property, or when it is not one 32-bit value. Xlib hands
// format-32 data back as an array of long, hence the unsigned long read.
long WindowPid(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// Replaces Xlib's default handler, which ends the process. A window can be destroyed between its
// MapNotify and the property read, and the BadWindow that follows then just leaves WindowPid at
// -1.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TIMEOUT_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const long timeoutMs = std::atol(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    // MapNotify of every child of the root, that is of every top-level window, arrives on this
    // connection. XSync puts the selection in place before the fork, so the child cannot map a
    // window unseen.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // The clock starts before the fork, so the measured time includes fork and exec.
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        // When exec fails no window ever appears, and the parent stops at the timeout.
        _exit(127);
    }

    double elapsedMs = -1;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (elapsedMs < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Only a window that is not override-redirect (such as a menu or tooltip) and that
            // carries the child's pid counts. A program that never sets _NET_WM_PID is never seen
            // and runs into the timeout.
            if (event.type != MapNotify || event.xmap.override_redirect)
                continue;
            if (WindowPid(display, event.xmap.window) != child)
                continue;
            elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        if (elapsedMs >= 0)
            break;
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (spent > timeoutMs) {
            std::fprintf(stderr, "no window within %ld ms\n", timeoutMs);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return 1;
        }
        // Waits at most 5 ms for new events, so the timeout is checked even while the server sends
        // nothing.
        poll(&connection, 1, 5);
    }

    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    // wait4 fills in the child's usage. On Linux ru_maxrss is in KiB and covers the child's whole
    // life, up to its end after SIGTERM.
    wait4(child, &status, 0, &usage);
    std::printf("%.1f %ld\n", elapsedMs, usage.ru_maxrss);
    XCloseDisplay(display);
    return 0;
}
