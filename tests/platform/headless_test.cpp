// The headless backend: virtual clock, events file, message boxes, input
// state, frame output and the exit path.
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "plat_test.h"

namespace {

// Drains the queue by calling PlatGetMessage until it reports nothing. The final empty poll costs
// 1 ms of virtual time, so every call moves the clock forward by at least 1 ms, and the event
// tests below count on that.
std::vector<PlatMsg> TakeAll() {
    std::vector<PlatMsg> out;
    PlatMsg m;
    while (PlatGetMessage(&m)) out.push_back(m);
    return out;
}

// Writes the events text into the scratch folder and returns its full path, ready to be set as
// opt.events_file.
std::string EventsFile(const ScratchDir& dir, const std::string& text) {
    dir.Write("events.txt", text);
    return dir / "events.txt";
}

}  // namespace

// FreshPlatform starts the virtual clock at 10000 ticks, while HeadlessElapsed counts from that
// start. Time only moves through sleeps, empty polls and back-to-back presents.
TEST(Clock, VirtualTimeMovesOnlyWhenAsked) {
    FreshPlatform();
    EXPECT_EQ(PlatTicks(), 10000u);
    EXPECT_EQ(PlatTicks(), 10000u);
    PlatSleep(250);
    EXPECT_EQ(PlatTicks(), 10250u);
    PlatMsg m;
    EXPECT_FALSE(PlatGetMessage(&m));  // an empty poll is 1 ms
    EXPECT_EQ(PlatTicks(), 10251u);
    EXPECT_EQ(HeadlessElapsed(), 251u);
    PlatPostMessage(WM_USER, 0, 0);
    EXPECT_TRUE(PlatGetMessage(&m));  // a message costs nothing
    EXPECT_EQ(PlatTicks(), 10251u);
    // A busy wait on the clock through the pump ends.
    uint32_t until = PlatTicks() + 100;
    int polls = 0;
    // The signed difference keeps the comparison correct if the 32-bit tick count wraps. For
    // example, at 10251 with until 10351 it is -100, so the loop runs, and it stops as soon as it
    // reaches 0.
    while ((int32_t)(PlatTicks() - until) < 0) {
        PumpMessage();
        polls++;
    }
    // Each pump finds an empty queue and costs 1 ms, so a 100 ms wait takes exactly 100 polls
    // rather than spinning forever.
    EXPECT_EQ(polls, 100);
    // Another thread's sleep does not move the clock.
    uint32_t before = PlatTicks();
    // The join makes sure the other thread's sleep has finished before the clock is read again.
    std::thread([] { PlatSleep(2); }).join();
    EXPECT_EQ(PlatTicks(), before);
    // PlatInit starts the clock again.
    FreshPlatform();
    EXPECT_EQ(PlatTicks(), 10000u);
}

// A frame shown in the virtual millisecond of the frame before takes a
// millisecond, so that a loop that only draws sees the clock move; one
// after time has passed costs nothing.
TEST(Clock, FramesShownBackToBackTakeAMillisecondEach) {
    FreshPlatform();
    const int w = 8, h = 4;
    // (w * 3 + 3) & ~3 rounds each 24-bit row up to a multiple of 4 bytes. Here 8 pixels give 24
    // bytes, already aligned, so the buffer is 96 bytes.
    std::vector<uint8_t> bits((size_t)((w * 3 + 3) & ~3) * h, 0x40);
    uint32_t t0 = PlatTicks();
    PlatPresent(bits.data(), w, h);
    EXPECT_EQ(PlatTicks() - t0, 0u);
    PlatPresent(bits.data(), w, h);
    EXPECT_EQ(PlatTicks() - t0, 1u);
    // The second present moved the clock to t0 + 1, and this rect is shown in that same
    // millisecond, so it costs one more.
    PlatPresentRect(bits.data(), w, h, 1, 1, 2, 2);
    EXPECT_EQ(PlatTicks() - t0, 2u);
    PlatSleep(5);
    PlatPresentRect(bits.data(), w, h, 1, 1, 2, 2);
    EXPECT_EQ(PlatTicks() - t0, 7u);
    // Rect presents are counted together with full ones.
    EXPECT_EQ(HeadlessWindow().presents, 4);
}

