// bench_first_sound.cpp - how long the first music or sound of a session
// holds the script, against a later one in the same process.  Each round
// starts a fresh orva in a real window on a private X server (1024x768,
// SDL's silent audio driver), as a player starts a game; the game times
// its commands itself (resettimer / gettimer around each) and writes the
// figures to "times.csv".  Cases: the first `bgm` of a WAV file (44100 Hz
// stereo 16-bit, 60 s), of an Ogg Vorbis file (44100 Hz stereo, 20 s) and
// the first `wave` (22050 Hz mono 16-bit, 0.5 s); the later command is the
// same one again after a stop.  Counters, medians over the rounds:
// first_ms and later_ms, excess_ms (first - later of each round) and
// start_ms, the time from the process's start to the script's *start
// (what the window and the define block took).  The reported time is the
// first command's.  ORVA_BENCH_EXE names another orva to run (a build of
// another commit, for a comparison; tests/support/xvfb.h).  Skipped, saying
// why, without Xvfb.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/sound/sound_test_files.h"
#include "tests/support/game_folder.h"
#include "tests/support/xvfb.h"

namespace {

typedef std::chrono::steady_clock Clock;

enum { Rounds = 12, RunLimitMs = 30000 };

XvfbServer& Server() {
    static XvfbServer server(1024, 768);
    return server;
}

// CLOCK_MONOTONIC in ms: what gettimer gives before any resettimer.
int64_t MonotonicMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

const std::string& MusicWav() {
    static std::string w = ToneWave(60.0, 440, 44100, 2, 0.3);
    return w;
}
const std::string& MusicOgg() {
    static std::string o = ToneOgg(20.0, 440, 44100, 2, 0.3);
    return o;
}
const std::string& SoundWav() {
    static std::string w = ToneWave(0.5, 880, 22050, 1, 0.3);
    return w;
}

// `start` is the command timed, `stop` what ends it before the later one.
std::string Script(const std::string& start, const std::string& stop) {
    return "*define\ngame\n*start\ngettimer %9\n"
           "resettimer\n" + start + "\ngettimer %1\nwait 300\n" + stop + "\nwait 100\n"
           "resettimer\n" + start + "\ngettimer %2\n" + stop + "\n"
           "csvopen \"times.csv\",\"w\"\ncsvwrite %1,%2,%9\ncsvclose\nend\n";
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void FirstSound(benchmark::State& state, const std::string& start, const std::string& stop) {
    XvfbServer& x = Server();
    if (x.name.empty()) {
        state.SkipWithError(("no X server: " + x.why).c_str());
        return;
    }
    std::vector<double> first, later, excess, started;
    for (auto _ : state) {
        std::string dir = MakeGameFolder();
        WriteGameFile(dir, "m.wav", MusicWav());
        WriteGameFile(dir, "m.ogg", MusicOgg());
        WriteGameFile(dir, "se.wav", SoundWav());
        WriteScript(dir, Script(start, stop));
        int64_t forked = MonotonicMs();
        pid_t game = StartWindowGame(dir, x.name);
        int status = -1;
        auto limit = Clock::now() + std::chrono::milliseconds(RunLimitMs);
        while (waitpid(game, &status, WNOHANG) == 0) {
            if (Clock::now() > limit) {
                kill(game, SIGKILL);
                waitpid(game, &status, 0);
                state.SkipWithError("the game did not end");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::string csv;
        long long a = -1, b = -1, at = -1;
        if (!ReadGameFileBytes(dir, "times.csv", &csv) ||
            sscanf(csv.c_str(), "%lld,%lld,%lld", &a, &b, &at) != 3) {
            state.SkipWithError("the game wrote no times");
            return;
        }
        first.push_back((double)a);
        later.push_back((double)b);
        excess.push_back((double)(a - b));
        started.push_back((double)(at - forked));
        state.SetIterationTime((double)a / 1000.0);
    }
    state.counters["first_ms"] = Median(first);
    state.counters["later_ms"] = Median(later);
    state.counters["excess_ms"] = Median(excess);
    state.counters["start_ms"] = Median(started);
}

}  // namespace

BENCHMARK_CAPTURE(FirstSound, bgm_wav, "bgm \"m.wav\"", "bgmstop")
    ->Iterations(Rounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstSound, bgm_ogg, "bgm \"m.ogg\"", "bgmstop")
    ->Iterations(Rounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstSound, wave, "wave \"se.wav\"", "wavestop")
    ->Iterations(Rounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
