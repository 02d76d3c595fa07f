// xvfb.h - a private X server for the real-window tests and benchmarks, and
// games started in a window on it.
#pragma once
#include <sys/types.h>

#include <string>

// Xvfb on a display number it picks itself (-displayfd), so that runs side
// by side never share a server, its screen `depth` bits per pixel; stopped
// with the object.  `name` is ":N" once it listens; otherwise `why` says
// what failed.
struct XvfbServer {
    pid_t pid = -1;
    std::string name, why;
    XvfbServer(int width, int height, int depth = 24);
    void Stop();
    ~XvfbServer() { Stop(); }
};

// Starts the built orva on the game folder `dir` in a window on `display`
// (sound to SDL's silent device, or with `audio_file` to SDL's device that
// writes the raw 16-bit stereo samples to that file; standard output to
// /dev/null; XDG_RUNTIME_DIR the folder's RuntimeFolder); the game is
// killed when the calling process ends.  -1 when
// it cannot be started.  The environment's ORVA_BENCH_EXE, when set, names
// another orva to start (a benchmark comparing builds of two commits).
pid_t StartWindowGame(const std::string& dir, const std::string& display, const std::string& audio_file = "");
