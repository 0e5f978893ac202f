// Screenshots and other pictures written as RGB PNG files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"

// Fills one row of width RGB triples for row y.
using PngRowSource = void (*)(int32_t y, uint8_t* rgb, void* context);
// Writes a width x height RGB picture row by row, made in memory and landed by a temporary file
// and a rename (a failure leaves no file or the old one whole); false when it cannot be written,
// with *error (if given) the errno.
bool writePng(const std::string& path, int32_t width, int32_t height, PngRowSource rows,
              void* context, int* error = nullptr);
// Writes a presented 640 x 480 picture through its palette.
bool writeFramePng(const std::string& path, const uint8_t* pixels, const PaletteEntry* palette,
                   int* error = nullptr);
