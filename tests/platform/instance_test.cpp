// The single-instance lock: one copy per user session, on any folder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>

#include "plat_test.h"

namespace {

// Sets an environment variable (unsets it for null) for the life of the
// object.
struct EnvSetting {
    std::string name, old;
    bool had;
    EnvSetting(const char* n, const char* value) : name(n) {
        const char* v = getenv(n);
        had = v != nullptr;
        if (v) old = v;
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~EnvSetting() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// Whether another copy of the program started on the game folder `dir`
// would run: it takes the lock through PlatAcquireInstanceLock in a fresh
// process with this one's environment.  1 when it could, 0 when not.
int OtherCopyAcquires(const std::string& dir) {
    std::string cmd = "cd '" + dir + "' && PLAT_LOCK_HELPER=1 /proc/" + std::to_string(getpid()) +
                      "/exe --gtest_filter=Instance.HelperProcess >/dev/null 2>&1";
    int status = system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Instance, HelperProcess) {
    if (!getenv("PLAT_LOCK_HELPER")) GTEST_SKIP() << "run by the other Instance tests";
    _exit(PlatAcquireInstanceLock() ? 1 : 0);
}

// The lock is the user's: "orva.lock" in XDG_RUNTIME_DIR, or where that is
// not a folder, "orva-UID.lock" in TMPDIR.  Whatever folder a second copy
// plays, it is refused while the first holds the lock, and runs once the
// first has let it go (or ended, however: the kernel lets a lock go).
TEST(Instance, SecondCopyIsRefusedOnAnyFolder) {
    ScratchDir runtime, tmp, game, other;
    std::string missing = runtime / "missing";
    std::string fallback = tmp / ("orva-" + std::to_string((unsigned long)geteuid()) + ".lock");
    struct Case {
        const char* runtime;  // XDG_RUNTIME_DIR, null for unset
        std::string file;     // the lock file expected
    } cases[] = {{runtime.path.c_str(), runtime / "orva.lock"},
                 {nullptr, fallback},
                 {"relative", fallback},
                 {missing.c_str(), fallback}};
    EnvSetting tmpdir("TMPDIR", tmp.path.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime ? c.runtime : "unset");
        EnvSetting xdg("XDG_RUNTIME_DIR", c.runtime);
        InGameDir in(game.path);
        EXPECT_EQ(OtherCopyAcquires(other.path), 1);  // nobody holds it yet
        ASSERT_TRUE(PlatAcquireInstanceLock());
        struct stat st;
        ASSERT_EQ(stat(c.file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_TRUE(PlatAcquireInstanceLock());  // again in the same process
        EXPECT_EQ(OtherCopyAcquires(game.path), 0);
        EXPECT_EQ(OtherCopyAcquires(other.path), 0);
        PlatReleaseInstanceLock();
        EXPECT_EQ(OtherCopyAcquires(other.path), 1);
        PlatReleaseInstanceLock();  // harmless when not held
        // A copy killed while it held the lock leaves the file, not the lock.
        pid_t pid = fork();
        if (pid == 0) {
            PlatAcquireInstanceLock();
            raise(SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(stat(c.file.c_str(), &st), 0);
        EXPECT_EQ(OtherCopyAcquires(other.path), 1);
    }
}

// Another user's file where the fallback lock goes is not used: whoever
// made it could hold it and keep this user's games from starting.  The
// program then runs, unlocked.
TEST(Instance, AnotherUsersLockFileIsNotUsed) {
    if (geteuid() != 0) GTEST_SKIP() << "making another user's file needs root";
    ScratchDir tmp;
    EnvSetting tmpdir("TMPDIR", tmp.path.c_str());
    EnvSetting xdg("XDG_RUNTIME_DIR", nullptr);
    std::string name = "orva-" + std::to_string((unsigned long)geteuid()) + ".lock";
    std::string file = tmp / name;
    tmp.Write(name, "");
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    int fd = open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);  // "the other user" holds it
    EXPECT_TRUE(PlatAcquireInstanceLock());
    PlatReleaseInstanceLock();
    close(fd);
}
