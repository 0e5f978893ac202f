// The overlay sheet of the game: the help page, "PAUSED" and the volume display.
#pragma once

#include <string>

#include "tools/gen/canvas.h"

// Draws the sheet and writes it into the folder; on failure writes the fault.
bool writeOverlaySheet(const std::string& folder, const Colour* palette, std::string* fault);
