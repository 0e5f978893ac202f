// Screenshots: a presented 640 x 480 picture written through its palette as a PNG file.
#pragma once

#include <string>

#include "platform/display.h"

bool writeFramePng(const std::string& path, const uint8_t* pixels, const PaletteEntry* palette);
