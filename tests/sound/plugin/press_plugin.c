/* press_plugin.c - a sound-press plug-in for the tests: "expands" a file by
   copying it (the test files are wave or MIDI files under another
   extension), and counts its calls.  Like a plug-in that writes the format
   its target's extension names, it writes a MIDI file only to a ".mid"
   target and anything else only to a ".wav" one, and fails otherwise. */
#include <stdio.h>
#include <string.h>

static int calls;

static int EndsWith(const char* s, const char* tail) {
    size_t n = strlen(s), t = strlen(tail);
    return n >= t && strcmp(s + n - t, tail) == 0;
}

int expand(const char* source, const char* target) {
    FILE* in = fopen(source, "rb");
    if (!in) return 0;
    char mark[4] = {0};
    size_t got = fread(mark, 1, 4, in);
    int midi = got == 4 && memcmp(mark, "MThd", 4) == 0;
    if (!EndsWith(target, midi ? ".mid" : ".wav")) {
        fclose(in);
        return 0;
    }
    FILE* out = fopen(target, "wb");
    if (!out) {
        fclose(in);
        return 0;
    }
    fwrite(mark, 1, got, out);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0) fwrite(buf, 1, n, out);
    fclose(in);
    fclose(out);
    calls++;
    return 1;
}

int expand_calls(void) { return calls; }
