// bench_wait_cpu.cpp - what idling costs: one tiny game per kind of wait
// plays in a real window on a private X server (1024x768), and the CPU
// time of the orva process is taken over 10 s once the game has reached its
// wait.  The counter proc_pct is the share of one core of the whole process
// (its utime + stime, every thread it ever had, in clock ticks); the aim is
// under 0.5 for every wait with no sound playing.  cpu_pct is the same
// summed over the threads alive, to the nanosecond, and ui_pct the main
// (user-interface) thread's part of it (the rest: the audio device's
// thread, which SDL's silent driver runs here, and the sound thread).
// ui_wakeups counts the main thread's context switches over the 10 s: each
// time it blocked and was woken, or was put off the core.
// The window's states: an animated sprite under a click wait and the
// demo's first story click wait (its music playing) are measured on a
// second server that openbox manages, with the window shown, minimised
// (the game's own minimizewindow) and, for the demo, in full screen.
// Skipped, saying why, without Xvfb (or openbox, for those).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless.h"
#include "tests/sound/sound_test_files.h"
#include "tests/support/game_folder.h"
// Xlib's macros last: they would clash with the headers above.
#include "tests/platform/real_window.h"

namespace {

typedef std::chrono::steady_clock Clock;

enum { MeasureMs = 10000, SettleMs = 1000, StartLimitMs = 30000 };

XvfbServer& Server() {
    static XvfbServer server(1024, 768);
    return server;
}

// A server of the same size managed by openbox, where a window can be
// minimised; "" or why not.
struct ManagedServer {
    realwin::Xvfb x{1024, 768};
    std::unique_ptr<realwin::Openbox> wm;
    std::string why;
    ManagedServer() {
        if (!x.dpy) {
            why = "no X server: " + x.why;
            return;
        }
        wm.reset(new realwin::Openbox(x.dpy, x.name));
        if (!wm->Up()) why = "no window manager: " + wm->why;
    }
};
ManagedServer& WmServer() {
    static ManagedServer server;
    return server;
}

// CPU time of a thread of the process, in ns (the scheduler's account).
int64_t ThreadCpuNs(const std::string& task) {
    std::ifstream f(task + "/schedstat");
    long long ns = 0;
    return f >> ns ? ns : 0;
}

// The same summed over every thread of the process; in *ui the main
// (user-interface) thread's alone.
int64_t ProcessCpuNs(pid_t pid, int64_t* ui) {
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    *ui = ThreadCpuNs(tasks + "/" + std::to_string(pid));
    DIR* d = opendir(tasks.c_str());
    if (!d) return -1;
    int64_t sum = 0;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') sum += ThreadCpuNs(tasks + "/" + e->d_name);
    closedir(d);
    return sum;
}

// The context switches of the main thread so far (voluntary and not), -1
// when they cannot be read.
long long UiSwitches(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    std::string key;
    long long sum = 0, n;
    bool any = false;
    while (f >> key) {
        if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
            if (f >> n) sum += n, any = true;
        } else {
            f.ignore(1 << 20, '\n');
        }
    }
    return any ? sum : -1;
}

// utime + stime of the whole process, in ns (clock ticks in /proc); -1
// when it cannot be read.
int64_t ProcessTimesNs(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(f, stat)) return -1;
    size_t close = stat.rfind(')');  // the name may hold blanks
    if (close == std::string::npos) return -1;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; i++) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return (utime + stime) * (1000000000LL / sysconf(_SC_CLK_TCK));
}

// A 40 x 20 picture in two cells of different colours (for the button).
void WriteButtonPicture(const std::string& dir) {
    const int w = 40, h = 20, stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> bits((size_t)stride * h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) bits[(size_t)y * stride + (size_t)x * 3 + (x < w / 2 ? 2 : 1)] = 0xFF;
    WriteBmp24((dir + "/button.bmp").c_str(), bits.data(), w, h);
}

// The game writes "ready.csv" just before it starts to wait.
std::string Game(const std::string& setup, const std::string& wait) {
    return "*define\ngame\n*start\n" + setup +
           "mov $0,\"ready\"\ncsvopen \"ready.csv\",\"w\"\ncsvwrite $0\ncsvclose\n" + wait + "\nend\n";
}

// A 4-cell picture of 40 x 40 cells in four colours (the animation).
void WriteAnimationPicture(const std::string& dir) {
    const int w = 160, h = 40, stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> bits((size_t)stride * h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) bits[(size_t)y * stride + (size_t)x * 3 + (x / 40) % 3] = (uint8_t)(0x40 + x);
    WriteBmp24((dir + "/anim.bmp").c_str(), bits.data(), w, h);
}

// A game: the folder it plays, made by `make`, and where it runs.
struct WaitGame {
    void (*make)(const std::string& dir, const std::string& mode);
    std::string mode;       // for `make`: the script's text or the window's state
    bool managed = false;   // on the server openbox manages
    int settle_ms = SettleMs;
};

