// Boxes, movies and the keyboard in a real window on a private Xvfb display,
// driven through XTest: the step box takes the keyboard from the debug
// window (under a window manager, openbox, for the focus to move as on a
// desktop); a box shown before the game's window is drawn by the GUI in a
// window of its own, and a signal while it is open ends the game with 143;
// a movie plays on under a mesbox; the pointer is the arrow over the menu
// bar, the box and the bars beside a full-screen picture whatever
// mousecursor set; isctrl sees Ctrl held while another window has the
// keyboard; the window's own controls: the volume dialog's columns from one
// top, the built-in menu bar whole in a 640-pixel window and none of its
// entries lit while a box is open; a window minimised and restored shows
// the picture of the time it is restored; a dialog that closes, a box over
// it answered before, uncovers the picture last shown, not one composed
// since, on the natural path too (a sprite button hovered and clicked), and
// the Enter that chose a button is no press in the dialog that follows; a menu bar too
// wide for the window takes a second row above the whole picture; the
// engine's boxes show their icons and a rule of one row, the window the
// program's icon; each dialog opens in the middle of the window and the
// name dialog's caret stands clear of the text.  Skipped, saying why, only
// where Xvfb (or openbox, for its tests) cannot start.
// The test framework first: Xlib's macros (None, Bool ...) would clash with it.
#include "plat_test.h"
#include "tests/support/game_folder.h"
#include "tests/platform/real_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace realwin;

enum { MenuBarH = 20 };

// Starts the game of `dir` on the display, the GUI's trace written to
// "gui.txt" in its folder.
pid_t StartTracedGame(const std::string& dir, const std::string& display) {
    setenv("ORVA_GUI_TRACE", (dir + "/gui.txt").c_str(), 1);
    pid_t pid = StartWindowGame(dir, display);
    unsetenv("ORVA_GUI_TRACE");
    return pid;
}

// One pixel of the screen as 0xRRGGBB.
uint32_t Pixel(Display* dpy, int x, int y) {
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0;
    uint32_t c = (uint32_t)XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return c;
}