TEST(Clock, MaxMsEndsTheRunWith124) {
    PlatOptions opt;
    opt.max_ms = 500;
    FreshPlatform(opt);
    // Captureless lambdas cannot reach a local variable, so the tally is static and reset at the
    // start of each run.
    static int order;
    order = 0;
    PlatAtExit([] { order = order * 10 + 1; });
    // On exit the handlers run last-registered first: 0 * 10 + 2 = 2, then 2 * 10 + 1 = 21.
    PlatAtExit([] { order = order * 10 + 2; });
    PlatSleep(500);  // not past it yet
    try {
        PlatSleep(1);
        FAIL() << "no exit";
    } catch (TestExit& e) {
        EXPECT_EQ(e.code, 124);
    }
    EXPECT_EQ(order, 21);  // reverse order, each once
    // Nothing here catches a TestExit, so the test would fail if the time limit fired a second
    // time.
    PlatSleep(1000);       // only once
}

// Every good line has a leading time in milliseconds. Whitespace and tabs around the fields are
// allowed, and event and key names ignore case. Letters map to their upper-case key code, digits
// to themselves, and names such as enter map to VK codes. Coordinates cover the full 16-bit signed
// range, and the wheel count goes in n.
TEST(Events, ParserTable) {
    struct Good {
        const char* line;
        HeadlessEventKind kind;
        uint64_t time;
        int x, y, n;
    } good[] = {
        {"0 click 10 20", EvClick, 0, 10, 20, 0},
        {"  1500\trclick 0 -3  ", EvRClick, 1500, 0, -3, 0},
        {"7 mclick 32767 -32768", EvMClick, 7, 32767, -32768, 0},
        {"9 wheel -3", EvWheel, 9, 0, 0, -3},
        {"9 WHEEL 2", EvWheel, 9, 0, 0, 2},
        {"1 key a", EvKey, 1, 0, 0, 'A'},
        {"1 key Z", EvKey, 1, 0, 0, 'Z'},
        {"1 key 5", EvKey, 1, 0, 0, '5'},
        {"1 key enter", EvKey, 1, 0, 0, VK_RETURN},
        {"1 key Escape", EvKey, 1, 0, 0, VK_ESCAPE},
        {"1 key pagedown", EvKey, 1, 0, 0, VK_NEXT},
        {"1 key f12", EvKey, 1, 0, 0, VK_F12},
        {"1 keydown ctrl", EvKeyDown, 1, 0, 0, VK_CONTROL},
        {"1 keyup alt", EvKeyUp, 1, 0, 0, VK_MENU},
        {"2 close", EvClose, 2, 0, 0, 0},
        {"4 minimize", EvMinimize, 4, 0, 0, 0},
        {"5 Restore", EvRestore, 5, 0, 0, 0},
        {"3 answer yes", EvAnswer, 3, 0, 0, IDYES},
        {"3 answer No", EvAnswer, 3, 0, 0, IDNO},
        {"3 answer ok", EvAnswer, 3, 0, 0, IDOK},
        {"3 answer cancel", EvAnswer, 3, 0, 0, IDCANCEL},
    };
    for (const Good& g : good) {
        HeadlessEvent ev;
        std::string err;
        ASSERT_EQ(HeadlessParseEventLine(g.line, &ev, &err), 1) << g.line << ": " << err;
        EXPECT_EQ(ev.kind, g.kind) << g.line;
        EXPECT_EQ(ev.time, g.time) << g.line;
        EXPECT_EQ(ev.x, g.x) << g.line;
        EXPECT_EQ(ev.y, g.y) << g.line;
        EXPECT_EQ(ev.n, g.n) << g.line;
    }
    // Blank lines and whole-line comments return 0 with no event. A null error pointer is
    // accepted.
    const char* empty[] = {"", "   ", "# 10 click 1 2", "\t# x"};
    for (const char* line : empty) {
        HeadlessEvent ev;
        EXPECT_EQ(HeadlessParseEventLine(line, &ev, nullptr), 0) << line;
    }
    // Each bad line returns -1, and its message must contain the given text. Coordinates outside
    // 16 bits, a zero wheel notch, a time too large to fit, and a '#' after other fields are all
    // rejected.
    struct Bad {
        const char* line;
        const char* says;
    } bad[] = {
        {"click 1 2", "time"},
        {"-5 click 1 2", "time"},
        {"1.5 click 1 2", "time"},
        {"10", "missing"},
        {"10 tap 1 2", "unknown event 'tap'"},
        {"10 click 1", "2 arguments"},
        {"10 click 1 2 3", "2 arguments"},
        {"10 click a b", "coordinates"},
        {"10 move 40000 0", "coordinates"},
        {"10 wheel 0", "notch"},
        {"10 wheel", "1 argument"},
        {"10 wheel x", "notch"},
        {"10 key", "1 argument"},
        {"10 key enterr", "unknown key name 'enterr'"},
        {"10 key ab", "unknown key name"},
        {"10 key !", "unknown key name"},
        {"10 close now", "0 arguments"},
        {"10 minimize 1", "0 arguments"},
        {"9 move 5 6 # comments are whole lines", "2 arguments"},
        {"10 answer maybe", "yes, no, ok or cancel"},
        {"99999999999999999999 close", "time"},
    };
    for (const Bad& b : bad) {
        HeadlessEvent ev;
        std::string err;
        EXPECT_EQ(HeadlessParseEventLine(b.line, &ev, &err), -1) << b.line;
        EXPECT_NE(err.find(b.says), std::string::npos) << b.line << ": " << err;
    }
    std::vector<HeadlessEvent> evs;
    std::string err;
    // Line numbers count from 1 and include comment and blank lines, with CRLF endings accepted,
    // so "20 jump" is reported as ev.txt:4.
    EXPECT_FALSE(HeadlessParseEvents("# start\r\n10 click 1 2\r\n\n20 jump\n", "ev.txt", &evs, &err));
    EXPECT_EQ(err.substr(0, 9), "ev.txt:4:");
    EXPECT_TRUE(HeadlessParseEvents("10 click 1 2\r\n20 close", "ev.txt", &evs, &err));
    EXPECT_EQ(evs.size(), 2u);
}

