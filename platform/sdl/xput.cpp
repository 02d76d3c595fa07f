// xput.cpp - a picture put on an X window in the window's own pixel
// values, for a window SDL cannot draw into: on a screen of 256 colours
// (a colour map) SDL knows no pixel format, and no renderer, not even its
// software one, takes the window.  Each colour is asked of the colour
// map once; where the map is full the nearest colour it gave is used.
// Apart from sdl.cpp because the window-manager header brings Xlib's names
// along; Xlib is asked through the copy SDL loaded.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "platform/sdl/sdl_internal.h"

static struct {
    bool tried = false, ready = false;
    Status (*attributes)(Display*, Window, XWindowAttributes*) = nullptr;
    GC (*create_gc)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
    int (*free_gc)(Display*, GC) = nullptr;
    XImage* (*create_image)(Display*, Visual*, unsigned, int, int, char*, unsigned, unsigned, int, int) = nullptr;
    int (*put_image)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned) = nullptr;
    Status (*alloc_color)(Display*, Colormap, XColor*) = nullptr;
    VisualID (*visual_id)(Visual*) = nullptr;
    int (*flush)(Display*) = nullptr;
    int (*set_colormap)(Display*, Window, Colormap) = nullptr;
} X;

static bool Bind() {
    if (X.tried) return X.ready;
    X.tried = true;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return false;
    X.attributes = (decltype(X.attributes))dlsym(xlib, "XGetWindowAttributes");
    X.create_gc = (decltype(X.create_gc))dlsym(xlib, "XCreateGC");
    X.free_gc = (decltype(X.free_gc))dlsym(xlib, "XFreeGC");
    X.create_image = (decltype(X.create_image))dlsym(xlib, "XCreateImage");
    X.put_image = (decltype(X.put_image))dlsym(xlib, "XPutImage");
    X.alloc_color = (decltype(X.alloc_color))dlsym(xlib, "XAllocColor");
    X.visual_id = (decltype(X.visual_id))dlsym(xlib, "XVisualIDFromVisual");
    X.flush = (decltype(X.flush))dlsym(xlib, "XFlush");
    X.set_colormap = (decltype(X.set_colormap))dlsym(xlib, "XSetWindowColormap");
    dlclose(xlib);  // SDL keeps it loaded
    X.ready = X.attributes && X.create_gc && X.free_gc && X.create_image && X.put_image && X.alloc_color &&
              X.visual_id && X.flush && X.set_colormap;
    return X.ready;
}

static bool WindowOf(SDL_Window* window, Display** dpy, Window* win) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *dpy = info.info.x11.display;
    *win = info.info.x11.window;
    return Bind();
}

unsigned long SdlX11PutVisual(SDL_Window* window) {
    Display* dpy;
    Window win;
    XWindowAttributes a;
    if (!WindowOf(window, &dpy, &win) || !X.attributes(dpy, win, &a)) return 0;
    return X.visual_id(DefaultVisualOfScreen(a.screen));
}

// The colours given so far, by 0xRRGGBB cut to four bits a channel (the
// few a box draws, its text's edges among them, stay well within a map).
struct Given {
    Colormap map = 0;
    std::unordered_map<uint32_t, unsigned long> pixels;
    std::vector<std::pair<uint32_t, unsigned long>> list;
};
static Given Colours;

static unsigned long PixelOf(Display* dpy, Colormap map, uint32_t rgb) {
    if (Colours.map != map) Colours = Given{map, {}, {}};
    uint32_t key = rgb & 0xF0F0F0;
    auto found = Colours.pixels.find(key);
    if (found != Colours.pixels.end()) return found->second;
    XColor c = {};
    c.red = (unsigned short)(((key >> 16) & 0xF0) * 0x101 | ((key >> 16) & 0xF0) >> 4);
    c.green = (unsigned short)(((key >> 8) & 0xF0) * 0x101 | ((key >> 8) & 0xF0) >> 4);
    c.blue = (unsigned short)((key & 0xF0) * 0x101 | (key & 0xF0) >> 4);
    c.flags = DoRed | DoGreen | DoBlue;
    unsigned long pixel = 0;
    if (X.alloc_color(dpy, map, &c)) {
        pixel = c.pixel;
        Colours.list.push_back({key, pixel});
    } else {
        // The map is full: the nearest colour given.
        long best = -1;
        for (const auto& g : Colours.list) {
            long d = 0;
            for (int s = 0; s < 24; s += 8) {
                long a = (long)(key >> s & 0xFF) - (long)(g.first >> s & 0xFF);
                d += a * a;
            }
            if (best < 0 || d < best) best = d, pixel = g.second;
        }
    }
    Colours.pixels[key] = pixel;
    return pixel;
}

bool SdlX11PutPixels(SDL_Window* window, const SDL_Surface* argb, int w, int h) {
    Display* dpy;
    Window win;
    if (!WindowOf(window, &dpy, &win) || !argb || argb->format->BytesPerPixel != 4) return false;
    w = std::min(w, argb->w);
    h = std::min(h, argb->h);
    XWindowAttributes a;
    if (w <= 0 || h <= 0 || !X.attributes(dpy, win, &a)) return false;
    // The screen's own map where the window has the screen's visual: the
    // colours show right while no window manager installs the window's.
    if (a.visual == DefaultVisualOfScreen(a.screen) && a.colormap != DefaultColormapOfScreen(a.screen)) {
        a.colormap = DefaultColormapOfScreen(a.screen);
        X.set_colormap(dpy, win, a.colormap);
    }
    XImage* img =
        X.create_image(dpy, a.visual, (unsigned)a.depth, ZPixmap, 0, nullptr, (unsigned)w, (unsigned)h, 32, 0);
    if (!img) return false;
    img->data = (char*)malloc((size_t)img->bytes_per_line * (size_t)h);
    if (!img->data) {
        XDestroyImage(img);
        return false;
    }
    for (int y = 0; y < h; y++) {
        const uint32_t* row = (const uint32_t*)((const uint8_t*)argb->pixels + (size_t)y * argb->pitch);
        for (int x = 0; x < w; x++) XPutPixel(img, x, y, PixelOf(dpy, a.colormap, row[x] & 0xFFFFFF));
    }
    GC gc = X.create_gc(dpy, win, 0, nullptr);
    X.put_image(dpy, win, gc, img, 0, 0, 0, 0, (unsigned)w, (unsigned)h);
    X.free_gc(dpy, gc);
    X.flush(dpy);
    XDestroyImage(img);  // its data too
    return true;
}
