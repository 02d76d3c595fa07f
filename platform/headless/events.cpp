// events.cpp - the headless events file: key names and the line parser.
#include <errno.h>
#include <stdlib.h>
#include <strings.h>

#include <sstream>

#include "platform/headless/headless.h"

// Pairs a multi-letter key name with its virtual-key code; HeadlessKeyCode matches the name
// ignoring case.
struct KeyName {
    const char* name;
    int vk;
};

// Only multi-letter names are listed here: single letters and digits are mapped directly by
// HeadlessKeyCode and never reach this table.
static const KeyName KeyNames[] = {
    {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"space", VK_SPACE},
    {"tab", VK_TAB}, {"backspace", VK_BACK}, {"up", VK_UP}, {"down", VK_DOWN},
    {"left", VK_LEFT}, {"right", VK_RIGHT}, {"pageup", VK_PRIOR},
    {"pagedown", VK_NEXT}, {"home", VK_HOME}, {"end", VK_END},
    {"insert", VK_INSERT}, {"delete", VK_DELETE}, {"shift", VK_SHIFT},
    {"ctrl", VK_CONTROL}, {"alt", VK_MENU},
    {"f1", VK_F1}, {"f2", VK_F2}, {"f3", VK_F3}, {"f4", VK_F4},
    {"f5", VK_F5}, {"f6", VK_F6}, {"f7", VK_F7}, {"f8", VK_F8},
    {"f9", VK_F9}, {"f10", VK_F10}, {"f11", VK_F11}, {"f12", VK_F12},
};

// Returns 0 for a null, empty or unknown name, and callers take 0 as the failure. A one-character
// name gives the upper-case code for a letter, so "a" and "A" both give 65, and a digit gives its
// own character code. Any other single character gives 0 without searching the table.
int HeadlessKeyCode(const char* name) {
    if (!name || !*name) return 0;
    if (!name[1]) {
        char c = name[0];
        if (c >= 'a' && c <= 'z') return c - 32;
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        return 0;
    }
    // Case is ignored, so "F5", "f5" and "F5" in any mix all give VK_F5.
    for (const KeyName& k : KeyNames)
        if (strcasecmp(k.name, name) == 0) return k.vk;
    return 0;
}

// A whole-token integer in [lo, hi].
static bool ParseInt(const std::string& s, long long lo, long long hi, long long* v) {
    // Without this check an empty token would pass: strtoll would leave end at the terminator and
    // report 0.
    if (s.empty()) return false;
    // Cleared so that only this call's overflow (ERANGE) makes the parse fail.
    errno = 0;
    char* end = nullptr;
    long long x = strtoll(s.c_str(), &end, 10);
    // A non-null *end means trailing characters, as in "12ms", and the whole token is rejected.
    if (errno || *end || x < lo || x > hi) return false;
    *v = x;
    return true;
}