// The GUI's panels are light grey; the games' pictures here are dark.
bool Light(uint32_t c) { return (c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0 && (c >> 16) > 0xC0; }

// The window that has the keyboard is `w` or one inside it.
bool HasFocus(Display* dpy, Window w) {
    Window f;
    int revert;
    XGetInputFocus(dpy, &f, &revert);
    for (int depth = 0; f && f != PointerRoot && depth < 8; depth++) {
        if (f == w) return true;
        Window root, parent, *children = nullptr;
        unsigned count;
        if (!XQueryTree(dpy, f, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        f = parent;
    }
    return false;
}

// Makes an empty file in the game's folder (the games here poll for such
// files).
void Touch(const std::string& dir, const char* name) {
    FILE* f = fopen((dir + "/" + name).c_str(), "w");
    ASSERT_TRUE(f);
    fclose(f);
}

// Gives a window the keyboard.
void Focus(Display* dpy, Window win) {
    XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
    XSync(dpy, False);
    SleepMs(100);
}

uint32_t Le(std::string* s, uint32_t v, int n) {
    for (int i = 0; i < n; i++) s->push_back((char)((v >> (8 * i)) & 255));
    return v;
}

// A 32 x 32 cursor picture of one colour (0xAARRGGBB), hot spot in the middle.
std::string SolidCur(uint32_t argb) {
    enum { S = 32 };
    std::string img;
    Le(&img, 40, 4), Le(&img, S, 4), Le(&img, S * 2, 4), Le(&img, 1, 2), Le(&img, 32, 2);
    for (int i = 0; i < 6; i++) Le(&img, 0, 4);
    for (int i = 0; i < S * S; i++) Le(&img, argb, 4);
    img += std::string(S * S / 8, '\0');  // the AND mask: all shows
    std::string cur;
    Le(&cur, 0, 2), Le(&cur, 2, 2), Le(&cur, 1, 2);
    cur += std::string{(char)S, (char)S, 0, 0};
    Le(&cur, S / 2, 2), Le(&cur, S / 2, 2), Le(&cur, (uint32_t)img.size(), 4), Le(&cur, 22, 4);
    return cur + img;
}

// The pointer's picture has pixels of that colour (0xRRGGBB).
bool PointerHas(Display* dpy, uint32_t rgb) {
    XFixesCursorImage* img = XFixesGetCursorImage(dpy);
    if (!img) return false;
    bool has = false;
    for (int i = 0; i < img->width * img->height && !has; i++)
        has = ((uint32_t)img->pixels[i] & 0xFFFFFFu) == rgb && ((uint32_t)img->pixels[i] >> 24) == 0xFF;
    XFree(img);
    return has;
}

enum { PictureW = 640, PictureH = 480, DebugW = 480, DebugH = 240 };

// The step box of the debug window: ticked with a click in the debug window
// (which then has the keyboard), the box after each command takes the
// keyboard, and each Enter or Space runs exactly one command.
TEST(RealWindow, TheStepBoxTakesTheKeyboardFromTheDebugWindow) {
    Xvfb x(ScreenW, 1024);  // room for the debug window below the game's
    if (!x.dpy) GTEST_SKIP() << "no real-window test: " << x.why;
    Openbox wm(x.dpy, x.name);
    if (!wm.Up()) GTEST_SKIP() << "no window manager: " << wm.why;
    std::string dir = MakeGameFolder();
    WriteScript(dir, "*define\ncreatedebugwindow\ngame\n*start\nfilecreate \"ready\"\n"
                     "*poll\nwait 20\nfileexist %0,\"go\"\nif %0 == 0 goto *poll\n"
                     "filecreate \"s1\"\nfilecreate \"s2\"\nfilecreate \"s3\"\nend\n");
    Child game;
    game.pid = StartWindowGame(dir, x.name);
    ASSERT_GT(game.pid, 0);
    int gx = 0, gy = 0, dx = 0, dy = 0;
    Window main = 0, debug = 0;
    ASSERT_TRUE(Within(SlowStartMs, [&] {
        main = WindowOfSize(x.dpy, PictureW, PictureH + MenuBarH, &gx, &gy);
        debug = WindowOfSize(x.dpy, DebugW, DebugH, &dx, &dy);
        return main && debug && Exists(dir, "ready");
    })) << "the game and its debug window did not appear";

    // The check box at the debug window's bottom left.
    Click(x.dpy, dx + 18, dy + DebugH - 18);
    auto box_shows = [&] { return Light(Pixel(x.dpy, gx + PictureW / 2, gy + MenuBarH + PictureH / 2)); };
    ASSERT_TRUE(Within(SlowStartMs, [&] { return HasFocus(x.dpy, main) && box_shows(); }))
        << "the step box did not open with the keyboard (the debug window has it: " << HasFocus(x.dpy, debug)
        << "; the box shows: " << box_shows() << ")";

    // Through the polling loop up to the first file.
    Touch(dir, "go");
    for (int i = 0; i < 40 && !Exists(dir, "s1"); i++) {
        PressKey(x.dpy, XK_Return);
        Within(2000, [&] { return Exists(dir, "s1"); });
    }
    ASSERT_TRUE(Exists(dir, "s1")) << "Enter did not step through the loop";
    // The box holds the next command until Enter or Space, which press its
    // button, and each runs one.
    struct Step {
        const char* next;
        KeySym key;
    } steps[] = {{"s2", XK_Return}, {"s3", XK_space}};
    for (const Step& s : steps) {
        SleepMs(300);
        ASSERT_FALSE(Exists(dir, s.next)) << s.next << " ran without a key";
        PressKey(x.dpy, s.key);
        ASSERT_TRUE(Within(SlowStartMs, [&] { return Exists(dir, s.next); }))
            << XKeysymToString(s.key) << " did not run " << s.next;
    }
    SleepMs(300);
    EXPECT_LT(game.Ended(0), 0) << "end ran without Enter";
    PressKey(x.dpy, XK_Return);
    EXPECT_EQ(game.Ended(SlowStartMs), 0);
}

// A box before the game's window shows: in a window of its own titled with
// the box's caption, its text drawn by the GUI with every glyph (the GUI's
// own record of what it drew), the pointer the arrow over it whatever
// mousecursor set, answered with Enter; a second box, and SIGTERM while it
// is open ends the game with 143.
TEST(RealWindow, ABoxBeforeTheWindowIsOursAndASignalEndsIt) {
    Xvfb x;
    if (!x.dpy) GTEST_SKIP() << "no real-window test: " << x.why;
    int event_base, error_base;
    ASSERT_TRUE(XFixesQueryExtension(x.dpy, &event_base, &error_base));
    std::string dir = MakeGameFolder();
    const uint32_t magenta = 0xFF00FF;
    WriteGameFile(dir, "c.cur", SolidCur(0xFF000000u | magenta));
    WriteScript(dir, "*define\nmousecursor \"c.cur\"\nmesbox \"日本語のテスト\",\"確認\"\n"
                     "mesbox \"二つ目の箱\",\"確認\"\ngame\n*start\nend\n");
    Child game;
    game.pid = StartTracedGame(dir, x.name);
    ASSERT_GT(game.pid, 0);
    auto box = [&] {
        return FindWindow(x.dpy, [&](Window w, const XWindowAttributes&) { return Title(x.dpy, w) == "確認"; });
    };
    auto traced = [&] {
        std::string t;
        ReadGameFileBytes(dir, "gui.txt", &t);
        return t;
    };
    Window first = 0;
    ASSERT_TRUE(Within(SlowStartMs, [&] { return (first = box()) != 0; })) << "no window titled 確認 appeared";
    EXPECT_EQ(WindowOfSize(x.dpy, PictureW, PictureH + MenuBarH), 0u) << "the game's window shows already";
    ASSERT_TRUE(Within(SlowStartMs, [&] { return traced() == "box 確認: 日本語のテスト\n"; })) << traced();
    XWindowAttributes a;
    int bx = 0, by = 0;
    Window child;
    ASSERT_TRUE(XGetWindowAttributes(x.dpy, first, &a));
    XTranslateCoordinates(x.dpy, first, DefaultRootWindow(x.dpy), 0, 0, &bx, &by, &child);
    MoveTo(x.dpy, bx + a.width / 2, by + a.height / 2);
    SleepMs(300);
    EXPECT_FALSE(PointerHas(x.dpy, magenta)) << "the mousecursor picture over the box";

    Focus(x.dpy, first);
    PressKey(x.dpy, XK_Return);
    ASSERT_TRUE(
        Within(SlowStartMs, [&] { return traced() == "box 確認: 日本語のテスト\nbox 確認: 二つ目の箱\n"; }))
        << traced();
    ASSERT_TRUE(Within(SlowStartMs, [&] { return box() != 0; })) << "the second box did not show";
    kill(game.pid, SIGTERM);
    EXPECT_EQ(game.Ended(SlowStartMs), 143);
}

// One 320 x 240 game: the mousecursor picture over the picture but the
// arrow over the menu bar; isctrl sees Ctrl held while a window of the
// test's own has the keyboard; a movie made by the game itself (two
// pictures a second, eight colours in turn) plays on under a mesbox,
// over which the pointer is the arrow; in full screen the arrow is over
// the black bars beside the picture.
TEST(RealWindow, PointerCtrlAndAMovieUnderABox) {
    Xvfb x;
    if (!x.dpy) GTEST_SKIP() << "no real-window test: " << x.why;
    int event_base, error_base;
    ASSERT_TRUE(XFixesQueryExtension(x.dpy, &event_base, &error_base));
    enum { W = 320, H = 240 };
    static const uint32_t colours[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                        0xFF00FF, 0x00FFFF, 0x800000, 0x008000};
    std::string movie = "aviwriteopen \"m.avi\",2,24\n";
    for (int k = 0; k < 24; k++) {
        char line[64];
        snprintf(line, sizeof line, "bg #%06x,1\naviwrite %d\n", colours[k % 8], k);
        movie += line;
    }
    movie += "aviwriteclose\nbg #000000,1\n";
    std::string dir = MakeGameFolder();
    const uint32_t magenta = 0xFF00FF;
    WriteGameFile(dir, "c.cur", SolidCur(0xFF000000u | magenta));
    WriteScript(dir, ";mode320\n*define\ngame\n*start\n" + movie +
                         "mousecursor \"c.cur\"\nfilecreate \"ready\"\n"
                         "*ctrl\nwait 20\nisctrl %0\nif %0 == 0 goto *ctrl\nfilecreate \"ctrl\"\n"
                         "*poll\nwait 20\nfileexist %1,\"go\"\nif %1 == 0 goto *poll\n"
                         "movie \"m.avi\",pos,0,0,80,60,async\nmesbox \"動画の上\",\"確認\"\n"
                         "menu_full\nfilecreate \"full\"\n"
                         "*hold\nwait 20\nfileexist %1,\"stop\"\nif %1 == 0 goto *hold\nend\n");
    Child game;
    game.pid = StartWindowGame(dir, x.name);
    ASSERT_GT(game.pid, 0);
    int gx = 0, gy = 0, bar = 0;
    Window win = 0;
    // The built-in menu bar takes rows of 20 pixels: three in a window
    // this narrow.  Waited for at that height, so that a window still on
    // its way to it is not taken for one of fewer rows.
    ASSERT_TRUE(Within(SlowStartMs, [&] {
        return (win = WindowOfSize(x.dpy, W, H + 3 * MenuBarH, &gx, &gy)) != 0 && Exists(dir, "ready");
    })) << "the game did not reach its loop under a bar of three rows, "
        << [&] {
               for (bar = 0; bar <= 4 * MenuBarH; bar += MenuBarH)
                   if (WindowOfSize(x.dpy, W, H + bar, &gx, &gy)) return "its bar is " + std::to_string(bar) + " high";
               return std::string("no window of its width");
           }();
    bar = 3 * MenuBarH;
    int top = gy + bar;  // the picture's top row on the screen

    // The game's picture over the picture, the arrow over the menu bar.
    MoveTo(x.dpy, gx + W / 2, top + H / 2);
    EXPECT_TRUE(Within(SlowStartMs, [&] { return PointerHas(x.dpy, magenta); })) << "no mousecursor picture";
    MoveTo(x.dpy, gx + W / 2, gy + bar - MenuBarH / 2);
    EXPECT_TRUE(Within(SlowStartMs, [&] { return !PointerHas(x.dpy, magenta); })) << "the picture over the menu bar";
    MoveTo(x.dpy, gx + W / 2, top + H / 2);
    EXPECT_TRUE(Within(SlowStartMs, [&] { return PointerHas(x.dpy, magenta); })) << "no picture back over the game";

    // Ctrl held while a window of the test's own has the keyboard.
    Window other = XCreateSimpleWindow(x.dpy, DefaultRootWindow(x.dpy), 900, 500, 100, 100, 0, 0, 0);
    XMapWindow(x.dpy, other);
    XSync(x.dpy, False);
    ASSERT_TRUE(Within(SlowStartMs, [&] {
        XSetInputFocus(x.dpy, other, RevertToParent, CurrentTime);
        XSync(x.dpy, False);
        return HasFocus(x.dpy, other);
    }));
    KeyCode ctrl = XKeysymToKeycode(x.dpy, XK_Control_L);
    XTestFakeKeyEvent(x.dpy, ctrl, True, CurrentTime);
    XSync(x.dpy, False);
    EXPECT_TRUE(Within(SlowStartMs, [&] { return Exists(dir, "ctrl"); })) << "isctrl did not see Ctrl";
    XTestFakeKeyEvent(x.dpy, ctrl, False, CurrentTime);
    XSync(x.dpy, False);

    // The movie in the corner, the box in the middle.
    Touch(dir, "go");
    // The colour of a picture of the movie (scaling may round it a little).
    auto frame = [&] {
        uint32_t c = Pixel(x.dpy, gx + 20, top + 20);
        for (int i = 0; i < 8; i++) {
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && abs((int)((c >> shift) & 255) - (int)((colours[i] >> shift) & 255)) <= 8;
            if (near) return i;
        }
        return -1;
    };
    int first = -1;
    ASSERT_TRUE(
        Within(SlowStartMs, [&] { return Light(Pixel(x.dpy, gx + W / 2, top + H / 2)) && (first = frame()) >= 0; }))
        << "no box over a movie";
    SleepMs(1000);
    int later = frame();
    EXPECT_GE(later, 0);
    EXPECT_NE(later, first) << "the movie stood still under the box";
    // The arrow over the box.
    MoveTo(x.dpy, gx + W / 2, top + H / 2 + 1);
    EXPECT_TRUE(Within(SlowStartMs, [&] { return !PointerHas(x.dpy, magenta); })) << "the picture over the box";

    Focus(x.dpy, win);
    PressKey(x.dpy, XK_Return);

    // In full screen the picture, three times its size, lies between two
    // black bars: the game's picture over it, the arrow over a bar.
    ASSERT_TRUE(Within(SlowStartMs, [&] { return Exists(dir, "full") && WindowOfSize(x.dpy, ScreenW, ScreenH); }))
        << "no full screen";
    const int barW = (ScreenW - 3 * W) / 2;
    MoveTo(x.dpy, ScreenW / 2, ScreenH / 2);
    EXPECT_TRUE(Within(SlowStartMs, [&] { return PointerHas(x.dpy, magenta); })) << "no picture in full screen";
    MoveTo(x.dpy, barW / 2, ScreenH / 2);
    EXPECT_TRUE(Within(SlowStartMs, [&] { return !PointerHas(x.dpy, magenta); })) << "the picture over the bar";
    Touch(dir, "stop");
    EXPECT_EQ(game.Ended(SlowStartMs), 0);
}

// The screen's pixels of the rectangle x, y, w, h as 0xRRGGBB, row by row.
std::vector<uint32_t> Area(Display* dpy, int x, int y, int w, int h) {
    std::vector<uint32_t> out((size_t)w * h, 0);
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!img) return out;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) out[(size_t)j * w + i] = (uint32_t)XGetPixel(img, i, j) & 0xFFFFFF;
    XDestroyImage(img);
    return out;
}

// The light blue of a lit menu entry (the bar itself is grey, its text black).
bool Lit(uint32_t c) { return (c & 0xFF) > 0xD0 && (c >> 16) < 0xA0; }

// A 640 x 480 game with the built-in menu: the volume dialog's three
// columns stand from one top (the GUI's own record of where it drew their
// labels and sliders); the bar shows its last entry, 終了, whole (no ink
// in its last columns); and no entry is lit while a box is open, whether
// the box came with the pointer resting on the entry or with the pointer
// on the title bar (the close box's question), nor when the pointer
// crosses the bar meanwhile.
TEST(RealWindow, TheWindowsOwnControls) {
    Xvfb x;
    if (!x.dpy) GTEST_SKIP() << "no real-window test: " << x.why;
    Openbox wm(x.dpy, x.name);
    if (!wm.Up()) GTEST_SKIP() << "no window manager: " << wm.why;
    std::string dir = MakeGameFolder();
    WriteScript(dir, "*define\ngame\n*start\nfilecreate \"ready\"\n"
                     "*v\nwait 20\nfileexist %0,\"vol\"\nif %0 == 0 goto *v\nmenu_dwavvol\nfilecreate \"volclosed\"\n"
                     "*b\nwait 20\nfileexist %0,\"box\"\nif %0 == 0 goto *b\n"
                     "mesbox \"箱の中\",\"確認\"\nfilecreate \"boxclosed\"\n"
                     "*h\nwait 20\nfileexist %0,\"stop\"\nif %0 == 0 goto *h\nend\n");
    Child game;
    game.pid = StartTracedGame(dir, x.name);
    ASSERT_GT(game.pid, 0);
    int gx = 0, gy = 0;
    Window win = ReadyWindow(x.dpy, dir, PictureW, PictureH + MenuBarH, &gx, &gy);
    ASSERT_TRUE(win) << "the game did not reach its loop";
    auto answer = [&](KeySym key) {
        Focus(x.dpy, win);
        PressKey(x.dpy, key);
    };
    // A panel over the black picture: much of the middle is light (the
    // pointer kept off it, which lights what it is over).
    const int aside_x = gx + 20, aside_y = gy + MenuBarH + 20;
    MoveTo(x.dpy, aside_x, aside_y);
    auto panel_shows = [&] {
        int light = 0;
        for (uint32_t c : Area(x.dpy, gx + PictureW / 2 - 50, gy + MenuBarH + PictureH / 2 - 20, 100, 40))
            light += Light(c);
        return light > 100 * 40 / 4;
    };

    // The volume dialog: three columns, labels and sliders each on one row.
    Touch(dir, "vol");
    std::vector<std::string> lines;
    ASSERT_TRUE(Within(SlowStartMs, [&] {
        std::string t;
        ReadGameFileBytes(dir, "gui.txt", &t);
        std::istringstream in(t);
        lines.clear();
        for (std::string l; std::getline(in, l);)
            if (l.rfind("slider ", 0) == 0) lines.push_back(l);
        return lines.size() >= 3;
    })) << "no volume dialog recorded";
    ASSERT_EQ(lines.size(), 3u);
    struct Column {
        std::string label;
        int label_x = -1, label_y = -1, x = -1, y = -1, w = -1, h = -1;
    } cols[3];
    for (int i = 0; i < 3; i++) {
        Column& c = cols[i];
        char label[64] = {};
        ASSERT_EQ(sscanf(lines[(size_t)i].c_str(), "slider %63[^:]: label %d,%d slider %d,%d %dx%d", label, &c.label_x,
                         &c.label_y, &c.x, &c.y, &c.w, &c.h),
                  7)
            << lines[(size_t)i];
        c.label = label;
    }
    EXPECT_EQ(cols[0].label, "ボイス");
    EXPECT_EQ(cols[1].label, "効果音");
    EXPECT_EQ(cols[2].label, "ＢＧＭ");
    for (int i = 1; i < 3; i++) {
        EXPECT_EQ(cols[i].label_y, cols[0].label_y) << cols[i].label;
        EXPECT_EQ(cols[i].y, cols[0].y) << cols[i].label;
        EXPECT_EQ(cols[i].h, cols[0].h) << cols[i].label;
        EXPECT_GE(cols[i].x, cols[i - 1].x + cols[i - 1].w) << cols[i].label;
    }
    ASSERT_TRUE(Within(SlowStartMs, panel_shows)) << "the dialog did not show";
    answer(XK_Escape);
    ASSERT_TRUE(Within(SlowStartMs, [&] { return Exists(dir, "volclosed"); })) << "Esc did not close the dialog";

    // The bar's last columns are bar, not a cut character.
    SleepMs(300);
    {
        enum { Edge = 3 };
        std::vector<uint32_t> edge = Area(x.dpy, gx + PictureW - Edge, gy, Edge, MenuBarH);
        int ink = 0;
        for (uint32_t c : edge) ink += !Light(c);
        EXPECT_EQ(ink, 0) << "the last entry runs past the window's right edge";
    }

    // The entry under the pointer is lit; while a box is open none is.
    auto lit = [&] {
        int n = 0;
        for (uint32_t c : Area(x.dpy, gx, gy, PictureW, MenuBarH)) n += Lit(c);
        return n;
    };
    // Over 終了: a little left of the bar's last ink.
    int last_ink = -1;
    {
        std::vector<uint32_t> bar = Area(x.dpy, gx, gy, PictureW, MenuBarH);
        for (int i = 0; i < PictureW; i++)
            for (int j = 0; j < MenuBarH; j++)
                if (!Light(bar[(size_t)j * PictureW + i])) last_ink = i;
    }
    ASSERT_GT(last_ink, PictureW / 2) << "no menu bar";
    const int entry_x = gx + last_ink - 4, entry_y = gy + MenuBarH / 2;
    struct Row {
        const char* what;
        bool by_close_box;  // else the script's mesbox
        KeySym key;         // the answer
        const char* closed;
    } rows[] = {
        {"a mesbox with the pointer on the entry", false, XK_Return, "boxclosed"},
        {"the close box's question with the pointer on the title bar", true, XK_Escape, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MoveTo(x.dpy, aside_x, aside_y);
        SleepMs(50);
        MoveTo(x.dpy, entry_x, entry_y);
        ASSERT_TRUE(Within(SlowStartMs, [&] { return lit() > 0; })) << "the entry under the pointer is not lit";
        if (r.by_close_box) {
            MoveTo(x.dpy, entry_x, entry_y - MenuBarH / 2 - 2);
            MoveTo(x.dpy, entry_x, gy - 8);
            SleepMs(100);
            AskToClose(x.dpy, win);
        } else {
            Touch(dir, "box");
        }
        ASSERT_TRUE(Within(SlowStartMs, panel_shows)) << "no box";
        SleepMs(300);
        EXPECT_EQ(lit(), 0) << "an entry is lit while the box is open";
        MoveTo(x.dpy, entry_x - 40, entry_y);
        SleepMs(50);
        MoveTo(x.dpy, entry_x, entry_y);
        SleepMs(300);
        EXPECT_EQ(lit(), 0) << "the pointer crossing the bar lit an entry while the box is open";
        MoveTo(x.dpy, aside_x, aside_y);
        answer(r.key);
        ASSERT_TRUE(Within(SlowStartMs, [&] { return !panel_shows() && (!r.closed || Exists(dir, r.closed)); }))
            << "the box did not close";
    }
    EXPECT_LT(game.Ended(300), 0) << "the close box's question ended the game on No";
    Touch(dir, "stop");
    EXPECT_EQ(game.Ended(SlowStartMs), 0);
}

// The rectangle of the light (GUI panel) pixels within a rectangle of the
// screen; empty (right < left) when there are none.
struct Rect {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Holds(int x, int y, int margin) const {
        return x >= left - margin && x <= right + margin && y >= top - margin && y <= bottom + margin;
    }
};
Rect LightArea(Display* dpy, int left, int top, int w, int h) {
    Rect r{left + w, top + h, -1, -1};
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), left, top, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!img) return Rect();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (Light((uint32_t)XGetPixel(img, x, y) & 0xFFFFFF)) {
                r.left = std::min(r.left, left + x), r.right = std::max(r.right, left + x);
                r.top = std::min(r.top, top + y), r.bottom = std::max(r.bottom, top + y);
            }
    XDestroyImage(img);
    return r;
}

