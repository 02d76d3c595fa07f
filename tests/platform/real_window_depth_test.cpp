// The display in a real X server: on a screen of 8 bits per pixel (a colour
// map, for which SDL knows no pixel format and no renderer takes a window)
// the game is refused before its script runs with the box in a window of
// its own, drawn in the screen's colours and answered with Enter, and ends
// with status 0; on a 16-bit screen it plays.  A window that cannot be
// drawn into for another reason ends the run before the script with
// status 1, saying why in such a box too.  Skipped, saying why, only where Xvfb cannot start.
// The test framework first: Xlib's macros (None, Bool ...) would clash with it.
#include "plat_test.h"
#include "tests/support/game_folder.h"
#include "tests/platform/real_window.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace {

void UseDisplay(const std::string& name) {
    setenv("DISPLAY", name.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

const char kScript[] = "*define\nfilecreate \"ran.txt\"\ngame\n*start\nend\n";

}  // namespace

// The pixels of a window as 0xRRGGBB, through the screen's colour map.
std::vector<uint32_t> WindowPixels(Display* dpy, Window w, int* width, int* height) {
    std::vector<uint32_t> out;
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) return out;
    XImage* img = XGetImage(dpy, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!img) return out;
    std::vector<XColor> colours(256);
    for (int i = 0; i < 256; i++) colours[(size_t)i].pixel = (unsigned long)i;
    XQueryColors(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), colours.data(), 256);
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            const XColor& c = colours[XGetPixel(img, x, y) & 255];
            out.push_back((uint32_t)(c.red >> 8) << 16 | (uint32_t)(c.green >> 8) << 8 | (c.blue >> 8));
        }
    XDestroyImage(img);
    *width = a.width, *height = a.height;
    return out;
}

// The box with that title once it shows; 0 when none does.
Window BoxTitled(Display* dpy, const std::string& title) {
    Window box = 0;
    realwin::Within(realwin::SlowStartMs, [&] {
        box = realwin::FindWindow(dpy, [&](Window w, const XWindowAttributes&) { return realwin::Title(dpy, w) == title; });
        return box != 0;
    });
    return box;
}

// Enter pressed with the pointer on the box and the keyboard given to it.
void AnswerWithEnter(Display* dpy, Window box) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, box, &a)) return;
    int bx, by;
    Window child;
    XTranslateCoordinates(dpy, box, DefaultRootWindow(dpy), a.width / 2, a.height / 2, &bx, &by, &child);
    realwin::MoveTo(dpy, bx, by);
    XSetInputFocus(dpy, box, RevertToParent, CurrentTime);
    XSync(dpy, False);
    realwin::PressKey(dpy, XK_Return);
}

TEST(RealWindow, DisplayOfTooFewColoursIsRefusedWithABox) {
    XvfbServer eight(640, 480, 8);
    if (eight.name.empty()) GTEST_SKIP() << "no real-window test: " << eight.why;
    Display* dpy = XOpenDisplay(eight.name.c_str());
    ASSERT_TRUE(dpy);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    std::string dir = MakeGameFolder();
    WriteScript(dir, kScript);
    realwin::Child game{StartWindowGame(dir, eight.name)};
    ASSERT_GT(game.pid, 0);
    Window box = BoxTitled(dpy, "起動エラー");
    ASSERT_NE(box, 0u) << "no box came";
    // The box as the GUI draws it: its light grey, its text dark on it.
    int light = 0, dark = 0, w = 0, h = 0;
    ASSERT_TRUE(realwin::Within(realwin::SlowStartMs, [&] {
        std::vector<uint32_t> px = WindowPixels(dpy, box, &w, &h);
        light = dark = 0;
        for (uint32_t c : px) light += c == 0xF0F0F0, dark += (c & 0xFF) < 0x40 && (c >> 16) < 0x40;
        return w > 300 && light > w * h / 2 && dark > 100;
    })) << w << "x" << h << ": " << light << " light and " << dark << " dark pixels";
    AnswerWithEnter(dpy, box);
    EXPECT_EQ(game.Ended(realwin::SlowStartMs), 0);
    std::string ran;
    EXPECT_FALSE(ReadGameFileBytes(dir, "ran.txt", &ran)) << "the script ran";
    XCloseDisplay(dpy);
}

TEST(RealWindow, DisplayOfSixteenBitsPlays) {
    XvfbServer x(640, 480, 16);
    if (x.name.empty()) GTEST_SKIP() << "no real-window test: " << x.why;
    UseDisplay(x.name);
    std::string dir = MakeGameFolder();
    WriteScript(dir, kScript);
    RunResult r = RunOrva({dir}, dir, 60);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string ran;
    EXPECT_TRUE(ReadGameFileBytes(dir, "ran.txt", &ran)) << r.err;
}

// The box saying why is drawn without a renderer too, and answered.
TEST(RealWindow, WindowThatCannotBeDrawnIntoEndsBeforeTheScript) {
    XvfbServer x(640, 480);
    if (x.name.empty()) GTEST_SKIP() << "no real-window test: " << x.why;
    UseDisplay(x.name);
    std::string dir = MakeGameFolder();
    WriteScript(dir, kScript);
    bool answered = false;
    std::thread player([&] {
        Display* dpy = XOpenDisplay(x.name.c_str());
        if (!dpy) return;
        // The game's windows may go while they are asked about.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (Window box = BoxTitled(dpy, "orva")) {
            AnswerWithEnter(dpy, box);
            answered = true;
        }
        XCloseDisplay(dpy);
    });
    setenv("LD_PRELOAD", NORENDER_PATH, 1);
    RunResult r = RunOrva({dir}, dir, 60);
    unsetenv("LD_PRELOAD");
    player.join();
    EXPECT_TRUE(answered) << "no box came";
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("orva: cannot draw into the window (no renderer in this test)"), std::string::npos) << r.err;
    std::string ran;
    EXPECT_FALSE(ReadGameFileBytes(dir, "ran.txt", &ran)) << "the script ran blind";
}
