// The SDL2 backend: the real window, mouse and keys, and the audio device.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend.h"

struct SdlOptions {
  bool fullScreen = true;           // desktop full screen, the picture scaled by a whole factor
  int32_t scale = 0;                // window scale; 0 picks the largest that fits the screen
  std::string screenshotDir = ".";  // where F12 writes numbered PNG files
  bool pauseOnFocusLoss = true;     // a lost focus is reported to the game (it pauses play)
};

// Creates and installs the SDL backend; null (with a message on stderr) when SDL cannot start.
Backend* installSdlBackend(const SdlOptions& options);
// Closes the window and the audio device and shuts SDL down; the program calls it on its way out.
void shutdownSdlBackend();
// Whether the picture is full screen now (Alt+Enter switches it).
bool sdlFullScreen();
