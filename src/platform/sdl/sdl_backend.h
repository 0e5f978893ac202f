// The SDL2 backend: the real window, mouse and keys, and the audio device.
#pragma once

#include <cstdint>

#include "platform/backend.h"

struct SdlOptions {
  bool fullScreen = true;  // desktop full screen, the picture scaled by a whole factor
  int32_t scale = 2;       // window size factor when not full screen
  const char* screenshotDir = "screenshots";  // where F12 writes numbered PNG files
};

// Creates and installs the SDL backend; null (with a message on stderr) when SDL cannot start.
Backend* installSdlBackend(const SdlOptions& options);
