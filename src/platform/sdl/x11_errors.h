// On X11, errors of the X server and a lost display end the program with a message and status 1.
#pragma once

#include <SDL.h>

// Installs the handlers for the display of the window; nothing happens on other systems.
void watchXErrors(SDL_Window* window);