// A bad or missing events file makes PlatInit print the problem on stderr and exit with status 2.
// ThrowingExit turns that exit into a TestExit that can be caught here.
TEST(Events, BadFileEndsWithStatus2) {
    ScratchDir dir;
    PlatOptions opt;
    opt.headless = true;
    opt.events_file = EventsFile(dir, "10 click 1 2\n20 clack\n");
    PlatSetExitHook(ThrowingExit);
    // The platform is reset by hand instead of through FreshPlatform, so that PlatInit is the call
    // that fails.
    PlatResetForTests();
    testing::internal::CaptureStderr();
    int code = 0;
    try {
        PlatInit(opt);
    } catch (TestExit& e) {
        code = e.code;
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find(opt.events_file + ":2: unknown event 'clack'"), std::string::npos) << err;
    opt.events_file = dir / "none.txt";
    code = 0;
    testing::internal::CaptureStderr();
    try {
        PlatInit(opt);
    } catch (TestExit& e) {
        code = e.code;
    }
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("none.txt"), std::string::npos);
}

TEST(Events, InjectedWhenTheClockGetsThere) {
    ScratchDir dir;
    PlatOptions opt;
    // Events are sorted by time after reading, so the move at 50 comes first.
    opt.events_file = EventsFile(dir,
                                 "# a small session\n"
                                 "100 click 10 20\n"
                                 "50 move 3 4\n"  // out of order: sorted
                                 "200 rclick 1 2\n"
                                 "200 mclick 5 6\n"
                                 "300 wheel -2\n"
                                 "400 key enter\n"
                                 "500 close\n");
    FreshPlatform(opt);
    PlatSleep(49);
    // Clock trace: 49, then this poll reaches 50. After that, 51 → sleep → 101 (click at 100),
    // then 102 → 202 (both clicks at 200), 203 → 303 (wheel), 304 → 404 (key), and 405 → 505
    // (close).
    EXPECT_TRUE(TakeAll().empty());  // this poll reaches 50 ms but takes none
    std::vector<PlatMsg> got = TakeAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[0].lparam, MakePointParam(3, 4));
    PlatSleep(50);
    got = TakeAll();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
    // One click becomes a down message and an up message at the same point.
    EXPECT_EQ(got[0].wparam, (uintptr_t)MK_LBUTTON);
    EXPECT_EQ(got[1].message, WM_LBUTTONUP);
    EXPECT_EQ(PointParamX(got[1].lparam), 10);
    EXPECT_EQ(PointParamY(got[1].lparam), 20);
    PlatSleep(100);
    got = TakeAll();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].message, WM_RBUTTONDOWN);
    EXPECT_EQ(got[1].message, WM_RBUTTONUP);
    EXPECT_EQ(got[2].message, WM_MBUTTONDOWN);
    EXPECT_EQ(got[3].message, WM_MBUTTONUP);
    PlatSleep(100);
    got = TakeAll();
    ASSERT_EQ(got.size(), 2u);  // one message a notch
    for (const PlatMsg& m : got) {
        EXPECT_EQ(m.message, WM_MOUSEWHEEL);
        // The high word of wparam holds the signed delta: -120 for each of the two downward
        // notches. The point comes from the last pointer position, the mclick at 5, 6.
        EXPECT_EQ((int16_t)(m.wparam >> 16), -120);
        EXPECT_EQ(m.lparam, MakePointParam(5, 6));  // where the pointer is
    }
    PlatSleep(100);
    got = TakeAll();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].wparam, (uintptr_t)VK_RETURN);
    EXPECT_EQ(got[1].message, WM_KEYUP);
    PlatSleep(100);
    got = TakeAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_CLOSE);
}

