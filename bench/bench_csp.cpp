// bench_csp.cpp - clearing sprites in a script loop: csp and csp2 of free
// sprites (nothing freed), and a picture loaded and cleared again each pass,
// an 800 x 600 PNG with an alpha channel in alpha mode (2.9 MB of rows) or a
// 64 x 64 one, cleared with csp n or with csp -1 and csp2 -1.  Every clear
// that frees a picture asks for free memory to go back to the system; the
// loops show what that costs beside the loads.  Items are passes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/variables.h"
#include "ext/optional.h"
#include "tests/graphics/image_encoders.h"

namespace {

std::string Rgba(int w, int h, int seed) {
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* p = &px[((size_t)y * w + x) * 4];
            p[0] = (uint8_t)(x * seed + y), p[1] = (uint8_t)(y * 3 + seed);
            p[2] = (uint8_t)(x ^ y), p[3] = (uint8_t)(x + y * seed);
        }
    return EncodePng(w, h, px, 4);
}

// The game folder with "big.png" (800 x 600) and "small.png" (64 x 64).
void SetUpFolder() {
    if (!StartHeadlessOnce()) return;
    static std::string dir =
        (std::filesystem::temp_directory_path() / ("orva_bench_csp_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    for (auto [name, bytes] : {std::pair<const char*, std::string>{"big.png", Rgba(800, 600, 3)},
                               {"small.png", Rgba(64, 64, 5)}})
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary) << bytes;
    PlatSetGameDir(dir.c_str());
    PngLibraryLoaded = true;
    VariableCount = 4096;
    GlobalBorder = 200;
    AllocateVariableTables(VariableCount);
    AllocateLabelTable(10);
    atexit([] { std::filesystem::remove_all(dir); });
}

void Loop(benchmark::State& state, const std::string& body, int passes) {
    SetUpFolder();
    SetScriptText("*define\ngame\n*start\nfor %1 = 1 to " + std::to_string(passes) + "\n" + body +
                  "next\ndefinereset\n");
    RunFromStartEachRound(state);
    state.SetItemsProcessed(state.iterations() * passes);
}

void BM_CspFree(benchmark::State& state) { Loop(state, "csp 5\ncsp2 5\ncsp -1\ncsp2 -1\n", 1000); }
BENCHMARK(BM_CspFree)->Unit(benchmark::kMillisecond);

void BM_LoadAndCsp(benchmark::State& state) {
    const char* pic = state.range(0) ? "big.png" : "small.png";
    std::string load = std::string("lsp 5,\":a;") + pic + "\",0,0\n";
    if (state.range(1))
        Loop(state, load + std::string("lsp2 5,\":a;") + pic + "\",0,0,100,100,0\ncsp -1\ncsp2 -1\n",
             state.range(0) ? 20 : 500);
    else
        Loop(state, load + "csp 5\n", state.range(0) ? 20 : 1000);
}
BENCHMARK(BM_LoadAndCsp)
    ->ArgNames({"big", "all"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
