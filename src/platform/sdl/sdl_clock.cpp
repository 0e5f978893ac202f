// The SDL2 backend's clock driver: SDL's millisecond ticks and its sleep.
#include "platform/sdl/sdl_drivers.h"

uint32_t SdlClock::milliseconds() {
  return SDL_GetTicks();
}

void SdlClock::sleep(uint32_t milliseconds) {
  SDL_Delay(milliseconds);
}
