// instance.cpp - one copy of the program per user session, whatever game
// folder it plays: an exclusive flock on "orva.lock" in $XDG_RUNTIME_DIR,
// held for the life of the process (the kernel lets it go when the process
// ends, however it ends).  Where that is not set to a folder the lock
// is "orva-UID.lock" in $TMPDIR (else /tmp), used only when it is this
// user's own regular file.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

static int LockFd = -1;

static int OpenOwnFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

static std::string EnvFolder(const char* name) {
    const char* v = getenv(name);
    std::string dir = v && v[0] == '/' ? v : "";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

static std::string LockPath() {
    std::string runtime = EnvFolder("XDG_RUNTIME_DIR");
    struct stat st;
    if (!runtime.empty() && stat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return runtime + "/orva.lock";
    std::string tmp = EnvFolder("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    return tmp + "/orva-" + std::to_string((unsigned long)geteuid()) + ".lock";
}

bool PlatAcquireInstanceLock() {
    if (LockFd >= 0) return true;
    std::string path = LockPath();
    int fd = OpenOwnFile(path);
    if (fd < 0) {  // nowhere to lock (or another user's file): do not refuse to run
        fprintf(stderr, "orva: cannot use the lock file %s; another copy is not kept out\n", path.c_str());
        return true;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) {
            close(fd);
            return false;
        }
        break;  // locks not supported here: run unlocked
    }
    LockFd = fd;
    return true;
}

void PlatReleaseInstanceLock() {
    if (LockFd < 0) return;
    flock(LockFd, LOCK_UN);
    close(LockFd);
    LockFd = -1;
}
