// Lettering with FreeType: text rendered to a one-bit mask, sized to fit a rectangle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum Font : int32_t { fontBold, fontCondensed, fontSerif, fontMono, fontCount };

// One bit per pixel, tight around the ink.
struct TextMask {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> ink;
  int32_t pixelWidth = 0;  // the sizes it was rendered at
  int32_t pixelHeight = 0;
};

// Opens the fonts of the folder (the DejaVu family). Writes the fault on failure.
bool openFonts(const std::string& folder, std::string* fault);
void closeFonts();
// Renders text at the given horizontal and vertical pixel sizes; coverage of half or more is ink.
bool renderText(Font font, const char* text, int32_t pixelWidth, int32_t pixelHeight,
                TextMask* mask);
// The largest rendering whose ink fits maxWidth x maxHeight: the height is filled first, then
// the width is squeezed (down to minRatio of the height) or widened (up to maxRatio) to fit.
bool fitText(Font font, const char* text, int32_t maxWidth, int32_t maxHeight, double minRatio,
             double maxRatio, TextMask* mask);
// One character in a cell of width x height whose pen line lies baseline pixels from the top,
// centred on its advance: a mask of exactly the cell's size (empty for a blank).
bool renderCell(Font font, char letter, int32_t pixelHeight, int32_t width, int32_t height,
                int32_t baseline, TextMask* mask);
inline bool maskAt(const TextMask& mask, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < mask.width && y < mask.height &&
         mask.ink[static_cast<size_t>(y * mask.width + x)] != 0;
}
