// The program's icon as PNG pictures for the desktop: 32, 64, 128 and 256 pixels square.
#pragma once

#include <string>

#include "tools/gen/canvas.h"

// Writes "aura-tactics-SIZE.png" for each of those sizes into the folder.
bool writeIconPictures(const std::string& folder, const Colour* palette, std::string* fault);
