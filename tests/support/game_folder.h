// game_folder.h - tiny game folders for script-level tests, and the headless
// runner that plays them in a child process.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// CP932 bytes of a UTF-8 text (test sources are UTF-8).
std::string Cp932(const std::string& utf8);
std::string Utf8(const std::string& cp932);

// A fresh, empty folder for the current test (under the build tree).
std::string MakeGameFolder();
// Writes bytes to dir/rel_path (UTF-8 path; folders are created).
void WriteGameFile(const std::string& dir, const std::string& rel_path,
                   const std::string& bytes);
// Writes a script text given in UTF-8 as CP932 ("0.txt" by default).
void WriteScript(const std::string& dir, const std::string& utf8_text,
                 const std::string& name = "0.txt");
bool ReadGameFileBytes(const std::string& dir, const std::string& rel_path, std::string* out);
// Copies the files of the folder `from` and of its subfolders into `dir`
// (a game shipped in the source tree, played without writing there).
void CopyGameFolder(const std::string& from, const std::string& dir);

struct RunResult {
    int status = -1;                  // the exit status; -1 when killed
    std::string out, err;             // standard output and error (UTF-8)
    std::vector<std::string> boxes;   // "caption: text" lines of the message boxes
    long peak_rss_kb = 0;             // the child's highest resident size
    long minor_faults = 0;            // the child's page faults served without I/O
    double user_s = 0, system_s = 0;  // the child's CPU time, all its threads
};
struct RunOptions {
    std::string events;               // events file text, "" for none
    bool click_waits = false;
    long long max_ms = 600000;        // virtual time; -1 for none
    std::string frame_out;            // path for --frame-out, "" for none
    int real_timeout_s = 60;          // the child is killed after this
    std::string runtime_dir;          // its XDG_RUNTIME_DIR, "" for RuntimeFolder(dir)
};
// Runs `orva --headless ... dir` and collects what it did.
RunResult RunGame(const std::string& dir, const RunOptions& opt = RunOptions());
// Runs `orva ARGS...` as given, its output kept beside the folder `dir`.
// The environment's ORVA_BENCH_EXE, when set, names the orva to run (a
// build of another commit, for a benchmark's comparison).
RunResult RunOrva(std::vector<std::string> args, const std::string& dir,
                  int real_timeout_s = 60, const std::string& runtime_dir = "");
// The folder beside a game folder that holds a run's files, made when
// missing.  Runs of orva started by the tests take it as XDG_RUNTIME_DIR,
// where the one copy a user may run keeps its lock: runs on different
// folders, in parallel tests and beside a game the user plays, never
// refuse each other, and two copies on one folder still do.
std::string RuntimeFolder(const std::string& dir);
// The environment of this process with the NAME=VALUE entries of `set` in
// place of those names' own.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& set);
