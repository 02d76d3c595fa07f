/* norender.c - preloaded into orva: SDL can make no renderer, as where the
   display offers none the window could draw with. */
int SDL_SetError(const char* fmt, ...);

void* SDL_CreateRenderer(void* window, int index, unsigned flags) {
    (void)window;
    (void)index;
    (void)flags;
    SDL_SetError("no renderer in this test");
    return 0;
}
