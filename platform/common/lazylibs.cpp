// lazylibs.cpp - FFmpeg, FluidSynth and libcdio, loaded when needed.
// Most runs play no movie, no MIDI and no CD, and these libraries with their
// dependency trees are most of what the dynamic loader would map at start.
// Each function of lazylibs_list.h is defined here with C linkage and the
// library's own prototype; its first call looks the function up (loading
// its library), later calls go straight through the pointer kept.  A
// library or function that is missing ends the program with a line naming
// it; the CD libraries are optional instead: PlatHaveCdio and
// PlatHaveCdParanoia load them and say whether they are there.
//
// FFmpeg, which many games' music and sounds need (MP3 and compressed
// waves, rate conversion, movies), is loaded ahead on a thread of its own
// once the game's window is shown (PlatBeginMediaLoad): mapping and
// relocating its hundred or so libraries takes a tenth of a second or more,
// which the first such sound would otherwise hold the script for.  The
// thread loads one library after the other, each after those it needs,
// looks up all of that library's functions and only then lets them be
// used; a function whose library the thread has yet to finish waits for
// it, so a call at the very start waits for the rest of that load, no
// longer.  A library the thread could not load is loaded again by its
// first call, which then reports it as before.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>
#include <fluidsynth.h>

#include "platform/common/backend.h"
#include "platform/platform.h"

// The run-time names of the libraries (their sonames, found when the build
// is configured).
#ifndef ORVA_SONAME_AVFORMAT
#define ORVA_SONAME_AVFORMAT "libavformat.so"
#define ORVA_SONAME_AVCODEC "libavcodec.so"
#define ORVA_SONAME_AVUTIL "libavutil.so"
#define ORVA_SONAME_SWSCALE "libswscale.so"
#define ORVA_SONAME_SWRESAMPLE "libswresample.so"
#define ORVA_SONAME_FLUIDSYNTH "libfluidsynth.so"
#define ORVA_SONAME_CDIO "libcdio.so"
#define ORVA_SONAME_CDIO_CDDA "libcdio_cdda.so"
#define ORVA_SONAME_CDIO_PARANOIA "libcdio_paranoia.so"
#endif

