/* Preloaded into the game by ./benchmark: ends the process right after the first frame it presents
   (the first SDL_RenderPresent that follows an SDL_UnlockTexture), so the spawning benchmark
   times start-up to the first flip. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <unistd.h>

static int frameConverted = 0;

void SDL_UnlockTexture(void* texture) {
  static void (*next)(void*) = 0;
  if (!next) next = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_UnlockTexture");
  next(texture);
  frameConverted = 1;
}

void SDL_RenderPresent(void* renderer) {
  static void (*next)(void*) = 0;
  if (!next) next = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  next(renderer);
  if (frameConverted) _exit(0);
}