// Key and button state change when a message is taken from the queue, not when its event is
// queued. Taking a message by peek-remove or remove-all counts as well.
TEST(Events, KeyAndButtonStateFollowTheTakenMessages) {
    FreshPlatform();
    HeadlessEvent ev;
    ASSERT_EQ(HeadlessParseEventLine("0 click 30 40", &ev, nullptr), 1);
    HeadlessAddEvent(ev);
    ASSERT_EQ(HeadlessParseEventLine("0 keydown ctrl", &ev, nullptr), 1);
    HeadlessAddEvent(ev);
    ASSERT_EQ(HeadlessParseEventLine("10 keyup ctrl", &ev, nullptr), 1);
    HeadlessAddEvent(ev);
    PlatMsg m;
    EXPECT_FALSE(PlatKeyDown(VK_LBUTTON));
    ASSERT_TRUE(PlatGetMessage(&m));
    EXPECT_EQ(m.message, WM_LBUTTONDOWN);
    EXPECT_TRUE(PlatKeyDown(VK_LBUTTON));  // between down and up
    int x, y;
    PlatCursorPos(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    ASSERT_TRUE(PlatPeekRemove(WM_LBUTTONUP, &m));
    EXPECT_FALSE(PlatKeyDown(VK_LBUTTON));
    ASSERT_TRUE(PlatGetMessage(&m));
    EXPECT_TRUE(PlatKeyDown(VK_CONTROL));
    EXPECT_FALSE(PlatKeyDown(VK_SHIFT));
    // Moves the clock to 10 so the keyup is due before PlatRemoveAll takes it.
    PlatSleep(10);
    PlatRemoveAll(WM_KEYUP);
    EXPECT_FALSE(PlatKeyDown(VK_CONTROL));
    // Key codes 0 and 300 simply read as up.
    EXPECT_FALSE(PlatKeyDown(0));
    EXPECT_FALSE(PlatKeyDown(300));
    PlatWarpCursor(-5, 7);
    PlatCursorPos(&x, &y);
    // A warp may set a negative position, and it is returned as given.
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 7);
}

