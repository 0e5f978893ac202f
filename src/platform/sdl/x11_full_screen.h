// Full screen on an X server with no window manager: SDL asks the window manager for it, and with
// none the window keeps its size while SDL draws for the whole screen.
#pragma once

#include <SDL.h>

// When the window's X server has no window manager, moves and sizes the window over the whole
// display it is on and returns true; otherwise (a window manager, another system) does nothing.
bool coverDisplayWithoutWindowManager(SDL_Window* window);
