// The display in a real X server: on a screen of 8 bits per pixel (a colour
// map, for which SDL knows no pixel format) the game is refused before its
// script runs, with the box said on standard error (no window can be drawn
// there) and status 0; on a 16-bit screen it plays.  A window that cannot
// be drawn into for another reason ends the run before the script with
// status 1, saying why.  Skipped, saying why, only where Xvfb cannot start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/support/game_folder.h"
#include "tests/support/xvfb.h"

namespace {

void UseDisplay(const std::string& name) {
    setenv("DISPLAY", name.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

const char kScript[] = "*define\nfilecreate \"ran.txt\"\ngame\n*start\nend\n";

}  // namespace

TEST(RealWindow, DisplayOfTooFewColoursIsRefused) {
    struct Case {
        int depth;
        bool refused;
    } cases[] = {{8, true}, {16, false}};
    for (const Case& c : cases) {
        XvfbServer x(640, 480, c.depth);
        if (x.name.empty()) GTEST_SKIP() << "no real-window test: " << x.why;
        UseDisplay(x.name);
        std::string dir = MakeGameFolder();
        WriteScript(dir, kScript);
        RunResult r = RunOrva({dir}, dir, 60);
        EXPECT_EQ(r.status, 0) << c.depth << r.err;
        std::string ran;
        EXPECT_EQ(ReadGameFileBytes(dir, "ran.txt", &ran), !c.refused) << c.depth << r.err;
        if (!c.refused) continue;
        ASSERT_EQ(r.boxes.size(), 1u) << r.err;
        EXPECT_EQ(r.boxes[0], "起動エラー: このプログラムの実行にはハイカラー以上の環境が必要です。");
        EXPECT_EQ(r.err.find("cannot draw"), std::string::npos) << r.err;
    }
}

TEST(RealWindow, WindowThatCannotBeDrawnIntoEndsBeforeTheScript) {
    XvfbServer x(640, 480);
    if (x.name.empty()) GTEST_SKIP() << "no real-window test: " << x.why;
    UseDisplay(x.name);
    std::string dir = MakeGameFolder();
    WriteScript(dir, kScript);
    setenv("LD_PRELOAD", NORENDER_PATH, 1);
    RunResult r = RunOrva({dir}, dir, 60);
    unsetenv("LD_PRELOAD");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("orva: cannot draw into the window (no renderer in this test)"), std::string::npos) << r.err;
    std::string ran;
    EXPECT_FALSE(ReadGameFileBytes(dir, "ran.txt", &ran)) << "the script ran blind";
}