TEST(Events, InjectAtPostsAnyMessage) {
    FreshPlatform();
    // Injection order does not matter; messages come out by due time. After sleeping 15 only
    // WM_USER (due at 10) is taken. The empty poll and the next sleep bring the clock to 31, which
    // passes 20.
    HeadlessInjectAt(20, WM_COMMAND, 40006, 0);
    HeadlessInjectAt(10, WM_USER, 1, 2);
    PlatSleep(15);
    std::vector<PlatMsg> got = TakeAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_USER);
    PlatSleep(15);
    got = TakeAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wparam, 40006u);
}

TEST(Boxes, RecordedAnsweredAndPrinted) {
    FreshPlatform();
    // Echoing prints "caption: text" to stderr for each box, with line breaks written as \n and \r
    // escapes.
    HeadlessEchoBoxes(true);
    testing::internal::CaptureStderr();
    // 終了しますか？ / 終了確認
    const char* text = "\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";
    const char* caption = "\x8f\x49\x97\xb9\x8a\x6d\x94\x46";
    // With no queued answer, a yes/no box answers yes by itself.
    EXPECT_EQ(PlatMessageBox(text, caption, MB_YESNO | MB_ICONQUESTION, true), IDYES);
    HeadlessQueueAnswer(IDNO);
    HeadlessQueueAnswer(IDCANCEL);
    HeadlessQueueAnswer(IDYES);
    HeadlessQueueAnswer(IDNO);
    // Queued answers are taken in order. This box takes NO. The next OK/Cancel box takes CANCEL.
    // The one after takes YES, which becomes IDOK. The MB_OK box takes NO, but can only answer
    // IDOK. The last box finds the queue empty and defaults to IDOK.
    EXPECT_EQ(PlatMessageBox(text, caption, MB_YESNO, true), IDNO);
    EXPECT_EQ(PlatMessageBox("a\nb\r\nc", "Cap", MB_OKCANCEL, false), IDCANCEL);
    EXPECT_EQ(PlatMessageBox("x", "y", MB_OKCANCEL, false), IDOK);  // yes stands for ok
    EXPECT_EQ(PlatMessageBox("x", "y", MB_OK, false), IDOK);        // OK only
    EXPECT_EQ(PlatMessageBox("x", "y", MB_OKCANCEL, false), IDOK);  // default
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.substr(0, err.find('\n') + 1), "終了確認: 終了しますか？\n");
    EXPECT_NE(err.find("Cap: a\\nb\\r\\nc\n"), std::string::npos) << err;
    // Every box is recorded with its text, caption, flags, owned flag and the answer it gave.
    // Index 4 is the MB_OK box.
    const std::vector<HeadlessBox>& boxes = HeadlessBoxes();
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, caption);
    EXPECT_EQ(boxes[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(boxes[0].owned);
    EXPECT_EQ(boxes[0].answer, IDYES);
    EXPECT_FALSE(boxes[2].owned);
    EXPECT_EQ(boxes[2].text, "a\nb\r\nc");
    EXPECT_EQ(boxes[4].answer, IDOK);
    HeadlessClearBoxes();
    EXPECT_TRUE(HeadlessBoxes().empty());
}

// A box takes the next answer, waiting on the clock for it; only with no
// answer left in the file does it answer by itself.  Clicks and keys due
// while it waits go to the box, not to the program; other events are posted.
TEST(Boxes, AnswersFromTheEventsFile) {
    // Trace: the first box takes "answer no" at 0 at once. The second waits until 100 for "answer
    // cancel"; meanwhile the click at 50, the key at 60 and the keydown at 80 are consumed by it,
    // the move at 70 only sets the pointer, and the menu at 90 is posted as WM_COMMAND.
    ScratchDir dir;
    PlatOptions opt;
    opt.events_file = EventsFile(dir, "0 answer no\n50 click 1 1\n60 key a\n70 move 7 8\n80 keydown b\n"
                                      "90 menu 40001\n100 answer cancel\n");
    FreshPlatform(opt);
    EXPECT_EQ(PlatMessageBox("q", "c", MB_YESNO, true), IDNO);
    EXPECT_EQ(HeadlessElapsed(), 0u);
    EXPECT_EQ(PlatMessageBox("q", "c", MB_OKCANCEL, true), IDCANCEL);  // waited for it
    EXPECT_EQ(HeadlessElapsed(), 100u);
    std::vector<PlatMsg> got = TakeAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, (uint32_t)WM_COMMAND);
    int x, y;
    PlatCursorPos(&x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_FALSE(PlatKeyDown('B'));  // pressed in the box: the box's until let go
    uint64_t t = HeadlessElapsed();
    EXPECT_EQ(PlatMessageBox("q", "c", MB_OKCANCEL, true), IDOK);  // none left: at once
    EXPECT_EQ(HeadlessElapsed(), t);
}

// The headless display reports a 1920 x 1080 desktop at 24 bits. A new window starts created but
// hidden, and it still reads as foreground while minimised.
TEST(Window, StateAndDisplay) {
    PlatOptions opt;
    opt.click_waits = true;
    FreshPlatform(opt);
    EXPECT_TRUE(PlatIsHeadless());
    EXPECT_TRUE(PlatClickWaitsAnswered());
    int w, h;
    PlatDesktopSize(&w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_EQ(PlatDisplayBitsPerPixel(), 24);
    PlatCreateWindow(800, 600);
    EXPECT_TRUE(HeadlessWindow().created);
    EXPECT_FALSE(HeadlessWindow().shown);
    EXPECT_EQ(HeadlessWindow().client_w, 800);
    PlatMoveWindow(10, 20, 640, 480);
    PlatShowWindow(true);
    PlatSetCaption("\x83\x65\x83\x4c\x83\x58\x83\x67");
    PlatSetFullScreen(true);
    PlatShowCursor(false);
    // s is a reference, so it shows every later change to the window state.
    const HeadlessWindowState& s = HeadlessWindow();
    EXPECT_EQ(s.left, 10);
    EXPECT_EQ(s.top, 20);
    EXPECT_EQ(s.client_h, 480);
    EXPECT_TRUE(s.shown);
    EXPECT_EQ(s.caption, "\x83\x65\x83\x4c\x83\x58\x83\x67");
    EXPECT_TRUE(PlatIsFullScreen());
    EXPECT_FALSE(s.cursor_shown);
    PlatSetFullScreen(false);
    EXPECT_FALSE(PlatIsFullScreen());
    PlatMinimizeWindow();
    EXPECT_TRUE(s.minimized);
    EXPECT_TRUE(PlatIsForeground());
    // A fresh platform with default options clears click_waits.
    FreshPlatform();
    EXPECT_FALSE(PlatClickWaitsAnswered());
}

// A minimised window is drawn nothing: its presents take no time and leave
// the frame as it was, while reading the window back gives what it would
// show; restoring draws that at once and asks for a paint.
TEST(Window, AMinimisedWindowIsDrawnWhenItIsRestored) {
    FreshPlatform();
    // With W = 4, a row is 12 bytes, already a multiple of 4. Memory row 1, starting at
    // bits[Stride], is the top row.
    enum { W = 4, H = 2, Stride = 12 };
    auto picture = [](uint8_t top, uint8_t bottom) {
        std::vector<uint8_t> bits(Stride * H, top);  // row 0 of memory is the bottom row
        for (int i = 0; i < W * 3; i++) bits[i] = bottom;
        return bits;
    };
    auto frame_top = [] {
        const uint8_t* bits;
        int w, h;
        // Returns -1 when there is no frame or it has another size, so a wrong frame cannot pass
        // as a colour.
        return HeadlessLastFrame(&bits, &w, &h) && w == W && h == H ? bits[Stride] : -1;
    };
    PlatCreateWindow(W, H);
    PlatShowWindow(true);
    std::vector<uint8_t> a = picture(1, 1), b = picture(2, 2), c = picture(3, 2);
    PlatPresent(a.data(), W, H);
    const HeadlessWindowState& s = HeadlessWindow();
    int presents = s.presents;
    TakeAll();
    PlatMinimizeWindow();
    std::vector<PlatMsg> m = TakeAll();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, (uint32_t)WM_SIZE);
    EXPECT_EQ(m[0].wparam, (uintptr_t)SIZE_MINIMIZED);
    uint32_t t = PlatTicks();
    PlatPresent(b.data(), W, H);
    // b and c share bottom row 2, so the read-back below can only equal c if this rect's row 0
    // took its top row from c.
    PlatPresentRect(c.data(), W, H, 0, 0, W - 1, 0);
    EXPECT_EQ(PlatTicks(), t);
    EXPECT_EQ(s.presents, presents);
    EXPECT_EQ(frame_top(), 1);
    std::vector<uint8_t> shown(Stride * H);
    ASSERT_TRUE(PlatReadWindow(shown.data(), W, H));
    EXPECT_EQ(shown, c);
    // Restored by showing it: the picture of now, once, then the messages.
    PlatShowWindow(true);
    // Restoring draws the current picture once, with top 3. Only after that are WM_SIZE and
    // WM_PAINT posted.
    EXPECT_EQ(s.presents, presents + 1);
    EXPECT_EQ(frame_top(), 3);
    m = TakeAll();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].message, (uint32_t)WM_SIZE);
    EXPECT_EQ(m[0].wparam, (uintptr_t)SIZE_RESTORED);
    EXPECT_EQ(m[1].message, (uint32_t)WM_PAINT);
    // Nothing presented while minimised: nothing drawn at the restoring.
    PlatMinimizeWindow();
    PlatShowWindow(true);
    EXPECT_EQ(s.presents, presents + 1);
    // Shown again, presents are drawn as before.
    PlatPresent(a.data(), W, H);
    EXPECT_EQ(frame_top(), 1);
}