// Minimised by the window manager, the game changes its picture; restored,
// the window shows the picture of now, never the one from before.
TEST(RealWindow, ARestoredWindowShowsThePictureOfNow) {
    Xvfb x;
    if (!x.dpy) GTEST_SKIP() << "no real-window test: " << x.why;
    Openbox wm(x.dpy, x.name);
    if (!wm.Up()) GTEST_SKIP() << "no window manager: " << wm.why;
    std::string dir = MakeGameFolder();
    WriteScript(dir, "*define\ndeletemenu\ngame\n*start\nbg \"#ff0000\",1\nfilecreate \"ready\"\n"
                     "*poll\nwait 20\nfileexist %0,\"go\"\nif %0 == 0 goto *poll\n"
                     "bg \"#00ff00\",1\nfilecreate \"changed\"\n*idle\nwait 1000\ngoto *idle\n");
    Child game;
    game.pid = StartWindowGame(dir, x.name);
    ASSERT_GT(game.pid, 0);
    int gx = 0, gy = 0;
    Window win = 0;
    auto middle = [&] { return Pixel(x.dpy, gx + PictureW / 2, gy + PictureH / 2); };
    ASSERT_TRUE(Within(SlowStartMs, [&] {
        return Exists(dir, "ready") && (win = WindowOfSize(x.dpy, PictureW, PictureH, &gx, &gy)) != 0 &&
               middle() == 0xFF0000;
    })) << "the red picture did not show";
    XIconifyWindow(x.dpy, win, DefaultScreen(x.dpy));
    XSync(x.dpy, False);
    ASSERT_TRUE(Within(SlowStartMs, [&] { return WindowOfSize(x.dpy, PictureW, PictureH) == 0; }))
        << "the window was not minimised";
    Touch(dir, "go");
    ASSERT_TRUE(Within(SlowStartMs, [&] { return Exists(dir, "changed"); })) << "the game did not go on";
    SleepMs(300);
    XMapRaised(x.dpy, win);
    XSync(x.dpy, False);
    bool stale = false;
    ASSERT_TRUE(Within(SlowStartMs, [&] {
        if (!WindowOfSize(x.dpy, PictureW, PictureH, &gx, &gy)) return false;
        uint32_t c = middle();
        stale = stale || c == 0xFF0000;
        return c == 0x00FF00;
    })) << "the restored window does not show the green picture";
    EXPECT_FALSE(stale) << "the restored window showed the picture from before it was minimised";
}

