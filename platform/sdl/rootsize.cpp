// rootsize.cpp - the size of the X root window, asked over SDL's own
// connection, and the depth of the X screen, through the Xlib SDL loaded
// (nothing is linked); apart from sdl.cpp because the window-manager header
// brings Xlib's names along.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>

#include "platform/sdl/sdl_internal.h"

bool SdlRootSize(SDL_Window* window, int* w, int* h) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    typedef unsigned long (*DefaultRoot)(void*);
    typedef int (*GetGeometry)(void*, unsigned long, unsigned long*, int*, int*, unsigned*, unsigned*, unsigned*,
                               unsigned*);
    static DefaultRoot root_of;
    static GetGeometry geometry;
    if (!geometry) {
        void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!xlib) return false;
        root_of = (DefaultRoot)dlsym(xlib, "XDefaultRootWindow");
        geometry = (GetGeometry)dlsym(xlib, "XGetGeometry");
        dlclose(xlib);  // SDL keeps it loaded
        if (!root_of || !geometry) {
            geometry = nullptr;
            return false;
        }
    }
    void* dpy = info.info.x11.display;
    unsigned long root_back;
    int x, y;
    unsigned rw, rh, border, depth;
    if (!geometry(dpy, root_of(dpy), &root_back, &x, &y, &rw, &rh, &border, &depth)) return false;
    *w = (int)rw;
    *h = (int)rh;
    return true;
}

// SDL knows no pixel format for some visuals (8-bit colour maps among
// them) and reports 0 bits for them: the screen's own depth is asked on a
// connection of its own, since no window may exist yet.
int SdlX11ScreenDepth() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || strcmp(driver, "x11") != 0) return 0;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return 0;
    typedef void* (*OpenDisplay)(const char*);
    typedef int (*ScreenInt)(void*, int);
    typedef int (*DisplayInt)(void*);
    auto open = (OpenDisplay)dlsym(xlib, "XOpenDisplay");
    auto screen_of = (DisplayInt)dlsym(xlib, "XDefaultScreen");
    auto depth_of = (ScreenInt)dlsym(xlib, "XDefaultDepth");
    auto close = (DisplayInt)dlsym(xlib, "XCloseDisplay");
    int depth = 0;
    if (open && screen_of && depth_of && close) {
        if (void* dpy = open(nullptr)) {
            depth = depth_of(dpy, screen_of(dpy));
            close(dpy);
        }
    }
    dlclose(xlib);  // SDL keeps it loaded
    return depth;
}