TEST(Audio, DeviceRendersAsVirtualTimePasses) {
    FreshPlatform();
    static int64_t frames;
    frames = 0;
    // A null callback is refused.
    EXPECT_FALSE(PlatOpenAudio(nullptr, nullptr));
    EXPECT_TRUE(PlatOpenAudio([](int16_t*, int n, void*) { frames += n; }, nullptr));
    PlatLockAudio();
    PlatLockAudio();  // may nest
    PlatUnlockAudio();
    PlatUnlockAudio();
    PlatSleep(1000);
    // The device renders 44100 frames per virtual second. Nested lock and unlock pairs leave it
    // running, and once closed nothing more is rendered.
    EXPECT_EQ(frames, 44100);
    PlatCloseAudio();
    PlatSleep(1000);
    EXPECT_EQ(frames, 44100);
}

static std::vector<uint8_t> TestPicture(int w, int h) {
    // For w = 5 the stride is (15 + 3) & ~3 = 16. The last byte of each row is padding and keeps
    // 0xEE, so the test can see that padding is copied through.
    int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> bits((size_t)stride * h, 0xEE);  // padding too
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w * 3; x++) bits[(size_t)y * stride + x] = (uint8_t)(y * 31 + x);
    return bits;
}

static uint32_t Le32(const std::string& s, size_t at) {
    // The high byte is cast to uint32_t before shifting by 24, so that a byte of 128 or more does
    // not shift into the sign bit of int.
    return (uint8_t)s[at] | (uint8_t)s[at + 1] << 8 | (uint8_t)s[at + 2] << 16 | (uint32_t)(uint8_t)s[at + 3] << 24;
}

