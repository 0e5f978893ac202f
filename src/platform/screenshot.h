// Screenshots and other pictures written as RGB PNG files.
#pragma once

#include <cstddef>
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

// A backend that wrote a screenshot the player asked for (F12) reports its path; the overlays
// take the report once and show where the file went. The path is cut to the last bytes that fit.
constexpr size_t screenshotReportSize = 256;
void reportScreenshot(const std::string& path);
// Copies the waiting report into out (screenshotReportSize bytes) and clears it; false when none.
bool takeScreenshotReport(char* out);
// F12's screenshot: the picture as "shot-NNNNN.png" in the folder (made when missing), the first
// number without a file; says on stderr where it went or that it could not be written.
void writeNumberedScreenshot(const std::string& folder, const uint8_t* pixels,
                             const PaletteEntry* palette);
