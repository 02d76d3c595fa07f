// xwait.cpp - the blocked wait on an X display: one sleep on SDL's own
// connection and a wake-up descriptor until the connection has something
// to read, a wake-up is written or an instant comes, to the nanosecond;
// without the polls of the connection that SDL's wait makes around its
// sleep.  And whether the connection is quiet (nothing to read), so that
// the events need not be pumped.  Apart from sdl.cpp because the
// window-manager header brings Xlib's names along; Xlib is asked through
// the copy SDL loaded.
//
// Any request that waits for a reply, and a flush, may read the events
// that came meanwhile off the socket into the connection's own queue,
// where neither Xlib's queue nor the socket shows them (nor SDL's pump,
// which looks at those two).  Both questions therefore first have Xlib
// take everything read or readable into its queue (XEventsQueued after
// reading): an event already read never waits for the next one to wake
// the sleep.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "platform/sdl/sdl_internal.h"

static struct {
    bool tried = false;
    void* dpy = nullptr;  // set once the wait can be made
    int fd = -1;
    int (*queued)(void*, int) = nullptr;  // XEventsQueued
} X;
static std::atomic<int> WakeFd{-1};

static bool Ready(SDL_Window* window) {
    if (X.tried || !window) return X.dpy != nullptr;
    X.tried = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return false;
    typedef int (*ConnectionNumber)(void*);
    auto number = (ConnectionNumber)dlsym(xlib, "XConnectionNumber");
    X.queued = (int (*)(void*, int))dlsym(xlib, "XEventsQueued");
    dlclose(xlib);  // SDL keeps it loaded
    int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (!number || !X.queued || wake < 0) {
        if (wake >= 0) close(wake);
        return false;
    }
    X.fd = number(info.info.x11.display);
    X.dpy = info.info.x11.display;
    WakeFd = wake;
    return true;
}

int SdlX11Wait(SDL_Window* window, int64_t until_ns) {
    if (!Ready(window)) return -1;
    // Requests made go out before the sleep; events already read or
    // waiting on the socket end the wait at once.
    if (X.queued(X.dpy, QueuedAfterFlush) > 0) return 1;
    pollfd p[2] = {{X.fd, POLLIN, 0}, {WakeFd, POLLIN, 0}};
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    int64_t left = until_ns - ((int64_t)t.tv_sec * 1000000000 + t.tv_nsec);
    if (left <= 0) return 0;
    timespec rel = {(time_t)(left / 1000000000), (long)(left % 1000000000)};
    int n = ppoll(p, 2, &rel, nullptr);
    if (n == 0) return 0;
    if (n > 0 && (p[1].revents & POLLIN)) {
        uint64_t count;
        while (read(WakeFd, &count, sizeof count) > 0) {
        }
    }
    return 1;  // input, a wake-up, or a signal (EINTR): the caller looks
}

// Reading takes whatever the socket holds: nothing queued after it is
// nothing to pump.
bool SdlX11Quiet(SDL_Window* window) { return Ready(window) && X.queued(X.dpy, QueuedAfterReading) == 0; }

void SdlX11Wake() {
    int fd = WakeFd;
    if (fd < 0) return;
    uint64_t one = 1;
    ssize_t r = write(fd, &one, sizeof one);
    (void)r;
}