// Returns 1 with *ev filled, 0 for a blank or comment line with *ev untouched, or -1 with the
// message in *error when error is not null.
int HeadlessParseEventLine(const char* line, HeadlessEvent* ev, std::string* error) {
    std::string text = line ? line : "";
    // Comments are whole lines: '#' elsewhere is a character of the line.
    size_t first = text.find_first_not_of(" \t");
    if (first != std::string::npos && text[first] == '#') return 0;
    std::istringstream in(text);
    std::vector<std::string> w;
    // Splits on runs of blanks, so tokens never hold spaces or tabs.
    for (std::string t; in >> t;) w.push_back(t);
    if (w.empty()) return 0;

    // Stores the message if there is a place for it, and returns -1.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return -1;
    };
    long long time;
    // strtoll would accept a sign, so "+5" and "-0" are refused here. Without this check "-0"
    // would pass the range test.
    if (w[0][0] == '-' || w[0][0] == '+' || !ParseInt(w[0], 0, (1LL << 53), &time))
        return fail("the time '" + w[0] + "' is not a number of milliseconds");
    if (w.size() < 2) return fail("an event is missing after the time");
    HeadlessEvent e;
    e.time = (uint64_t)time;
    const std::string& name = w[1];
    size_t args = w.size() - 2;
    // Gives an empty string when the count matches, else a message: a line "10 wheel 1 2 3" gives
    // "'wheel' takes 1 argument, not 3".
    auto want = [&](size_t n) {
        return args == n ? std::string()
                         : "'" + name + "' takes " + std::to_string(n) + " argument" +
                               (n == 1 ? "" : "s") + ", not " + std::to_string(args);
    };
    std::string bad;
    if (!strcasecmp(name.c_str(), "click") || !strcasecmp(name.c_str(), "rclick") ||
        !strcasecmp(name.c_str(), "mclick") || !strcasecmp(name.c_str(), "move")) {
        e.kind = !strcasecmp(name.c_str(), "click")    ? EvClick
                 : !strcasecmp(name.c_str(), "rclick") ? EvRClick
                 : !strcasecmp(name.c_str(), "mclick") ? EvMClick
                                                       : EvMove;
        // The count is checked first, so w[2] and w[3] exist when they are read.
        if (!(bad = want(2)).empty()) return fail(bad);
        long long x, y;
        if (!ParseInt(w[2], -32768, 32767, &x) || !ParseInt(w[3], -32768, 32767, &y))
            return fail("'" + name + "' needs two coordinates from -32768 to 32767");
        e.x = (int)x;
        e.y = (int)y;
    } else if (!strcasecmp(name.c_str(), "wheel")) {
        e.kind = EvWheel;
        if (!(bad = want(1)).empty()) return fail(bad);
        long long n;
        // A count of zero notches is refused even though it lies within the range.
        if (!ParseInt(w[2], -100, 100, &n) || n == 0)
            return fail("'wheel' needs a notch count from -100 to 100, not 0");
        e.n = (int)n;
    } else if (!strcasecmp(name.c_str(), "key") || !strcasecmp(name.c_str(), "keydown") ||
               !strcasecmp(name.c_str(), "keyup")) {
        e.kind = !strcasecmp(name.c_str(), "key")       ? EvKey
                 : !strcasecmp(name.c_str(), "keydown") ? EvKeyDown
                                                        : EvKeyUp;
        if (!(bad = want(1)).empty()) return fail(bad);
        // A name such as "enter", "F5" or "q"; 0 means the name is unknown.
        e.n = HeadlessKeyCode(w[2].c_str());
        if (!e.n) return fail("unknown key name '" + w[2] + "'");
    } else if (!strcasecmp(name.c_str(), "close")) {
        e.kind = EvClose;
        if (!(bad = want(0)).empty()) return fail(bad);
    } else if (!strcasecmp(name.c_str(), "minimize") || !strcasecmp(name.c_str(), "restore")) {
        e.kind = !strcasecmp(name.c_str(), "minimize") ? EvMinimize : EvRestore;
        if (!(bad = want(0)).empty()) return fail(bad);
    } else if (!strcasecmp(name.c_str(), "answer")) {
        e.kind = EvAnswer;
        if (!(bad = want(1)).empty()) return fail(bad);
        const char* a = w[2].c_str();
        e.n = !strcasecmp(a, "yes")      ? IDYES
              : !strcasecmp(a, "no")     ? IDNO
              : !strcasecmp(a, "ok")     ? IDOK
              : !strcasecmp(a, "cancel") ? IDCANCEL
                                         : 0;
        if (!e.n) return fail("'answer' takes yes, no, ok or cancel, not '" + w[2] + "'");
    } else if (!strcasecmp(name.c_str(), "input") || !strcasecmp(name.c_str(), "list-text")) {
        // The rest of the line after the word and the one blank after it,
        // as written: blanks and '#' are part of the answer.
        e.kind = !strcasecmp(name.c_str(), "input") ? EvInput : EvListText;
        // This works on the raw text rather than the tokens in w. It skips the time token and then
        // the event word. For "100 input  hi", at stops on the first blank after "input", so
        // substr(at + 1) gives " hi" with its second blank kept. A line that ends right after the
        // word gives empty text. No argument count applies.
        size_t at = text.find_first_not_of(" \t");
        at = text.find_first_of(" \t", at);           // after the time
        at = text.find_first_not_of(" \t", at);
        at = text.find_first_of(" \t", at);           // after the word
        e.text = Utf8ToCp932(at == std::string::npos ? "" : text.substr(at + 1));
    } else if (!strcasecmp(name.c_str(), "input-cancel")) {
        e.kind = EvInputCancel;
        if (!(bad = want(0)).empty()) return fail(bad);
    } else if (!strcasecmp(name.c_str(), "slider")) {
        e.kind = EvSlider;
        // At least 1 and at most 8 positions, each checked below.
        if (args < 1 || args > 8) return fail("'slider' takes 1 to 8 positions");
        for (size_t i = 2; i < w.size(); i++) {
            long long v;
            if (!ParseInt(w[i], -2147483647LL, 2147483647LL, &v))
                return fail("'slider' needs whole-number positions, not '" + w[i] + "'");
            e.values.push_back((int)v);
        }
    } else if (!strcasecmp(name.c_str(), "list")) {
        e.kind = EvList;
        if (!(bad = want(1)).empty()) return fail(bad);
        // Starts at -1, so "cancel" (in any case) yields e.n = -1. Otherwise the token must be a
        // number from 0 to 1000000.
        long long v = -1;
        if (strcasecmp(w[2].c_str(), "cancel") && !ParseInt(w[2], 0, 1000000, &v))
            return fail("'list' takes an entry number or cancel, not '" + w[2] + "'");
        e.n = (int)v;
    } else if (!strcasecmp(name.c_str(), "menu")) {
        e.kind = EvMenu;
        if (!(bad = want(1)).empty()) return fail(bad);
        long long v;
        if (!ParseInt(w[2], 1, 65535, &v)) return fail("'menu' needs a command number from 1 to 65535");
        e.n = (int)v;
    } else if (!strcasecmp(name.c_str(), "menudump") || !strcasecmp(name.c_str(), "debugdump")) {
        e.kind = !strcasecmp(name.c_str(), "menudump") ? EvMenuDump : EvDebugDump;
        if (!(bad = want(1)).empty()) return fail(bad);
        e.text = w[2];
    } else if (!strcasecmp(name.c_str(), "debugstep")) {
        e.kind = EvDebugStep;
        if (!(bad = want(1)).empty()) return fail(bad);
        if (strcasecmp(w[2].c_str(), "on") && strcasecmp(w[2].c_str(), "off"))
            return fail("'debugstep' takes on or off, not '" + w[2] + "'");
        // 1 for on and 0 for off; anything else was refused just above.
        e.n = !strcasecmp(w[2].c_str(), "on");
    } else if (!strcasecmp(name.c_str(), "debugclose")) {
        e.kind = EvDebugClose;
        if (!(bad = want(0)).empty()) return fail(bad);
    } else {
        return fail("unknown event '" + name + "'");
    }
    *ev = e;
    // *ev is written only on this success path.
    return 1;
}

// Splits text at '\n', drops one trailing '\r' per line, and parses each line. It stops at the
// first bad line with "name:line: why", using "events" when name is null. out is cleared first, so
// after a failure it holds the events of the lines before the bad one.
bool HeadlessParseEvents(const std::string& text, const char* name,
                         std::vector<HeadlessEvent>* out, std::string* error) {
    out->clear();
    size_t pos = 0;
    // Using <= makes a last line without a newline parse too. Text ending in '\n', or empty text,
    // adds one empty line, which yields nothing.
    for (int line = 1; pos <= text.size(); line++) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string one = text.substr(pos, end - pos);
        if (!one.empty() && one.back() == '\r') one.pop_back();
        HeadlessEvent ev;
        std::string why;
        int r = HeadlessParseEventLine(one.c_str(), &ev, &why);
        if (r < 0) {
            if (error) *error = std::string(name ? name : "events") + ":" + std::to_string(line) + ": " + why;
            return false;
        }
        if (r > 0) out->push_back(ev);
        // When end reached text.size(), pos becomes size + 1 and the loop ends.
        pos = end + 1;
    }
    return true;
}
