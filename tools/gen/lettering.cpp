// FreeType rendering of the generator's lettering into crisp one-bit masks.
#include "tools/gen/lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

// Shared by all functions here: openFonts fills both, the render functions read the faces, and
// closeFonts clears them. A face also holds its current pixel size, so each render sets the size
// anew, and two renders must not use one face at the same time.
FT_Library library = nullptr;
FT_Face faces[fontCount] = {};
// Indexed by Font, so the order must follow that enum.
const char* const fontFiles[fontCount] = {"DejaVuSans-Bold.ttf", "DejaVuSansCondensed-Bold.ttf",
                                          "DejaVuSerif-Bold.ttf", "DejaVuSansMono.ttf"};

}  // namespace

// Must succeed before text is rendered; until a face is open, the render functions return false
// for it. Stops at the first font that fails and names its path.
bool openFonts(const std::string& folder, std::string* fault) {
  if (FT_Init_FreeType(&library) != 0) {
    *fault = "FreeType does not start";
    return false;
  }
  for (int32_t i = 0; i < fontCount; ++i) {
    const std::string path = folder + "/" + fontFiles[i];
    // FreeType returns 0 for success. The 0 passed in picks the first face in the file.
    if (FT_New_Face(library, path.c_str(), 0, &faces[i]) != 0) {
      *fault = "cannot open the font " + path;
      return false;
    }
  }
  return true;
}

// Faces go before the library that owns them. Resetting the pointers makes a second call do
// nothing and later renders return false.
void closeFonts() {
  for (FT_Face& face : faces) {
    if (face) FT_Done_Face(face);
    face = nullptr;
  }
  if (library) FT_Done_FreeType(library);
  library = nullptr;
}

// Treats each byte as one character code, so multi-byte text is not decoded. Returns false when a
// glyph fails or no pixel reaches half coverage, as with a text of blanks; the mask is then left
// unchanged.
bool renderText(Font font, const char* text, int32_t pixelWidth, int32_t pixelHeight,
                TextMask* mask) {
  FT_Face face = faces[font];
  if (!face || pixelWidth < 1 || pixelHeight < 1) return false;
  if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(pixelWidth),
                         static_cast<FT_UInt>(pixelHeight)) != 0)
    return false;
  // Lay the glyphs on a canvas with room around the pen line, then crop to the ink.
  const int32_t length = static_cast<int32_t>(std::char_traits<char>::length(text));
  // Generous on purpose, as the crop removes the spare room. Five letters at 10 x 10 get 148 x 38
  // pixels with the baseline at row 20.
  const int32_t canvasWidth = (length + 2) * pixelWidth * 2 + 8;
  const int32_t canvasHeight = pixelHeight * 3 + 8;
  const int32_t baseline = pixelHeight * 2;
  std::vector<uint8_t> cover(static_cast<size_t>(canvasWidth * canvasHeight), 0);
  // The pen counts in 64ths of a pixel, FreeType's unit for advances and kerning. Starting half a
  // letter in leaves room for ink that reaches left of the pen.
  int64_t penX = pixelWidth / 2 * 64;
  FT_UInt previous = 0;
  for (int32_t i = 0; i < length; ++i) {
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(text[i]));
    // Glyph 0 stands for a missing character and also marks the start of the text, so neither is
    // kerned.
    if (previous && glyph && FT_HAS_KERNING(face)) {
      FT_Vector kern;
      if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern) == 0) penX += kern.x;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) return false;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int32_t left = static_cast<int32_t>(penX / 64) + face->glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline while rows here count downwards, hence the
    // subtraction.
    const int32_t top = baseline - face->glyph->bitmap_top;
    for (uint32_t row = 0; row < bitmap.rows; ++row)
      for (uint32_t column = 0; column < bitmap.width; ++column) {
        const int32_t x = left + static_cast<int32_t>(column);
        const int32_t y = top + static_cast<int32_t>(row);
        if (x < 0 || y < 0 || x >= canvasWidth || y >= canvasHeight) continue;
        const uint8_t value = bitmap.buffer[row * static_cast<uint32_t>(bitmap.pitch) + column];
        uint8_t& cell = cover[static_cast<size_t>(y * canvasWidth + x)];
        // Neighbouring glyphs may share pixels; the stronger coverage wins, so 60 over 200 stays
        // 200.
        cell = std::max(cell, value);
      }
    penX += face->glyph->advance.x;
    previous = glyph;
  }
  // The box starts inside out; maxX still at -1 afterwards means no ink was found.
  int32_t minX = canvasWidth, minY = canvasHeight, maxX = -1, maxY = -1;
  for (int32_t y = 0; y < canvasHeight; ++y)
    for (int32_t x = 0; x < canvasWidth; ++x)
      if (cover[static_cast<size_t>(y * canvasWidth + x)] >= 128) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  if (maxX < 0) return false;
  // Both ends are inclusive: ink from column 3 to 12 is 10 wide.
  mask->width = maxX - minX + 1;
  mask->height = maxY - minY + 1;
  mask->pixelWidth = pixelWidth;
  mask->pixelHeight = pixelHeight;
  mask->ink.assign(static_cast<size_t>(mask->width * mask->height), 0);
  for (int32_t y = 0; y < mask->height; ++y)
    for (int32_t x = 0; x < mask->width; ++x)
      mask->ink[static_cast<size_t>(y * mask->width + x)] =
          cover[static_cast<size_t>((y + minY) * canvasWidth + x + minX)] >= 128 ? 1 : 0;
  return true;
}

