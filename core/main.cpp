// main.cpp - the program's entry: the command line, the game folder and the
// backend, then the engine.
//
//   orva [GAME_DIR]
//   orva --headless [--events FILE] [--click-waits] [--max-ms N]
//        [--frame-out FILE.bmp] [--audio-out FILE.wav] [--display-bits N]
//        [GAME_DIR]
//   orva --help
#include <errno.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/startup.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

// The text that --help prints to standard output, after which main returns 0 without touching the
// game folder; every command-line refusal below instead returns 2.
static const char kUsage[] =
    "usage: orva [GAME_DIR]\n"
    "       orva --headless [--events FILE] [--click-waits] [--max-ms N]\n"
    "            [--frame-out FILE.bmp] [--audio-out FILE.wav] [--display-bits N]\n"
    "            [GAME_DIR]\n"
    "\n"
    "Plays the game in GAME_DIR (default: the current folder) in a window.\n"
    "One copy plays at a time in a user's session; its lock is the file\n"
    "orva.lock in $XDG_RUNTIME_DIR (else orva-UID.lock in $TMPDIR or /tmp).\n"
    "\n"
    "  -h, --help           print this help and exit\n"
    "  --headless           run without a window, on a virtual clock; message\n"
    "                       boxes go to standard error as 'caption: text'\n"
    "  --events FILE        (headless) input to play: lines 'TIME_MS EVENT ARGS'\n"
    "                       (click X Y, key NAME, close, answer yes|no ...)\n"
    "  --click-waits        (headless) answer every wait for a click at once\n"
    "  --max-ms N           (headless) stop after N ms of virtual time with\n"
    "                       exit status 124\n"
    "  --frame-out FILE.bmp (headless) write the last frame shown at the end\n"
    "  --audio-out FILE.wav (headless) write the sound the mixer made, 44100 Hz\n"
    "                       16-bit stereo, as virtual time passed\n"
    "  --display-bits N     (headless) the display's bits per pixel (default 24);\n"
    "                       1, 4 or 8 are refused at start, as in a window\n"
    "\n"
    "Exit status: 0 when the game ends (or a second copy or a display of too\n"
    "few colours is refused), 1 after a fatal script error, when no script is\n"
    "found or when the window cannot be drawn into, 2 for a bad command line,\n"
    "255 when the game ends with -1, 124 when --max-ms ran out, 128+N when\n"
    "closed by signal N.\n";

// A command-line fault: what was wrong, then a pointer to --help.
static int BadUsage(const char* what, const char* arg) {
    // With arg null only the message is printed, so BadUsage("unknown option", "-x") gives "orva:
    // unknown option: -x" but BadUsage("x", nullptr) gives "orva: x".
    fprintf(stderr, "orva: %s%s%s\nTry 'orva --help' for the options.\n", what,
            arg ? ": " : "", arg ? arg : "");
    return 2;
}

