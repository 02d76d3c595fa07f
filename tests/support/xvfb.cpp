// xvfb.cpp - a private X server and games in a window on it.
#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/game_folder.h"

// Starts Xvfb in a forked child that picks a free display itself and writes the display's number
// to a pipe (-displayfd). The parent blocks on that pipe until the line break, so `name` is set
// only once the server listens. The child's output goes to /dev/null, and it gets SIGTERM when its
// parent dies. Stop ends and reaps the server. StartWindowGame forks the game and sets DISPLAY,
// XDG_RUNTIME_DIR and SDL's audio device in the child's environment only.
XvfbServer::XvfbServer(int width, int height, int depth) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        why = "/usr/bin/Xvfb is not installed (scripts/install-deps installs xvfb)";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe for Xvfb's display number";
        return;
    }
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives its caller
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        std::string size = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
        std::string fd = std::to_string(fds[1]);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp",
              "-noreset", (char*)nullptr);
        _exit(127);
    }
    // The write end is closed here so that read sees end-of-file when the child exits without
    // writing a number.
    close(fds[1]);
    // The server writes its number and a line break once it listens.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        why = "Xvfb did not start";
        Stop();
        return;
    }
    name = ":" + number;
}

void XvfbServer::Stop() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

pid_t StartWindowGame(const std::string& dir, const std::string& display, const std::string& audio_file) {
    std::string runtime = RuntimeFolder(dir);
    pid_t pid = fork();
    if (pid == 0) {
        // SIGKILL at the parent's death means a crashed test leaves no game running on the
        // display.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        // Removing these inherited settings keeps the session's own display choice from steering
        // the game away from DISPLAY.
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", audio_file.empty() ? "dummy" : "disk", 1);
        if (!audio_file.empty()) setenv("SDL_DISKAUDIOFILE", audio_file.c_str(), 1);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        const char* exe = getenv("ORVA_BENCH_EXE");
        if (!exe || !*exe) exe = ORVA_EXE;
        execl(exe, exe, dir.c_str(), (char*)nullptr);
        _exit(127);
    }
    return pid;
}
