// The editor's sheet: its letters in four colours and its heading.
#pragma once

#include <string>

#include "tools/gen/canvas.h"

// Draws the sheet and writes it into the folder; on failure writes the fault.
bool writeEditorSheet(const std::string& folder, const Colour* palette, std::string* fault);
