// The program's icon as PNG pictures for the desktop (32, 64, 128 and 256 pixels square) and as
// the Windows executable's icon file.
#pragma once

#include <string>

#include "tools/gen/canvas.h"

// Writes "aura-tactics-SIZE.png" for each of those sizes into the folder.
bool writeIconPictures(const std::string& folder, const Colour* palette, std::string* fault);
// Writes a Windows icon file with the icon at 16, 32 and 48 pixels (32-bit pictures with
// alpha) and 256 pixels (PNG), the transparent index see-through.
bool writeWindowsIcon(const std::string& path, const Colour* palette, std::string* fault);
