// game_folder.cpp - tiny game folders and the headless runner for tests.
#include "tests/support/game_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace fs = std::filesystem;
// Builds throwaway game folders under the build tree for the running test, writes files and CP932
// scripts into them, and runs the orva executable on them as a child process. RunGame turns
// RunOptions into command-line flags and hands them to RunOrva. RunOrva spawns the program with
// its input from /dev/null, its output and errors captured to files in the run folder beside the
// game folder, and XDG_RUNTIME_DIR replaced in an otherwise inherited environment. It polls the
// child until it ends or its real-time limit passes, then reads back the output, resource usage
// and message-box lines.
extern char** environ;

std::string Cp932(const std::string& utf8) { return Utf8ToCp932(utf8); }
std::string Utf8(const std::string& cp932) { return Cp932ToUtf8(cp932); }

// The name joins the running test's suite, its name and this process id, so test processes running
// side by side get separate folders; outside a test it is "game". Any earlier folder with that
// name is removed first, so each call starts empty.
std::string MakeGameFolder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name()
                            : "game";
    // A slash in a parameterized test's name would otherwise turn into a nested path.
    for (char& c : name)
        if (c == '/') c = '_';
    fs::path dir = fs::path(ORVA_TEST_BINARY_DIR) / "games" /
                   (name + "." + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

void WriteGameFile(const std::string& dir, const std::string& rel_path,
                   const std::string& bytes) {
    fs::path p = fs::path(dir) / rel_path;
    // Parent folders of a nested rel_path such as "sub/a.wav" are created first; an existing file
    // is truncated.
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(bytes.data(), (std::streamsize)bytes.size());
}

void WriteScript(const std::string& dir, const std::string& utf8_text,
                 const std::string& name) {
    WriteGameFile(dir, name, Cp932(utf8_text));
}

// False only when the file cannot be opened; an empty file gives true and an empty out.
bool ReadGameFileBytes(const std::string& dir, const std::string& rel_path, std::string* out) {
    std::ifstream f(fs::path(dir) / rel_path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    *out = s.str();
    return true;
}

static std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void CopyGameFolder(const std::string& from, const std::string& dir) {
    std::error_code ec;
    // The error_code overload means a missing `from` throws nothing and copies nothing. Only
    // regular files are copied, each keeping its path relative to `from`.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(from, ec))
        if (e.is_regular_file()) WriteGameFile(dir, fs::relative(e.path(), from).string(), Slurp(e.path()));
}

static fs::path RunFolder(const std::string& dir) {
    // For the game folder /b/games/T.123 this is /b/games/T.123.run, a sibling, so a run never
    // writes into the game folder itself.
    fs::path work = fs::path(dir).parent_path() / (fs::path(dir).filename().string() + ".run");
    fs::create_directories(work);
    return work;
}

std::string RuntimeFolder(const std::string& dir) { return RunFolder(dir).string(); }

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& set) {
    std::vector<std::string> env = set;
    for (char** e = environ; *e; e++) {
        bool replaced = false;
        for (const std::string& s : set)
            replaced |= strncmp(*e, s.c_str(), s.find('=') + 1) == 0;
        if (!replaced) env.push_back(*e);
    }
    return env;
}

RunResult RunGame(const std::string& dir, const RunOptions& opt) {
    fs::path work = RunFolder(dir);
    std::vector<std::string> args = {"--headless"};
    if (!opt.events.empty()) {
        // The events text goes to a file in the run folder, and that file's path follows --events.
        std::ofstream(work / "events.txt") << opt.events;
        args.push_back("--events");
        args.push_back((work / "events.txt").string());
    }
    if (opt.click_waits) args.push_back("--click-waits");
    // A negative max_ms passes no --max-ms at all.
    if (opt.max_ms >= 0) {
        args.push_back("--max-ms");
        args.push_back(std::to_string(opt.max_ms));
    }
    if (!opt.frame_out.empty()) {
        args.push_back("--frame-out");
        args.push_back(opt.frame_out);
    }
    args.push_back(dir);
    return RunOrva(args, dir, opt.real_timeout_s, opt.runtime_dir);
}

RunResult RunOrva(std::vector<std::string> args, const std::string& dir, int real_timeout_s,
                  const std::string& runtime_dir) {
    fs::path work = RunFolder(dir);
    const char* exe = getenv("ORVA_BENCH_EXE");
    // A non-empty ORVA_BENCH_EXE replaces the built executable as argv[0], and posix_spawn also
    // takes argv[0] as the path to run.
    args.insert(args.begin(), exe && *exe ? exe : ORVA_EXE);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env =
        EnvironmentWith({"XDG_RUNTIME_DIR=" + (runtime_dir.empty() ? work.string() : runtime_dir)});
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string out_path = (work / "stdout").string(), err_path = (work / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With its input on /dev/null the child never waits on the test's terminal; both output files
    // are truncated on each run.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    RunResult r;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // After a failed spawn the status stays -1 and err holds the message, while out and boxes stay
    // empty.
    if (rc != 0) {
        r.err = "spawn failed";
        return r;
    }
    int status = 0;
    struct rusage usage = {};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(real_timeout_s);
    for (;;) {
        // The child is polled every 2 ms; wait4 also fills usage when it reaps the child.
        pid_t w = wait4(pid, &status, WNOHANG, &usage);
        if (w == pid) break;
        // Past the deadline the child is killed and reaped, and status -1 marks this so that no
        // exit code or usage is reported.
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child ended by a signal keeps status -1 but still reports its usage.
    if (status != -1 && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (status != -1) {
        r.peak_rss_kb = usage.ru_maxrss;
        r.minor_faults = usage.ru_minflt;
        r.user_s = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6;
        r.system_s = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    }
    r.out = Slurp(out_path);
    r.err = Slurp(err_path);
    std::istringstream lines(r.err);
    // Each stderr line holding ": " and not starting with "orva:" counts as a message box: "Error:
    // no file" is kept, while "orva: warning: x" is not.
    for (std::string line; std::getline(lines, line);)
        if (line.find(": ") != std::string::npos && line.rfind("orva:", 0) != 0)
            r.boxes.push_back(line);
    return r;
}