// A sprite taken off with csp, no print after it: the name dialog opens
// over the picture, the box that refuses half-width letters opens over the
// dialog, and the dialog, back once the box is answered, is cancelled with
// Esc (its default answers).  The dialog's area then shows the picture last
// shown (the sprite still there), not a composition: for a sprite shown
// with print, and for a sprite button hovered (its second cell shown) and
// chosen with a click or with Enter, the pointer resting on it.  The Enter
// that chose the button, still held as the dialog opens, is no press in
// the dialog, also where the GUI drew nothing since it went down (no menu
// bar, a box before having made the GUI ready).
TEST(RealWindow, ADialogUncoversThePictureLastShown) {
    // A blue band across the middle of the screen, under where the dialog
    // and the box come; as a button its hover cell is green.
    enum { BandW = 576, BandH = 40, BandX = 32, BandY = 200 };
    std::string bmp = "BM";
    const uint32_t row = (BandW * 3 + 3) & ~3u;
    Le(&bmp, 54 + row * BandH, 4), Le(&bmp, 0, 4), Le(&bmp, 54, 4), Le(&bmp, 40, 4), Le(&bmp, BandW, 4);
    Le(&bmp, BandH, 4), Le(&bmp, 1, 2), Le(&bmp, 24, 2);
    for (int i = 0; i < 6; i++) Le(&bmp, 0, 4);
    for (uint32_t i = 0; i < row * BandH; i++) bmp.push_back(i % 3 == 0 && i % row < BandW * 3 ? '\xff' : '\0');
    const std::string button = "*define\ndeletemenu\ngame\n*start\n";
    const std::string title = "bg \"#202020\",1\nlsp 1,\":c/2;>1152,40,#0000ff#00ff00\",32,200\nprint 1\n"
                              "btndef clear\nspbtn 1,1\nfilecreate \"ready\"\n"
                              "*wait\nbtnwait %0\nif %0 < 1 goto *wait\ncsp 1\n"
                              "input $0,\"name\",\"ななし\",10,1\ndelay 60000\nend\n";
    struct Row {
        const char* what;
        std::string script;
        bool box_first;  // a box answered before the title
        enum { NoButton, ByClick, ByEnter } choose;
        uint32_t shown;  // the band's colour last shown
    } rows[] = {
        {"csp after print", "*define\ndeletemenu\ngame\n*start\nbg \"#202020\",1\n"
                            "lsp 1,\":c;band.bmp\",32,200\nprint 1\ncsp 1\ninput $0,\"name\",\"x\",10,1\n"
                            "delay 60000\nend\n",
         false, Row::NoButton, 0x0000FF},
        {"a hovered button clicked", button + title, false, Row::ByClick, 0x00FF00},
        {"a hovered button chosen with Enter", button + "mesbox \"始め\",\"確認\"\n" + title, true, Row::ByEnter,
         0x00FF00},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Xvfb x;
        if (!x.dpy) GTEST_SKIP() << "no real-window test: " << x.why;
        Openbox wm(x.dpy, x.name);
        if (!wm.Up()) GTEST_SKIP() << "no window manager: " << wm.why;
        std::string dir = MakeGameFolder();
        WriteGameFile(dir, "band.bmp", bmp);
        WriteScript(dir, r.script);
        Child game;
        game.pid = StartWindowGame(dir, x.name);
        ASSERT_GT(game.pid, 0);
        int gx = 0, gy = 0;
        Window win = 0;
        Rect dialog, box;
        auto light_area = [&] {
            if (!(win = WindowOfSize(x.dpy, PictureW, PictureH, &gx, &gy))) return Rect();
            return LightArea(x.dpy, gx, gy, PictureW, PictureH);
        };
        auto answer = [&](KeySym key, int hold_ms) {
            Focus(x.dpy, win);
            PressKey(x.dpy, key, hold_ms);
        };
        if (r.box_first) {
            ASSERT_TRUE(Within(SlowStartMs, [&] {
                Rect a = light_area();
                return a.right > a.left;
            })) << "no first box appeared";
            answer(XK_Return, 30);
        }
        // The pointer rests on the band, left of where the dialog comes.
        const int rest_x = BandX + 8, rest_y = BandY + 30;
        if (r.choose != Row::NoButton) {
            ASSERT_TRUE(Within(SlowStartMs, [&] {
                Rect a = light_area();
                return win && Exists(dir, "ready") && a.right < a.left;
            })) << "the title did not show";
            MoveTo(x.dpy, gx + rest_x + 2, gy + rest_y);
            MoveTo(x.dpy, gx + rest_x, gy + rest_y);
            ASSERT_TRUE(Within(SlowStartMs, [&] { return Pixel(x.dpy, gx + rest_x, gy + BandY + 12) == r.shown; }))
                << "the button's hover cell did not show";
            if (r.choose == Row::ByEnter) answer(XK_Return, 400);  // held as the dialog opens, let go before it repeats
            else Click(x.dpy, gx + rest_x, gy + rest_y);
        }
        ASSERT_TRUE(Within(SlowStartMs, [&] {
            dialog = light_area();
            return dialog.right > dialog.left;
        })) << "no dialog appeared";
        SleepMs(300);  // the dialog settled at its place
        dialog = LightArea(x.dpy, gx, gy, PictureW, PictureH);
        auto shown = [&](int sx, int sy) { return Pixel(x.dpy, sx, sy) == r.shown; };
        ASSERT_TRUE(shown(gx + BandX + 8, gy + BandY + 12)) << "the sprite is not shown left of the dialog";
        answer(XK_a, 30);
        for (KeySym k : {XK_b, XK_c, XK_Return}) PressKey(x.dpy, k);
        ASSERT_TRUE(Within(SlowStartMs, [&] {
            box = LightArea(x.dpy, gx, gy, PictureW, PictureH);
            return box.right > box.left && (box.left > dialog.left + 8 || box.right < dialog.right - 8);
        })) << "no smaller box came over the dialog";
        SleepMs(300);
        answer(XK_Return, 30);
        ASSERT_TRUE(Within(SlowStartMs, [&] {
            Rect a = LightArea(x.dpy, gx, gy, PictureW, PictureH);
            return a.left == dialog.left && a.right == dialog.right;
        })) << "the dialog did not come back";
        SleepMs(200);
        PressKey(x.dpy, XK_Escape);
        ASSERT_TRUE(Within(SlowStartMs, [&] {
            Rect a = LightArea(x.dpy, gx, gy, PictureW, PictureH);
            return a.right < a.left;
        })) << "the dialog stayed";
        SleepMs(300);
        // The band's row inside the dialog's area.
        int uncovered = 0, wrong = 0;
        for (int sx = dialog.left; sx <= dialog.right; sx += 2) {
            int sy = gy + BandY + 12;
            if (sy < dialog.top || sy > dialog.bottom || sx < gx + BandX + 2 || sx > gx + BandX + BandW - 3) continue;
            uncovered++;
            if (!shown(sx, sy)) wrong++;
        }
        EXPECT_GT(uncovered, 10) << "the dialog covered none of the sprite";
        EXPECT_EQ(wrong, 0) << wrong << " of " << uncovered << " uncovered pixels of the sprite lost it";
    }
}