TEST(Frame, LastFrameWrittenAsBmpAtExit) {
    ScratchDir dir;
    PlatOptions opt;
    opt.frame_out = dir / "frame.bmp";
    FreshPlatform(opt);
    const uint8_t* bits;
    // Before any present there is no frame, and the width and height pointers may be null.
    EXPECT_FALSE(HeadlessLastFrame(&bits, nullptr, nullptr));
    std::vector<uint8_t> first = TestPicture(4, 2);
    PlatPresent(first.data(), 4, 2);
    std::vector<uint8_t> pic = TestPicture(5, 3);  // stride 16 for 15 bytes
    PlatPresent(pic.data(), 5, 3);
    // A present with null bits or zero width leaves the 5 x 3 frame in place.
    PlatPresent(nullptr, 5, 3);  // ignored
    PlatPresent(pic.data(), 0, 3);
    int w, h;
    ASSERT_TRUE(HeadlessLastFrame(&bits, &w, &h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 48), pic);
    try {
        PlatExit(0);
    } catch (TestExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    std::ifstream f(opt.frame_out, std::ios::binary);
    std::string bmp((std::istreambuf_iterator<char>(f)), {});
    // The file is a 54-byte header plus 3 rows of 16 bytes. The height is written as positive, so
    // the rows stay bottom-up as they are in memory, padding included.
    ASSERT_EQ(bmp.size(), 54u + 48u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bmp, 2), 102u);   // file size
    EXPECT_EQ(Le32(bmp, 10), 54u);   // pixel offset
    EXPECT_EQ(Le32(bmp, 14), 40u);   // info header size
    EXPECT_EQ(Le32(bmp, 18), 5u);
    EXPECT_EQ(Le32(bmp, 22), 3u);    // positive: bottom-up
    EXPECT_EQ((uint8_t)bmp[26] | (uint8_t)bmp[27] << 8, 1);
    EXPECT_EQ((uint8_t)bmp[28] | (uint8_t)bmp[29] << 8, 24);
    EXPECT_EQ(Le32(bmp, 30), 0u);    // no compression
    EXPECT_EQ(Le32(bmp, 34), 48u);
    EXPECT_EQ(bmp.substr(54), std::string(pic.begin(), pic.end()));
}