// Arguments are read left to right in any order, then checked together, then relative paths are
// fixed before the folder changes, and only then does the platform start.
int main(int argc, char** argv) {
    PlatOptions opt;
    std::string game_dir = ".";
    bool have_dir = false;
    std::string audio_out;
    // A value option takes the next argument through ++i, so "--max-ms 500" uses two slots and the
    // value is never read as a folder.
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
            fputs(kUsage, stdout);
            return 0;
        } else if (strcmp(a, "--headless") == 0) {
            opt.headless = true;
        } else if (strcmp(a, "--click-waits") == 0) {
            opt.click_waits = true;
        } else if (strcmp(a, "--events") == 0 || strcmp(a, "--frame-out") == 0 ||
                   strcmp(a, "--max-ms") == 0 || strcmp(a, "--audio-out") == 0 ||
                   strcmp(a, "--display-bits") == 0) {
            // "orva --headless --events" ends here with status 2, since no argument follows the
            // option.
            if (i + 1 >= argc) return BadUsage("a value is missing after", a);
            const char* v = argv[++i];
            if (strcmp(a, "--events") == 0) {
                opt.events_file = v;
            } else if (strcmp(a, "--frame-out") == 0) {
                opt.frame_out = v;
            } else if (strcmp(a, "--audio-out") == 0) {
                audio_out = v;
            } else if (strcmp(a, "--display-bits") == 0) {
                char* end;
                long bits = strtol(v, &end, 10);
                // Empty text, trailing characters ("24x" leaves *end at 'x') and anything outside
                // 1..32 are refused; 1, 4 and 8 pass here and are refused later, at start.
                if (!*v || *end || bits < 1 || bits > 32)
                    return BadUsage("--display-bits needs a number of bits from 1 to 32, not", v);
                opt.display_bits = (int)bits;
            } else {
                char* end;
                // Cleared first so that ERANGE can only come from this strtoll call; a negative
                // value such as "-5" is refused too.
                errno = 0;
                opt.max_ms = strtoll(v, &end, 10);
                if (!*v || *end || opt.max_ms < 0 || errno == ERANGE)
                    return BadUsage("--max-ms needs a number of milliseconds, not", v);
            }
        } else if (a[0] == '-' && a[1]) {
            return BadUsage("unknown option", a);
        } else if (!have_dir) {
            game_dir = a;
            have_dir = true;
        } else {
            // A second non-option argument is refused rather than replacing the first folder.
            return BadUsage("only one game folder may be given; extra argument", a);
        }
    }
    // A max_ms of 0 or more counts as given, and display_bits counts only when it is not 24, so
    // "--display-bits 24" without --headless is accepted.
    if (!opt.headless && (opt.click_waits || !opt.events_file.empty() || opt.max_ms >= 0 ||
                          !opt.frame_out.empty() || !audio_out.empty() || opt.display_bits != 24)) {
        fprintf(stderr, "orva: --events, --click-waits, --max-ms, --frame-out, --audio-out and "
                        "--display-bits need --headless\n");
        return 2;
    }
    if (!audio_out.empty()) {
        // Named from where orva was started, not from the game folder.
        char cwd[PATH_MAX];
        // If getcwd fails, the path stays relative.
        if (audio_out[0] != '/' && getcwd(cwd, sizeof cwd)) audio_out = std::string(cwd) + "/" + audio_out;
        HeadlessSetAudioOut(audio_out.c_str());
    }
    struct stat st;
    // A missing folder (ENOENT) and any other stat failure get different messages but the same
    // status, 2.
    if (stat(game_dir.c_str(), &st) != 0) {
        if (errno == ENOENT)
            fprintf(stderr, "orva: the game folder %s does not exist\n", game_dir.c_str());
        else
            fprintf(stderr, "orva: cannot open the game folder %s: %s\n", game_dir.c_str(),
                    strerror(errno));
        return 2;
    }
    if (!S_ISDIR(st.st_mode)) {
        fprintf(stderr, "orva: %s is a file, not a game folder\n", game_dir.c_str());
        return 2;
    }
    // Paths given on the command line are taken before the folder changes.
    auto absolute = [](std::string& p) {
        if (p.empty() || p[0] == '/') return;
        // realpath of "." gives the working directory with symbolic links resolved; if it fails,
        // the path stays relative.
        if (char* r = realpath(".", nullptr)) {
            p = std::string(r) + "/" + p;
            free(r);
        }
    };
    absolute(opt.events_file);
    absolute(opt.frame_out);
    // This comes after every relative path has been made absolute, since both paths are named from
    // the folder orva was started in.
    if (!PlatSetGameDir(game_dir.c_str())) {
        fprintf(stderr, "orva: cannot open the game folder %s\n", game_dir.c_str());
        return 2;
    }
    // Status 1 when the platform cannot start, which the usage text counts among window failures.
    if (!PlatInit(opt)) return 1;
    // main has no return after this, and falling off the end of main returns 0.
    WinMain();
}
