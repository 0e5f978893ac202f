// The program's icon as PNG pictures for the desktop: 32 x 32 and 128 x 128.
#pragma once

#include <string>

#include "tools/gen/canvas.h"

// Writes "aura-tactics-32.png" and "aura-tactics-128.png" into the folder.
bool writeIconPictures(const std::string& folder, const Colour* palette, std::string* fault);