// How many lines of the GUI's trace in the game's folder begin with `what`.
int Traced(const std::string& dir, const std::string& what) {
    std::string t;
    ReadGameFileBytes(dir, "gui.txt", &t);
    int n = 0;
    for (size_t at = t.find(what); at != std::string::npos; at = t.find(what, at + 1)) n += at == 0 || t[at - 1] == '\n';
    return n;
}

// Nine entries of a script's own bar, too wide together for a 640-pixel
// window: the bar takes a second row, the window is taller by it and the
// red picture stands whole below; a click on the picture's
// last rows reaches the game's button there; the last entry, 終了する, is
// chosen with a click on the second row and from the keyboard (Alt, Left,
// Enter), each time asking the quit question.  Two entries killed, the bar
// fits one row and the window is as tall as the picture and one row.
TEST(RealWindow, AMenuBarTooWideTakesASecondRow) {
    const std::string bar =
        "resetmenu\ninsertmenu \"終了する\",end\ninsertmenu \"サウンドオフ\",waveoff\n"
        "insertmenu \"サウンドオン\",waveon\ninsertmenu \"音量設定\",dwavevolume\ninsertmenu \"スキップ\",skip\n"
        "insertmenu \"オートモード\",auto\ninsertmenu \"フルスクリーン\",full\n"
        "insertmenu \"ウィンドウモード\",window\ninsertmenu \"バージョン情報\",version\n";
    const std::string story = "game\n*start\nbg \"#ff0000\",1\nbtndef \"\"\nbtn 1,600,440,40,40,0,0\n"
                              "filecreate \"ready\"\n*w\nbtnwait %0\nif %0 != 1 goto *w\nfilecreate \"hit\"\n"
                              "*idle\nwait 100\ngoto *idle\n";
    struct Row {
        const char* what;
        const char* kills;
        int rows;
    } rows[] = {
        {"nine entries", "", 2},
        {"two of them killed", "killmenu 1\nkillmenu 1\n", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Xvfb x;
        if (!x.dpy) GTEST_SKIP() << "no real-window test: " << x.why;
        std::string dir = MakeGameFolder();
        WriteScript(dir, "*define\n" + bar + r.kills + story);
        Child game;
        game.pid = StartTracedGame(dir, x.name);
        ASSERT_GT(game.pid, 0);
        const int barH = r.rows * MenuBarH;
        int gx = 0, gy = 0;
        Window win = ReadyWindow(x.dpy, dir, PictureW, PictureH + barH, &gx, &gy);
        ASSERT_TRUE(win) << "no window of the picture's size and " << r.rows << " rows of menu bar";
        SleepMs(300);
        // Each row of the bar has its entries' ink; the picture's first and
        // last rows are red from edge to edge.
        int last_ink = -1;
        for (int row = 0; row < r.rows; row++) {
            std::vector<uint32_t> band = Area(x.dpy, gx, gy + row * MenuBarH, PictureW, MenuBarH);
            int ink = 0;
            for (int i = 0; i < PictureW; i++)
                for (int j = 0; j < MenuBarH; j++)
                    if (!Light(band[(size_t)j * PictureW + i])) ink++, last_ink = i;
            EXPECT_GT(ink, 100) << "row " << row << " of the bar shows no entries";
            EXPECT_LT(last_ink, PictureW - 3) << "row " << row << " runs past the window's edge";
        }
        for (int y : {gy + barH, gy + barH + PictureH - 1}) {
            int red = 0;
            for (uint32_t c : Area(x.dpy, gx, y, PictureW, 1)) red += c == 0xFF0000;
            EXPECT_EQ(red, PictureW) << "the picture's row at " << y - gy - barH;
        }
        Click(x.dpy, gx + PictureW - 10, gy + barH + PictureH - 10);
        EXPECT_TRUE(Within(SlowStartMs, [&] { return Exists(dir, "hit"); })) << "the button at the bottom was missed";
        if (r.rows == 1) continue;

        // 終了する ends the second row: a little left of its last ink.
        const char* quit = "box 終了確認: 終了しますか？";
        Click(x.dpy, gx + last_ink - 4, gy + MenuBarH + MenuBarH / 2);
        ASSERT_TRUE(Within(SlowStartMs, [&] { return Traced(dir, quit) == 1; })) << "the click chose nothing";
        Focus(x.dpy, win);
        PressKey(x.dpy, XK_Escape);
        SleepMs(300);
        EXPECT_LT(game.Ended(0), 0) << "No ended the game";
        MoveTo(x.dpy, gx + PictureW / 2, gy + barH + PictureH / 2);
        Focus(x.dpy, win);
        for (KeySym k : {XK_Alt_L, XK_Left, XK_Return}) PressKey(x.dpy, k);
        ASSERT_TRUE(Within(SlowStartMs, [&] { return Traced(dir, quit) == 2; })) << "Alt, Left and Enter chose nothing";
        PressKey(x.dpy, XK_Return);
        EXPECT_EQ(game.Ended(SlowStartMs), 0);
    }
}

// The light pixels of a box on the black picture: its rectangle, and the
// pixels of the screen it covers.
struct Shot {
    Rect box;
    std::vector<uint32_t> px;  // the box's rectangle, row by row
    int w = 0, h = 0;
    uint32_t At(int x, int y) const { return px[(size_t)(y - box.top) * w + (x - box.left)]; }
};
Shot ShootBox(Display* dpy, int gx, int gy, int w, int h) {
    Shot s;
    s.box = LightArea(dpy, gx, gy, w, h);
    if (s.box.right < s.box.left) return s;
    s.w = s.box.right - s.box.left + 1, s.h = s.box.bottom - s.box.top + 1;
    s.px = Area(dpy, s.box.left, s.box.top, s.w, s.h);
    return s;
}

bool Near(uint32_t c, uint32_t want, int by) {
    for (int shift : {0, 8, 16})
        if (abs((int)((c >> shift) & 255) - (int)((want >> shift) & 255)) > by) return false;
    return true;
}

// A grey of a rule: the channels alike, darker than the panel.
bool Rule(uint32_t c) {
    int r = (int)(c >> 16), g = (int)((c >> 8) & 255), b = (int)(c & 255);
    return abs(r - g) < 8 && abs(g - b) < 8 && r > 0x70 && r < 0xC0;
}

// The boxes the engine shows with an icon, each over a black picture: the
// version box (information), the reset and close questions and the name
// dialog's refusal (error).  Each shows the disc of its icon's colour with
// the mark of its kind in white, and its rule is one whole row across the
// box with no grey in the rows beside it.  The window carries the program's
// icon (its picture read back from the X server).
TEST(RealWindow, BoxesShowTheirIconsAndAWholeRule) {
    Xvfb x;
    if (!x.dpy) GTEST_SKIP() << "no real-window test: " << x.why;
    std::string dir = MakeGameFolder();
    WriteScript(dir, "*define\nresetmenu\ninsertmenu \"R\",reset\ninsertmenu \"V\",version\ngame\n*start\n"
                     "filecreate \"ready\"\n*p\nwait 20\nfileexist %0,\"go\"\nif %0 == 0 goto *p\n"
                     "input $0,\"名前\",\"\",10,1\nend\n");
    Child game;
    game.pid = StartTracedGame(dir, x.name);
    ASSERT_GT(game.pid, 0);
    int gx = 0, gy = 0;
    Window win = ReadyWindow(x.dpy, dir, PictureW, PictureH + MenuBarH, &gx, &gy);
    ASSERT_TRUE(win) << "the game did not reach its loop";

    // The window's icon: square, transparent at its corners, opaque within,
    // of more than one colour.
    {
        Atom type;
        int format;
        unsigned long n = 0, after;
        unsigned char* data = nullptr;
        ASSERT_EQ(XGetWindowProperty(x.dpy, win, XInternAtom(x.dpy, "_NET_WM_ICON", False), 0, 1 << 16, False,
                                     XA_CARDINAL, &type, &format, &n, &after, &data),
                  Success);
        ASSERT_TRUE(data && format == 32 && n > 2) << "no icon on the window";
        const unsigned long* v = (const unsigned long*)data;
        unsigned long w = v[0], h = v[1];
        EXPECT_EQ(w, h);
        EXPECT_GE(w, 32u);
        ASSERT_EQ(n, 2 + w * h);
        auto at = [&](unsigned long i, unsigned long j) { return (uint32_t)v[2 + j * w + i]; };
        EXPECT_EQ(at(0, 0) >> 24, 0u);
        EXPECT_EQ(at(w - 1, h - 1) >> 24, 0u);
        EXPECT_EQ(at(w / 2, h / 2) >> 24, 255u);
        std::vector<uint32_t> colours;
        for (unsigned long i = 0; i < w * h; i++)
            if ((uint32_t)v[2 + i] >> 24 == 255 &&
                std::find(colours.begin(), colours.end(), (uint32_t)v[2 + i]) == colours.end())
                colours.push_back((uint32_t)v[2 + i]);
        EXPECT_GE(colours.size(), 2u);
        XFree(data);
    }

    const uint32_t red = 0xCC2424, blue = 0x2060C8;
    struct Row {
        const char* what;
        std::function<void()> open;
        const char* traced;
        uint32_t disc;
        int mark_min_w, mark_max_w;  // the white mark's width
        KeySym answer;
    } rows[] = {
        {"the version box", [&] { Click(x.dpy, gx + 12, gy + MenuBarH / 2); }, "box バージョン情報", blue, 2, 6,
         XK_Return},
        {"the reset question", [&] { Click(x.dpy, gx + 28, gy + MenuBarH / 2); }, "box リセット確認", blue, 8, 14,
         XK_Escape},
        {"the close question", [&] { AskToClose(x.dpy, win); }, "box 終了確認", blue, 8, 14, XK_Escape},
        {"the name dialog's refusal",
         [&] {
             Touch(dir, "go");
             ASSERT_TRUE(Within(SlowStartMs, [&] { return ShootBox(x.dpy, gx, gy + MenuBarH, PictureW, PictureH).w > 0; }));
             SleepMs(300);
             Focus(x.dpy, win);
             PressKey(x.dpy, XK_a);
             PressKey(x.dpy, XK_Return);
         },
         "box 文字列入力", red, 10, 18, XK_Return},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MoveTo(x.dpy, gx + 20, gy + MenuBarH + 20);
        r.open();
        ASSERT_TRUE(Within(SlowStartMs, [&] { return Traced(dir, r.traced) == 1; })) << "no box";
        SleepMs(300);
        Shot s = ShootBox(x.dpy, gx, gy + MenuBarH, PictureW, PictureH);
        ASSERT_GT(s.w, 0);
        // The disc: its pixels' bounding box, about 30 pixels square.
        Rect disc{s.box.right, s.box.bottom, -1, -1};
        int count = 0;
        for (int y = s.box.top; y <= s.box.bottom; y++)
            for (int sx = s.box.left; sx <= s.box.right; sx++)
                if (Near(s.At(sx, y), r.disc, 24)) {
                    count++;
                    disc.left = std::min(disc.left, sx), disc.right = std::max(disc.right, sx);
                    disc.top = std::min(disc.top, y), disc.bottom = std::max(disc.bottom, y);
                }
        ASSERT_GT(count, 300) << "no disc of the icon's colour";
        EXPECT_NEAR(disc.right - disc.left, 29, 3);
        EXPECT_NEAR(disc.bottom - disc.top, 29, 3);
        // The white mark within 12 pixels of its middle.
        int cx = (disc.left + disc.right) / 2, cy = (disc.top + disc.bottom) / 2;
        Rect mark{cx + 12, cy + 12, -1, -1};
        for (int y = cy - 12; y <= cy + 12; y++)
            for (int sx = cx - 12; sx <= cx + 12; sx++)
                if ((sx - cx) * (sx - cx) + (y - cy) * (y - cy) <= 144 && Near(s.At(sx, y), 0xFFFFFF, 0x30)) {
                    mark.left = std::min(mark.left, sx), mark.right = std::max(mark.right, sx);
                    mark.top = std::min(mark.top, y), mark.bottom = std::max(mark.bottom, y);
                }
        ASSERT_GE(mark.right, mark.left) << "no white mark on the disc";
        EXPECT_GE(mark.right - mark.left + 1, r.mark_min_w);
        EXPECT_LE(mark.right - mark.left + 1, r.mark_max_w);
        EXPECT_GE(mark.bottom - mark.top + 1, 12);
        // The rule: one row grey across the box (a few pixels in from its
        // sides), the rows beside it without grey.
        auto greys = [&](int y) {
            int n = 0;
            for (int sx = s.box.left + 8; sx <= s.box.right - 8; sx++) n += Rule(s.At(sx, y));
            return n;
        };
        const int span = s.w - 16;
        int rule = -1, rules = 0;
        // (Not the box's frame, its first and last rows.)
        for (int y = s.box.top + 4; y <= s.box.bottom - 4; y++)
            if (greys(y) == span) rule = y, rules++;
        ASSERT_EQ(rules, 1) << "no rule across the box";
        EXPECT_EQ(greys(rule - 1), 0);
        EXPECT_EQ(greys(rule + 1), 0) << "a second row of the rule";
        Focus(x.dpy, win);
        PressKey(x.dpy, r.answer);
        ASSERT_TRUE(Within(SlowStartMs, [&] { return !Near(Pixel(x.dpy, cx, cy), r.disc, 24); })) << "the box stayed";
    }
}

// Each dialog and box opens in the middle of the window, at its own size,
// whatever was open before: the volume dialog, then the name dialog (which
// stood where the volume dialog had), its refusal over it and the name
// dialog again.
// In the name dialog's field the caret, after "abc", is one column with the
// background's columns on either side of it.
TEST(RealWindow, EachDialogOpensInItsOwnPlaceAndTheCaretStandsClear) {
    Xvfb x;
    if (!x.dpy) GTEST_SKIP() << "no real-window test: " << x.why;
    std::string dir = MakeGameFolder();
    WriteScript(dir, "*define\ndeletemenu\ngame\n*start\nmenu_dwavvol\ninput $0,\"お名前を入れてください\",\"\",10,1\nend\n");
    Child game;
    game.pid = StartTracedGame(dir, x.name);
    ASSERT_GT(game.pid, 0);
    int gx = 0, gy = 0;
    Window win = 0;
    ASSERT_TRUE(Within(SlowStartMs, [&] { return (win = WindowOfSize(x.dpy, PictureW, PictureH, &gx, &gy)) != 0; }));
    MoveTo(x.dpy, gx + 8, gy + 8);
    auto panel = [&] { return LightArea(x.dpy, gx, gy, PictureW, PictureH); };
    // The panel now open is wider or narrower than `w`; then settled, its
    // middle at the window's.
    auto centred = [&](const char* what, bool wider, int w) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Within(SlowStartMs, [&] {
            Rect r = panel();
            return r.right > r.left && (r.right - r.left > w) == wider;
        })) << "it did not open";
        SleepMs(300);
        Rect r = panel();
        EXPECT_NEAR((r.left + r.right + 1) / 2 - gx, PictureW / 2, 2);
        EXPECT_NEAR((r.top + r.bottom + 1) / 2 - gy, PictureH / 2, 2);
    };
    centred("the volume dialog", false, 300);
    Focus(x.dpy, win);
    PressKey(x.dpy, XK_Escape);
    centred("the name dialog after the volume dialog", true, 300);
    Focus(x.dpy, win);
    for (KeySym k : {XK_a, XK_b, XK_c}) PressKey(x.dpy, k);
    SleepMs(300);
    {
        // The field: the pure white of the dialog; the caret, the
        // rightmost column in it with ink on eight rows.
        Rect d = LightArea(x.dpy, gx, gy, PictureW, PictureH);
        Shot s = ShootBox(x.dpy, gx, gy, PictureW, PictureH);
        ASSERT_GT(s.w, 0);
        Rect field{d.right, d.bottom, -1, -1};
        for (int y = d.top; y <= d.bottom; y++)
            for (int sx = d.left; sx <= d.right; sx++)
                if (s.At(sx, y) == 0xFFFFFF) {
                    field.left = std::min(field.left, sx), field.right = std::max(field.right, sx);
                    field.top = std::min(field.top, y), field.bottom = std::max(field.bottom, y);
                }
        ASSERT_GT(field.right - field.left, 100) << "no field";
        auto ink = [&](int sx, int y) { return !Near(s.At(sx, y), 0xFFFFFF, 0x20); };
        int caret = -1, top = -1, bottom = -1;
        for (int sx = field.left + 1; sx < field.right; sx++) {
            int n = 0, t = -1, b = -1;
            for (int y = field.top; y <= field.bottom; y++)
                if (ink(sx, y)) n++, b = y, t = t < 0 ? y : t;
            if (n >= 8) caret = sx, top = t, bottom = b;
        }
        ASSERT_GT(caret, field.left + 18) << "no caret after the text";
        for (int y = top; y <= bottom; y++) {
            EXPECT_FALSE(ink(caret - 1, y)) << "the caret touches the letter before it, row " << y - top;
            EXPECT_FALSE(ink(caret + 1, y)) << "the caret is wider than a column, row " << y - top;
        }
    }
    // Half-width letters are refused: the box in the middle over the
    // dialog, which stays under it shaded (no longer light, not the black
    // picture either); then the dialog there again with what was typed.
    Rect dialog = panel();
    PressKey(x.dpy, XK_Return);
    ASSERT_TRUE(Within(SlowStartMs, [&] { return Traced(dir, "box 文字列入力") == 1; }));
    centred("the refusal", false, 300);
    Rect box = panel();
    int my = (dialog.top + dialog.bottom) / 2;
    ASSERT_LT(dialog.left + 4, box.left);
    uint32_t under = Pixel(x.dpy, dialog.left + 4, my);
    EXPECT_FALSE(Light(under)) << std::hex << under;
    EXPECT_GT(under & 0xFF, 0x40u) << "the dialog left while its refusal shows: " << std::hex << under;
    PressKey(x.dpy, XK_Return);
    centred("the name dialog after the refusal", true, 300);
    Rect again = panel();
    EXPECT_EQ(again.left, dialog.left);
    EXPECT_EQ(again.top, dialog.top);
    EXPECT_EQ(again.right, dialog.right);
    EXPECT_EQ(again.bottom, dialog.bottom);
}

}  // namespace