TEST(Frame, RelativeOutputIsTakenFromTheStartFolder) {
    ScratchDir dir, game;
    std::string old = PlatGameDir();
    // A relative frame_out is resolved against the game folder current at PlatInit, not the one
    // set afterwards.
    ASSERT_TRUE(PlatSetGameDir(dir.path.c_str()));
    PlatOptions opt;
    opt.frame_out = "out.bmp";
    FreshPlatform(opt);
    ASSERT_TRUE(PlatSetGameDir(game.path.c_str()));  // the game folder comes later
    std::vector<uint8_t> pic = TestPicture(1, 1);
    PlatPresent(pic.data(), 1, 1);
    try {
        PlatExit(5);
    } catch (TestExit&) {
    }
    PlatSetGameDir(old.c_str());
    struct stat st;
    EXPECT_EQ(stat((dir / "out.bmp").c_str(), &st), 0);
    // 54 header bytes plus one 1-pixel row padded to 4 bytes gives 58.
    EXPECT_EQ(st.st_size, 58);
}

TEST(Exit, StatusOfTheProcess) {
    struct Case {
        int code, status;
    } cases[] = {{0, 0}, {1, 1}, {-1, 255}, {124, 124}, {256 + 7, 7}};
    for (const Case& c : cases) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // In the forked child the exit hook is cleared, so PlatExit really ends the process
            // instead of throwing.
            PlatSetExitHook(nullptr);
            PlatExit(c.code);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.code;
    }
}

// Handlers run last-registered first. A PlatExit inside a handler runs the remaining handler a
// before throwing its own code 9. The outer exit then finds the list empty and throws 1, giving
// "cba91".
TEST(Exit, NestedExitGoesOnWithTheRest) {
    FreshPlatform();
    static std::string log;
    log.clear();
    PlatAtExit([] { log += "a"; });
    PlatAtExit([] {
        log += "b";
        try {
            PlatExit(9);  // an exit from inside an exit routine
        } catch (TestExit& e) {
            log += std::to_string(e.code);
        }
    });
    PlatAtExit([] { log += "c"; });
    try {
        PlatExit(1);
    } catch (TestExit& e) {
        log += std::to_string(e.code);
    }
    EXPECT_EQ(log, "cba91");
    try {
        PlatExit(2);  // the list is spent
    } catch (TestExit& e) {
        log += std::to_string(e.code);
    }
    EXPECT_EQ(log, "cba912");
}