namespace {

enum LazyLibrary {
    LibAvformat, LibAvcodec, LibAvutil, LibSwscale, LibSwresample, LibFluidsynth,
    LibCdio, LibCdioCdda, LibCdioParanoia, LazyLibraryCount
};
const char* const LibraryFiles[LazyLibraryCount] = {
    ORVA_SONAME_AVFORMAT, ORVA_SONAME_AVCODEC, ORVA_SONAME_AVUTIL,
    ORVA_SONAME_SWSCALE, ORVA_SONAME_SWRESAMPLE, ORVA_SONAME_FLUIDSYNTH,
    ORVA_SONAME_CDIO, ORVA_SONAME_CDIO_CDDA, ORVA_SONAME_CDIO_PARANOIA};

// The functions of lazylibs_list.h, numbered in its order, with their
// library and name, and the pointer each call goes through (null until it
// is looked up).
enum LazyFunction {
#define LAZY(lib, ret, name, params, args) Fn_##name,
#include "platform/common/lazylibs_list.h"
#undef LAZY
    LazyFunctionCount
};
struct LazyFunctionEntry {
    LazyLibrary lib;
    const char* name;
};
const LazyFunctionEntry Functions[LazyFunctionCount] = {
#define LAZY(lib, ret, name, params, args) {Lib##lib, #name},
#include "platform/common/lazylibs_list.h"
#undef LAZY
};
std::atomic<void*> Slots[LazyFunctionCount];

// FFmpeg's libraries in the order the thread loads them, each after those
// it needs: the small ones the rate conversion uses first.
const LazyLibrary AheadOrder[] = {LibAvutil, LibSwresample, LibAvcodec, LibAvformat, LibSwscale};

// Handles, Pending and the optional libraries' first loads.
std::mutex LoadLock;
std::condition_variable LoadDone;
void* Handles[LazyLibraryCount];
bool Pending[LazyLibraryCount];  // the thread has yet to finish it
std::atomic<bool> AheadStop{false};
// The thread runs (detached).  A process that ends through exit() (a test
// program) waits for it to end first, so that it never runs on while
// static objects are destroyed; PlatExit ends the process at once instead.
bool LoaderRunning;

void LoadAhead() {
    for (LazyLibrary lib : AheadOrder) {
        // Once the program ends nothing more is loaded: its exit waits at
        // most for the library under way.
        void* h = AheadStop ? nullptr : dlopen(LibraryFiles[lib], RTLD_NOW | RTLD_LOCAL);
        if (h) {
            for (int fn = 0; fn < LazyFunctionCount; fn++)
                if (Functions[fn].lib == lib)
                    if (void* f = dlsym(h, Functions[fn].name)) Slots[fn].store(f, std::memory_order_release);
        }
        {
            std::lock_guard<std::mutex> hold(LoadLock);
            if (h) Handles[lib] = h;
            Pending[lib] = false;
        }
        LoadDone.notify_all();
    }
    std::lock_guard<std::mutex> hold(LoadLock);
    LoaderRunning = false;
    LoadDone.notify_all();
}

[[noreturn]] void LoadFailed(const std::string& what) {
    static std::atomic<int> failing{0};
    fprintf(stderr, "orva: %s\n", what.c_str());
    // A look-up that fails again while the program ends (an at-exit routine
    // closing a decoder) ends it at once.
    if (failing.exchange(1)) _exit(1);
    PlatMarkFailure();
    PlatExit(1);
}

void* LazySymbol(LazyLibrary lib, const char* name) {
    std::string error;
    {
        std::lock_guard<std::mutex> hold(LoadLock);
        if (!Handles[lib]) Handles[lib] = dlopen(LibraryFiles[lib], RTLD_NOW | RTLD_LOCAL);
        if (!Handles[lib]) {
            const char* why = dlerror();
            error = std::string(LibraryFiles[lib]) + " cannot be loaded (" + (why ? why : "?") +
                    "); it is needed to play this file";
        } else if (void* f = dlsym(Handles[lib], name)) {
            return f;
        } else {
            error = std::string(LibraryFiles[lib]) + " has no function " + name;
        }
    }
    LoadFailed(error);
}

// The first call of a function: waits while the thread loads its library,
// then takes what the thread looked up or looks it up itself.
void* Resolve(LazyFunction fn) {
    LazyLibrary lib = Functions[fn].lib;
    {
        std::unique_lock<std::mutex> hold(LoadLock);
        LoadDone.wait(hold, [lib] { return !Pending[lib]; });
    }
    void* f = Slots[fn].load(std::memory_order_acquire);
    if (!f) {
        f = LazySymbol(lib, Functions[fn].name);
        Slots[fn].store(f, std::memory_order_release);
    }
    return f;
}

// Opens an optional library once: false (with one line naming it the first
// time) when it cannot be loaded.
bool TryLoad(LazyLibrary lib) {
    static bool told[LazyLibraryCount];
    std::lock_guard<std::mutex> hold(LoadLock);
    if (Handles[lib]) return true;
    Handles[lib] = dlopen(LibraryFiles[lib], RTLD_NOW | RTLD_LOCAL);
    if (Handles[lib]) return true;
    if (!told[lib]) {
        told[lib] = true;
        const char* why = dlerror();
        fprintf(stderr, "orva: %s cannot be loaded (%s); CD audio plays only from a folder of track files\n",
                LibraryFiles[lib], why ? why : "?");
    }
    return false;
}

}  // namespace

static void WaitForLoader() {
    AheadStop = true;
    std::unique_lock<std::mutex> hold(LoadLock);
    LoadDone.wait(hold, [] { return !LoaderRunning; });
}

void PlatBeginMediaLoad() {
    static std::once_flag once;
    std::call_once(once, [] {
        {
            std::lock_guard<std::mutex> hold(LoadLock);
            for (LazyLibrary lib : AheadOrder) Pending[lib] = true;
            LoaderRunning = true;
        }
        try {
            std::thread(LoadAhead).detach();
            atexit(WaitForLoader);
        } catch (const std::system_error&) {
            // No thread: each library is loaded at its first use.
            std::lock_guard<std::mutex> hold(LoadLock);
            for (LazyLibrary lib : AheadOrder) Pending[lib] = false;
            LoaderRunning = false;
        }
    });
}

void StopMediaLoad() { AheadStop = true; }

bool PlatHaveCdio() { return TryLoad(LibCdio); }
bool PlatHaveCdParanoia() { return TryLoad(LibCdio) && TryLoad(LibCdioCdda) && TryLoad(LibCdioParanoia); }

#define LAZY(lib, ret, name, params, args)                                   \
    extern "C" ret name params {                                             \
        void* f = Slots[Fn_##name].load(std::memory_order_acquire);          \
        if (!f) f = Resolve(Fn_##name);                                      \
        return reinterpret_cast<decltype(&name)>(f) args;                    \
    }
#include "platform/common/lazylibs_list.h"
#undef LAZY
