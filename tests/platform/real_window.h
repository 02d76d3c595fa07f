// What the real-window tests share: a private X server of 1280 x 720 with a
// connection of the test's own, openbox managing it where a test needs a
// window manager, waits that poll, the game as a child process, its windows
// found by their class, size or title, and a click, a key press and the close
// box's request sent through the server.  Include after the test framework
// (Xlib's macros would clash with it).
#pragma once
#include "tests/support/game_folder.h"
#include "tests/support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace realwin {

enum { ScreenW = 1280, ScreenH = 720 };

// How long a game may take to show what a test waits for: the sanitizers and
// a loaded machine start it slowly, and the waits poll, so a quick start
// costs nothing.
const int SlowStartMs = 30000;

inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits until fn() holds, at most ms milliseconds.
template <class F>
bool Within(int ms, F fn) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (fn()) return true;
        SleepMs(20);
    }
    return fn();
}

// The private X server with a connection of the test's own to it.
struct Xvfb : XvfbServer {
    Display* dpy = nullptr;
    explicit Xvfb(int width = ScreenW, int height = ScreenH) : XvfbServer(width, height) {
        if (name.empty()) return;
        dpy = XOpenDisplay(name.c_str());
        // Windows of the game may go between listing and asking about
        // them: such errors are no reason to end.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (!dpy) {
            why = "cannot open Xvfb's display " + name;
            Stop();
        }
    }
    ~Xvfb() {
        if (dpy) XCloseDisplay(dpy);
        dpy = nullptr;
    }
};

// openbox managing the display once it owns the window manager's
// selection; stopped with the object.  Not Up(), with `why` saying why,
// when it cannot start.
struct Openbox {
    pid_t pid = -1;
    std::string why;
    Openbox(Display* dpy, const std::string& display) {
        if (access("/usr/bin/openbox", X_OK) != 0) {
            why = "/usr/bin/openbox is not installed (scripts/install-deps installs openbox)";
            return;
        }
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("DISPLAY", display.c_str(), 1);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            execl("/usr/bin/openbox", "openbox", "--sm-disable", (char*)nullptr);
            _exit(127);
        }
        Atom sel = XInternAtom(dpy, "WM_S0", False);
        if (!Within(SlowStartMs, [&] { return XGetSelectionOwner(dpy, sel) != 0; })) why = "openbox did not start";
    }
    bool Up() const { return why.empty(); }
    ~Openbox() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// A child process killed with the object unless it ended by itself.
struct Child {
    pid_t pid = -1;
    // The exit status once it ended within ms, -1 otherwise (or when a
    // signal ended it).
    int Ended(int ms) {
        int status = -1;
        if (!Within(ms, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Child() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The title of a window (UTF-8), "" without one.
inline std::string Title(Display* dpy, Window w) {
    Atom name = XInternAtom(dpy, "_NET_WM_NAME", False), utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string t;
    if (XGetWindowProperty(dpy, w, name, 0, 256, False, utf8, &type, &format, &n, &after, &data) == Success && data)
        t.assign((const char*)data, n);
    if (data) XFree(data);
    return t;
}

// A viewable window at any depth below the root (a window manager puts the
// game's windows into frames of its own) for which `match` holds; its place
// on the screen in *x, *y.  0 while there is none.
inline Window FindWindow(Display* dpy, const std::function<bool(Window, const XWindowAttributes&)>& match, int* x = nullptr,
                  int* y = nullptr) {
    std::function<Window(Window, int)> walk = [&](Window w, int depth) -> Window {
        Window root, parent, *children = nullptr, found = 0;
        unsigned count = 0;
        if (!XQueryTree(dpy, w, &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; i++) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable) continue;
            if (match(children[i], a)) found = children[i];
            else if (depth < 3) found = walk(children[i], depth + 1);
        }
        if (children) XFree(children);
        return found;
    };
    Window found = walk(DefaultRootWindow(dpy), 0);
    if (found && x && y) {
        Window dummy;
        XTranslateCoordinates(dpy, found, DefaultRootWindow(dpy), 0, 0, x, y, &dummy);
    }
    return found;
}

// A window of the game's (its class is the program's name, "orva").
inline bool Ours(Display* dpy, Window w) {
    XClassHint hint = {};
    if (!XGetClassHint(dpy, w, &hint)) return false;
    bool ours = hint.res_class && strcmp(hint.res_class, "orva") == 0;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return ours;
}

// The game's window of that size (its frame and menu bar not counted).
inline Window WindowOfSize(Display* dpy, int w, int h, int* x = nullptr, int* y = nullptr) {
    return FindWindow(
        dpy, [&](Window win, const XWindowAttributes& a) { return a.width == w && a.height == h && Ours(dpy, win); },
        x, y);
}

inline bool Exists(const std::string& dir, const char* name) {
    std::string bytes;
    return ReadGameFileBytes(dir, name, &bytes);
}

// The game's window of that size once the game has made the file "ready"
// in its folder; 0 when that does not come within SlowStartMs.
inline Window ReadyWindow(Display* dpy, const std::string& dir, int w, int h, int* x, int* y) {
    Window win = 0;
    bool ready = Within(SlowStartMs, [&] { return (win = WindowOfSize(dpy, w, h, x, y)) != 0 && Exists(dir, "ready"); });
    return ready ? win : 0;
}

inline void MoveTo(Display* dpy, int x, int y) {
    XTestFakeMotionEvent(dpy, 0, x, y, CurrentTime);
    XSync(dpy, False);
}

inline void Click(Display* dpy, int x, int y) {
    MoveTo(dpy, x, y);
    SleepMs(100);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XSync(dpy, False);
    SleepMs(50);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
}

// Held `hold_ms`, then a pause as long.
inline void PressKey(Display* dpy, KeySym sym, int hold_ms = 30) {
    KeyCode k = XKeysymToKeycode(dpy, sym);
    XTestFakeKeyEvent(dpy, k, True, CurrentTime);
    XSync(dpy, False);
    SleepMs(hold_ms);
    XTestFakeKeyEvent(dpy, k, False, CurrentTime);
    XSync(dpy, False);
    SleepMs(hold_ms);
}

// Asks the window to close, as its close box does through a window manager.
inline void AskToClose(Display* dpy, Window win) {
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, win, False, NoEventMask, &ev);
    XSync(dpy, False);
}

}  // namespace realwin
