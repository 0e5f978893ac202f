// The web backend: the page's canvas, its key and mouse events, the browser's clock and Web Audio.
#pragma once

#include "platform/backend.h"

// Creates and installs the web backend (the game in a page, paced by animation frames).
Backend* installWebBackend();
// Puts every frame of the installed (headless) backend on the canvas too, and lets the page run
// between frames; the run keeps the headless virtual clock and scripted input.
Backend* mirrorOnCanvas();
