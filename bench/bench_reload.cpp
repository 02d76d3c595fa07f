// bench_reload.cpp - a title screen that clears and loads its sprites again
// every frame: twenty different 800 x 600 24-bit BMPs, and 100 rounds of
// csp -1, lsp of the twenty, print 1 and wait 300, played headless by orva
// in a child process, so that the figures take in the whole process.  The
// time reported is the child's CPU time (user + system, all its threads);
// the counters are its minor page faults, its user and system time and its
// peak resident size, from getrusage of the child, averaged over the runs.
// ORVA_BENCH_EXE names another orva to run (a build of another commit, for
// a comparison).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "tests/support/game_folder.h"

namespace {

enum { Pictures = 20, Rounds = 100, Width = 800, Height = 600 };

// The game folder, made once and removed at the end.
const std::string& Game() {
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("orva_bench_reload_" + std::to_string(getpid()));
    static std::string dir;
    if (!dir.empty()) return dir;
    dir = (root / "game").string();
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> bits((size_t)Width * 3 * Height);
    std::string script = "*define\ngame\n*start\nfor %1 = 1 to " + std::to_string(Rounds) + "\ncsp -1\n";
    for (int n = 0; n < Pictures; n++) {
        for (size_t i = 0; i < bits.size(); i++) bits[i] = (uint8_t)(i * (n + 3) + i / (Width * 3));
        std::string name = "p" + std::to_string(n) + ".bmp";
        WriteBmp24((dir + "/" + name).c_str(), bits.data(), Width, Height);
        std::string at = std::to_string(n * 10);
        script += "lsp " + std::to_string(n) + ",\":c;" + name + "\"," + at + "," + at + "\n";
    }
    WriteGameFile(dir, "0.txt", script + "print 1\nwait 300\nnext\nend\n");
    atexit([] { std::filesystem::remove_all(root); });
    return dir;
}

void BM_ReloadSprites(benchmark::State& state) {
    const std::string& dir = Game();
    double faults = 0, user = 0, system = 0, peak = 0;
    for (auto _ : state) {
        RunOptions opt;
        opt.real_timeout_s = 600;
        RunResult r = RunGame(dir, opt);
        if (r.status != 0) {
            state.SkipWithError(("orva ended with " + std::to_string(r.status) + ": " + r.err).c_str());
            return;
        }
        state.SetIterationTime(r.user_s + r.system_s);
        faults += (double)r.minor_faults;
        user += r.user_s * 1000;
        system += r.system_s * 1000;
        peak += r.peak_rss_kb / 1024.0;
    }
    auto avg = benchmark::Counter::kAvgIterations;
    state.counters["faults"] = benchmark::Counter(faults, avg);
    state.counters["user_ms"] = benchmark::Counter(user, avg);
    state.counters["sys_ms"] = benchmark::Counter(system, avg);
    state.counters["peak_mb"] = benchmark::Counter(peak, avg);
}
BENCHMARK(BM_ReloadSprites)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