void MakeSimple(const std::string& dir, const std::string& script) {
    WriteButtonPicture(dir);
    WriteAnimationPicture(dir);
    WriteGameFile(dir, "se.wav", ToneWave(0.3, 440, 22050, 1, 0.5));
    WriteScript(dir, script);
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The demo's files, its script going from its start straight to the story
// (the name ななし, no title or dialog) with `mode` first, and "ready.csv"
// written once the story's pictures are shown, before its first page.
void MakeDemo(const std::string& dir, const std::string& mode) {
    CopyGameFolder(DEMO_DIR, dir);
    std::string script = Utf8(FileBytes(std::string(DEMO_DIR) + "/0.txt"));
    size_t title = script.find("bg \"sky.bmp\",1\n"), story = script.find("bgm \"bgm.wav\"");
    size_t start = script.find("*start\n");
    if (title == std::string::npos || story == std::string::npos || start == std::string::npos) return;
    script.replace(title, story - title, "mov $1,\"ななし\"\n");
    script.insert(script.find("rubyon\n"), "mov $0,\"ready\"\ncsvopen \"ready.csv\",\"w\"\ncsvwrite $0\ncsvclose\n");
    script.insert(start + 7, mode);
    WriteScript(dir, script);
}

void WaitCpu(benchmark::State& state, const WaitGame& g) {
    std::string display;
    if (g.managed) {
        ManagedServer& m = WmServer();
        if (!m.why.empty()) {
            state.SkipWithError(m.why.c_str());
            return;
        }
        display = m.x.name;
    } else {
        XvfbServer& x = Server();
        if (x.name.empty()) {
            state.SkipWithError(("no X server: " + x.why).c_str());
            return;
        }
        display = x.name;
    }
    double share = 0, ui_share = 0, proc_share = 0, wakeups = 0;
    for (auto _ : state) {
        std::string dir = MakeGameFolder();
        g.make(dir, g.mode);
        pid_t game = StartWindowGame(dir, display);
        std::string ready;
        auto limit = Clock::now() + std::chrono::milliseconds(StartLimitMs);
        while (!ReadGameFileBytes(dir, "ready.csv", &ready) && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (ready.empty()) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
            state.SkipWithError("the game did not reach its wait");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(g.settle_ms));
        auto t0 = Clock::now();
        int64_t u0, u1;
        int64_t c0 = ProcessCpuNs(game, &u0), p0 = ProcessTimesNs(game);
        long long s0 = UiSwitches(game);
        std::this_thread::sleep_for(std::chrono::milliseconds(MeasureMs));
        int64_t c1 = ProcessCpuNs(game, &u1), p1 = ProcessTimesNs(game);
        long long s1 = UiSwitches(game);
        double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
        share = (double)(c1 - c0) / 1e9 / wall;
        ui_share = (double)(u1 - u0) / 1e9 / wall;
        proc_share = (double)(p1 - p0) / 1e9 / wall;
        wakeups = s0 < 0 || s1 < 0 ? -1 : (double)(s1 - s0);
        state.SetIterationTime(wall);
    }
    state.counters["proc_pct"] = proc_share * 100;
    state.counters["cpu_pct"] = share * 100;
    state.counters["ui_pct"] = ui_share * 100;
    state.counters["ui_wakeups"] = wakeups;
}

void WaitCpu(benchmark::State& state, const std::string& script) { WaitCpu(state, WaitGame{MakeSimple, script}); }

const std::string Button =
    "lsp 1,\":c/2;button.bmp\",100,100\nbtndef \"\"\nspbtn 1,1\n";
// A sound effect played and ended before the wait.
const std::string SoundEnded = "dwave 1,\"se.wav\"\nwait 500\n";
// A sprite whose cells change every 100 ms: the save menu that covers it
// does not animate it.
const std::string Animated = "lsp 2,\":a/2,100,0;button.bmp\",200,100\nprint 1\n";
// A sprite of four cells, 120 ms each.
const std::string FourCells = "lsp 2,\":c/4,120,0;anim.bmp\",200,100\nprint 1\n";

WaitGame AnimatedClickWait(const std::string& first) {
    return WaitGame{MakeSimple, Game(first + FourCells, "あいうえお@"), true};
}
WaitGame Demo(const std::string& mode) { return WaitGame{MakeDemo, mode, true, 3000}; }

}  // namespace

// The dialogs of the input commands and of the window menu, open with
// nothing typed or moved, and a message box for comparison.
const std::string NameDialog = "inputstr $1,\"名前を入れてください\",16,0";
const std::string VolumeDialog = "menu_dwavvol";

BENCHMARK_CAPTURE(WaitCpu, wait, Game("", "wait 100000"))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, delay, Game("", "delay 100000"))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, click_wait, Game("", "あいうえお@"))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, btnwait, Game(Button, "btnwait %0"))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, select, Game("", "select \"はい\",*a,\"いいえ\",*a\n*a"))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, waittimer, Game("resettimer\n", "waittimer 100000"))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, lrclick, Game("", "lrclick"))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, wait_after_sound, Game(SoundEnded, "wait 100000"))
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, save_menu_over_animation, Game(Animated, "systemcall save"))
    ->Iterations(1)
    ->UseManualTime();

BENCHMARK_CAPTURE(WaitCpu, name_dialog, Game("", NameDialog))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, volume_dialog, Game("", VolumeDialog))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, mesbox, Game("", "mesbox \"テスト\",\"テスト\""))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, anim_click_wait_shown, AnimatedClickWait(""))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, anim_click_wait_minimised, AnimatedClickWait("minimizewindow\n"))
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, demo_click_wait_shown, Demo(""))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, demo_click_wait_minimised, Demo("minimizewindow\n"))->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WaitCpu, demo_click_wait_full_screen, Demo("menu_full\n"))->Iterations(1)->UseManualTime();

BENCHMARK_MAIN();
