// Quick input in a real window on a private Xvfb display: on a still screen
// a click whose press and release reach the X server in one flush, the
// pointer not moving after it (a touchpad's tap), is seen by a click wait
// and by a button wait at once; a burst of wheel notches in a click wait
// opens the lookback and turns its pages to the last notch at once.  (Each
// event that the display's connection had read before the wait went to
// sleep used to wait there for the next one, or for the wait's next
// deadline, up to five seconds.)  Then, in a selection, a click on the
// pixel the pointer left when the keyboard warped it to a choice, the
// pointer moved back there, chooses nothing.  Skipped, saying why, only
// where Xvfb or openbox cannot start.
// The test framework first: Xlib's macros (None, Bool ...) would clash with it.
#include "plat_test.h"
#include "tests/support/game_folder.h"
#include "tests/platform/real_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace {

using namespace realwin;

enum { PictureW = 640, PictureH = 480 };

typedef std::chrono::steady_clock Clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Press and release of a pointer button sent in one flush.
void Tap(Display* dpy, unsigned button) {
    XTestFakeButtonEvent(dpy, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy, button, False, CurrentTime);
    XFlush(dpy);
}

// How long the file took to appear after t, in ms; -1 when it did not
// within ms.
double Appeared(const std::string& dir, const std::string& name, Clock::time_point t, int ms) {
    while (MsSince(t) < ms) {
        if (Exists(dir, name.c_str())) return MsSince(t);
        SleepMs(1);
    }
    return Exists(dir, name.c_str()) ? MsSince(t) : -1;
}

// Pixels of the game's picture in the lookback's text colour (255, 255, 64).
int LookbackPixels(Display* dpy, int wx, int wy) {
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), wx, wy, PictureW, PictureH, AllPlanes, ZPixmap);
    if (!img) return 0;
    int n = 0;
    for (int y = 0; y < PictureH; y++)
        for (int x = 0; x < PictureW; x++) {
            uint32_t c = (uint32_t)XGetPixel(img, x, y);
            n += (c >> 16 & 255) >= 240 && (c >> 8 & 255) >= 240 && (c & 255) <= 100;
        }
    XDestroyImage(img);
    return n;
}

// Ten click waits and ten button waits (on a sprite button under the
// pointer), each marked by a file "cN" as it ends; then five pages, the
// oldest a long row of blocks, committed under autoclick, and a click wait
// of the text in which the wheel opens the lookback.
const char* const Script =
    "*define\ndeletemenu\ngame\n*start\n"
    "lsp 1,\":s/24,24,0;#ffffff■■\",300,220\nprint 1\nspbtn 1,1\nfilecreate \"ready\"\n"
    "*clicks\nclick\ninc %0\nitoa $0,%0\nfilecreate \"c\"+$0\nif %0 < 10 goto *clicks\n"
    "*buttons\nbtnwait %1\ninc %0\nitoa $0,%0\nfilecreate \"c\"+$0\nif %0 < 20 goto *buttons\n"
    "csp 1\nprint 1\nautoclick 1\n"
    "■■■■■■■■■■■■■■■■■■■■\\\n■\\\n■\\\n■\\\n■\\\n"
    "autoclick 0\nfilecreate \"pages\"\nあ@\n"
    "filecreate \"select\"\nselnum %5,\"一つ目\",\"二つ目\"\nitoa $1,%5\nfilecreate \"chose\"+$1\nend\n";

enum { Clicks = 20, QuickMs = 600, Bursts = 4, Notches = 5, TurnMs = 1500 };