// Unlike renderText it does not crop, and a blank succeeds with an empty mask. Ink beyond the cell
// is cut off.
bool renderCell(Font font, char letter, int32_t pixelHeight, int32_t width, int32_t height,
                int32_t baseline, TextMask* mask) {
  FT_Face face = faces[font];
  if (!face || pixelHeight < 1 || width < 1 || height < 1) return false;
  // A width of 0 tells FreeType to use the height for both.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return false;
  mask->width = width;
  mask->height = height;
  mask->pixelWidth = 0;
  mask->pixelHeight = pixelHeight;
  mask->ink.assign(static_cast<size_t>(width * height), 0);
  const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(letter));
  // Hinted for one-bit output: strokes land on whole pixels even in a small cell.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_MONO) != 0) return false;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  const int32_t advance = static_cast<int32_t>(face->glyph->advance.x / 64);
  // Centres the advance, not the ink: width 9 and advance 7 leave one column before the pen.
  const int32_t left = (width - advance) / 2 + face->glyph->bitmap_left;
  const int32_t top = baseline - face->glyph->bitmap_top;
  for (uint32_t row = 0; row < bitmap.rows; ++row)
    for (uint32_t column = 0; column < bitmap.width; ++column) {
      const int32_t x = left + static_cast<int32_t>(column);
      const int32_t y = top + static_cast<int32_t>(row);
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      const uint8_t bits = bitmap.buffer[row * static_cast<uint32_t>(bitmap.pitch) + column / 8];
      // One bit per pixel, highest bit first: column 10 is byte 1, bit 0x20.
      if (bits & (0x80 >> (column % 8))) mask->ink[static_cast<size_t>(y * width + x)] = 1;
    }
  return true;
}

namespace {

// The largest size in low..high for which fits holds, taking fits as monotonic (binary search).
template <typename Fits>
int32_t largestFitting(int32_t low, int32_t high, Fits fits) {
  // Stays 0 when nothing fits. For 4..40 with 13 the largest fit, it tries 22, 12, 17, 14 and 13.
  int32_t best = 0;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    if (fits(middle)) {
      best = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return best;
}

}  // namespace

// Searches with a scratch mask and renders into the caller's mask only once a size is settled.
bool fitText(Font font, const char* text, int32_t maxWidth, int32_t maxHeight, double minRatio,
             double maxRatio, TextMask* mask) {
  TextMask probe;
  // The largest height size whose ink fits the height at the natural width.
  int32_t height = largestFitting(4, maxHeight * 2, [&](int32_t size) {
    // A failed render counts as not fitting, so blank text ends with height 0 and skips the loop
    // below. The search goes up to twice maxHeight because ink is often lower than the nominal
    // size.
    return renderText(font, text, size, size, &probe) && probe.height <= maxHeight;
  });
  // Then the widest horizontal size that fits, within the ratios; if even the narrowest does
  // not fit, the height shrinks too.
  for (; height >= 4; --height) {
    // Height 20 with ratios 0.5 and 1.5 searches widths 10 to 30. The floor of 1 is needed because
    // renderText refuses smaller sizes.
    const int32_t widest = std::max(1, static_cast<int32_t>(height * maxRatio));
    const int32_t narrowest = std::max(1, static_cast<int32_t>(height * minRatio));
    const int32_t width = largestFitting(narrowest, widest, [&](int32_t size) {
      return renderText(font, text, size, height, &probe) && probe.width <= maxWidth &&
             probe.height <= maxHeight;
    });
    // Width 0 means even the narrowest was too wide, so the next lower height is tried.
    if (width > 0 && renderText(font, text, width, height, mask)) return true;
  }
  return false;
}
