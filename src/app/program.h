// Program entry: options, start-up, the main loop, the window procedure and shut-down.
#pragma once

#include <cstdint>

#include "platform/window.h"

// Runs the whole program with the command line; returns the exit status.
int runProgram(int argc, char** argv);

intptr_t gameWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Releases every device object in a fixed order; a second call finds nothing left.
void releaseDevices();
