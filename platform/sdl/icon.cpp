// icon.cpp - the program's own icon, painted here: a white speech bubble
// holding three dots on a deep blue rounded square, 64 pixels square, each
// pixel the mean of 4 x 4 samples of the shapes.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/sdl_internal.h"

enum { IconSize = 64, Sub = 4 };

static bool InRoundedRect(float x, float y, float l, float t, float r, float b, float radius) {
    if (x < l || x > r || y < t || y > b) return false;
    float cx = x < l + radius ? l + radius : x > r - radius ? r - radius : x;
    float cy = y < t + radius ? t + radius : y > b - radius ? b - radius : y;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

static bool InDisc(float x, float y, float cx, float cy, float radius) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The triangle a, b, c (either winding).
static bool InTriangle(float x, float y, const float* a, const float* b, const float* c) {
    auto side = [&](const float* p, const float* q) { return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]); };
    float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// The colour (0xAARRGGBB) of the icon at a point.
static uint32_t IconAt(float x, float y) {
    static const float tail[3][2] = {{19, 40}, {31, 40}, {14, 53}};
    const uint32_t blue = 0xFF23306B, white = 0xFFFFFFFF;
    if (!InRoundedRect(x, y, 2, 2, 62, 62, 12)) return 0;
    bool bubble = InRoundedRect(x, y, 10, 12, 54, 42, 9) || InTriangle(x, y, tail[0], tail[1], tail[2]);
    if (!bubble) return blue;
    for (float dx : {22.0f, 32.0f, 42.0f})
        if (InDisc(x, y, dx, 27, 3.5f)) return blue;
    return white;
}

void SdlSetIcon(SDL_Window* window) {
    static std::vector<uint32_t> pixels;
    if (pixels.empty()) {
        pixels.resize(IconSize * IconSize);
        for (int y = 0; y < IconSize; y++)
            for (int x = 0; x < IconSize; x++) {
                // Premultiplied sums of the samples.
                uint32_t a = 0, r = 0, g = 0, b = 0;
                for (int j = 0; j < Sub; j++)
                    for (int i = 0; i < Sub; i++) {
                        uint32_t c = IconAt(x + (i + 0.5f) / Sub, y + (j + 0.5f) / Sub);
                        uint32_t ca = c >> 24;
                        a += ca, r += ((c >> 16) & 255) * ca, g += ((c >> 8) & 255) * ca, b += (c & 255) * ca;
                    }
                pixels[(size_t)(y * IconSize + x)] =
                    a ? (a / (Sub * Sub)) << 24 | (r / a) << 16 | (g / a) << 8 | (b / a) : 0;
            }
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), IconSize, IconSize, 32, IconSize * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}