TEST(RealWindow, QuickInputIsTakenAtOnceAndWhereThePointerIs) {
    Xvfb x;
    if (!x.dpy) GTEST_SKIP() << "no real-window test: " << x.why;
    Openbox wm(x.dpy, x.name);
    if (!wm.Up()) GTEST_SKIP() << "no window manager: " << wm.why;
    std::string dir = MakeGameFolder();
    WriteScript(dir, Script);
    Child game{StartWindowGame(dir, x.name)};
    ASSERT_GT(game.pid, 0);
    int wx = 0, wy = 0;
    ASSERT_NE(ReadyWindow(x.dpy, dir, PictureW, PictureH, &wx, &wy), 0u) << "the game's window did not come";

    // The pointer rests on the button; from here on it does not move.
    MoveTo(x.dpy, wx + 310, wy + 230);
    SleepMs(300);
    for (int i = 1; i <= Clicks; i++) {
        SleepMs(150);  // into the wait, the screen still
        Clock::time_point t = Clock::now();
        Tap(x.dpy, 1);
        double ms = Appeared(dir, "c" + std::to_string(i), t, SlowStartMs);
        ASSERT_GE(ms, 0) << "click " << i << " was not taken";
        EXPECT_LE(ms, QuickMs) << (i <= 10 ? "click wait" : "button wait") << ", click " << i;
    }

    ASSERT_TRUE(Within(SlowStartMs, [&] { return Exists(dir, "pages"); })) << "the pages were not shown";
    SleepMs(300);
    ASSERT_EQ(LookbackPixels(x.dpy, wx, wy), 0);
    for (int b = 0; b < Bursts; b++) {
        // The first notch opens the viewer on the newest page, the others
        // turn to older ones: the last shows the oldest, the long row.
        for (int n = 0; n < Notches; n++) {
            Tap(x.dpy, 4);
            SleepMs(10);
        }
        int shown = 0;
        bool turned = Within(TurnMs, [&] { return (shown = LookbackPixels(x.dpy, wx, wy)) > 2000; });
        EXPECT_TRUE(turned) << "burst " << b << ": the oldest page was not shown within " << TurnMs << " ms ("
                            << shown << " pixels in the lookback's colour)";
        if (!turned) {
            ASSERT_TRUE(Within(SlowStartMs, [&] { return LookbackPixels(x.dpy, wx, wy) > 2000; }));
        }
        // A right click closes the viewer; the click wait goes on.
        Tap(x.dpy, 3);
        ASSERT_TRUE(Within(SlowStartMs, [&] { return LookbackPixels(x.dpy, wx, wy) == 0; }));
        SleepMs(150);
    }

    // The selection: Down warps the pointer to a choice; a click on the
    // pixel it left, once it is back there, is on no choice and does
    // nothing; one at the choice chooses it.
    Tap(x.dpy, 1);
    ASSERT_TRUE(Within(SlowStartMs, [&] { return Exists(dir, "select"); })) << "no selection";
    SleepMs(300);
    Window win = WindowOfSize(x.dpy, PictureW, PictureH);
    ASSERT_NE(win, 0u);
    XSetInputFocus(x.dpy, win, RevertToParent, CurrentTime);
    XSync(x.dpy, False);
    SleepMs(100);
    auto pointer = [&](int* px, int* py) {
        Window root, child;
        int cx, cy;
        unsigned mask;
        XQueryPointer(x.dpy, DefaultRootWindow(x.dpy), &root, &child, px, py, &cx, &cy, &mask);
    };
    int ox, oy, cx = 0, cy = 0;
    pointer(&ox, &oy);
    PressKey(x.dpy, XK_Down);
    ASSERT_TRUE(Within(SlowStartMs, [&] {
        pointer(&cx, &cy);
        return cx != ox || cy != oy;
    })) << "Down did not move the pointer to a choice";
    SleepMs(200);
    MoveTo(x.dpy, ox, oy);
    SleepMs(100);
    Tap(x.dpy, 1);
    SleepMs(500);
    EXPECT_FALSE(Exists(dir, "chose0") || Exists(dir, "chose1")) << "a click on the pixel the pointer left chose";
    MoveTo(x.dpy, cx, cy);
    SleepMs(100);
    Tap(x.dpy, 1);
    ASSERT_TRUE(Within(SlowStartMs, [&] { return Exists(dir, "chose0") || Exists(dir, "chose1"); }))
        << "a click on the choice did not choose it";
    EXPECT_EQ(game.Ended(SlowStartMs), 0);
}

}  // namespace
