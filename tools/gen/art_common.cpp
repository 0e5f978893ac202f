// Helpers shared by the sheets: lettering placement, rims and simple lit shapes.
#include <algorithm>
#include <cmath>

#include "tools/gen/art.h"

// Places and paints the marks the sheet drawings are built from. A sheet first takes its picture's
// frame here, which also sets the canvas clip, and the clip stays until it is set again or
// cleared. Text is fitted by drawText and then painted by drawMask, while the round shapes test
// each pixel's centre against the outline. These painters put pixels straight onto the canvas, so
// later calls cover earlier ones.
SheetRect beginPicture(Canvas* canvas, PictureId id, int32_t frame) {
  const SheetRect r = pictureFrame(id, frame);
  setClip(canvas, r);
  return r;
}

void drawMask(Canvas* canvas, const TextMask& mask, int32_t x, int32_t y,
              const LetterStyle& style) {
  // Shadow, rim and ink go down in this order: the rim covers the shadow where they meet, and the
  // ink covers both.
  if (style.shadow)
    for (int32_t my = 0; my < mask.height; ++my)
      for (int32_t mx = 0; mx < mask.width; ++mx)
        if (maskAt(mask, mx, my)) putPixel(canvas, x + mx + 1, y + my + 1, shade(rampGrey, 0));
  // The scan runs one pixel past the mask on every side, since the rim of ink at the mask's edge
  // lies outside it. Only the four straight neighbours count, so diagonal corners stay open.
  if (style.outline != transparentIndex)
    for (int32_t my = -1; my <= mask.height; ++my)
      for (int32_t mx = -1; mx <= mask.width; ++mx) {
        if (maskAt(mask, mx, my)) continue;
        if (maskAt(mask, mx - 1, my) || maskAt(mask, mx + 1, my) || maskAt(mask, mx, my - 1) ||
            maskAt(mask, mx, my + 1))
          putPixel(canvas, x + mx, y + my, style.outline);
      }
  // Dividing by height - 1 lets the last row reach bottomLevel exactly; the minimum of 1 avoids
  // dividing by zero for a one-row mask. From 15 to 7 over 9 rows, row 4 gets 15 - 8 * 4 / 8 = 11.
  const int32_t rows = std::max(1, mask.height - 1);
  for (int32_t my = 0; my < mask.height; ++my) {
    const int32_t level = style.topLevel + (style.bottomLevel - style.topLevel) * my / rows;
    for (int32_t mx = 0; mx < mask.width; ++mx)
      if (maskAt(mask, mx, my)) putPixel(canvas, x + mx, y + my, shade(style.ramp, level));
  }
}

bool drawText(Canvas* canvas, SheetRect rect, Font font, const char* text, const LetterStyle& style,
              double minRatio, double maxRatio) {
  const int32_t rim = style.outline != transparentIndex ? 1 : 0;
  const int32_t shadow = style.shadow ? 1 : 0;
  // The rim needs a pixel on both sides, the shadow only on the right and below: a rectangle 100
  // wide with both leaves 97 for the ink.
  const int32_t width = rect.right - rect.left - 2 * rim - shadow;
  const int32_t height = rect.bottom - rect.top - 2 * rim - shadow;
  TextMask mask;
  // A failed fit returns before anything is painted.
  if (!fitText(font, text, width, height, minRatio, maxRatio, &mask)) return false;
  const int32_t x =
      style.align == alignLeft ? rect.left + rim : rect.left + rim + (width - mask.width) / 2;
  const int32_t y = rect.top + rim + (height - mask.height) / 2;
  drawMask(canvas, mask, x, y, style);
  return true;
}

// Works in two passes: the first decides for each transparent pixel, the second paints. Neighbours
// outside the rectangle do not count.
void outlineRect(Canvas* canvas, SheetRect rect, uint8_t index) {
  std::vector<uint8_t> rim;
  for (int32_t y = rect.top; y < rect.bottom; ++y)
    for (int32_t x = rect.left; x < rect.right; ++x) {
      if (pixelAt(*canvas, x, y) != transparentIndex) continue;
      auto drawn = [&](int32_t px, int32_t py) {
        if (px < rect.left || py < rect.top || px >= rect.right || py >= rect.bottom) return false;
        const uint8_t v = pixelAt(*canvas, px, py);
        // Pixels already in the rim's own index do not count as drawn, so a repeated call does not
        // thicken the rim.
        return v != transparentIndex && v != index;
      };
      if (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1)) {
        rim.push_back(static_cast<uint8_t>(1));
      } else {
        rim.push_back(static_cast<uint8_t>(0));
      }
    }
  // k advances only on transparent pixels, so both passes must scan in the same order to stay
  // matched.
  size_t k = 0;
  for (int32_t y = rect.top; y < rect.bottom; ++y)
    for (int32_t x = rect.left; x < rect.right; ++x) {
      if (pixelAt(*canvas, x, y) != transparentIndex) continue;
      if (rim[k++]) putPixel(canvas, x, y, index);
    }
}

// r must be above zero, because the offsets are divided by it.
void shadeBall(Canvas* canvas, double cx, double cy, double r, Ramp ramp, double light) {
  const int32_t x0 = static_cast<int32_t>(std::floor(cx - r - 1));
  const int32_t y0 = static_cast<int32_t>(std::floor(cy - r - 1));
  const int32_t x1 = static_cast<int32_t>(std::ceil(cx + r + 1));
  const int32_t y1 = static_cast<int32_t>(std::ceil(cy + r + 1));
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) {
      const double dx = (x + 0.5 - cx) / r;
      const double dy = (y + 0.5 - cy) / r;
      const double d2 = dx * dx + dy * dy;
      // Also keeps the square root below from taking a negative number.
      if (d2 > 1.0) continue;
      const double dz = std::sqrt(1.0 - d2);
      // The centre gets 0.25 + 0.75 * 0.62 = 0.715, and the far lower right clamps to 0. light
      // scales the result after the clamp, so a light above 1 can pass shadeAt more than 1.
      const double lit = std::clamp(0.25 + 0.75 * (-0.5 * dx - 0.6 * dy + 0.62 * dz), 0.0, 1.0);
      putPixel(canvas, x, y, shadeAt(ramp, lit * light, x, y));
    }
}

void fillEllipse(Canvas* canvas, double cx, double cy, double rx, double ry, uint8_t index) {
  const int32_t x0 = static_cast<int32_t>(std::floor(cx - rx - 1));
  const int32_t y0 = static_cast<int32_t>(std::floor(cy - ry - 1));
  const int32_t x1 = static_cast<int32_t>(std::ceil(cx + rx + 1));
  const int32_t y1 = static_cast<int32_t>(std::ceil(cy + ry + 1));
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) {
      // With cx 5 and rx 2, the centres 3.5 to 6.5 fall inside, giving pixels 3 to 6.
      const double dx = (x + 0.5 - cx) / rx;
      const double dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) putPixel(canvas, x, y, index);
    }
}

void fillDisc(Canvas* canvas, double cx, double cy, double r, uint8_t index) {
  fillEllipse(canvas, cx, cy, r, r, index);
}

void drawRing(Canvas* canvas, double cx, double cy, double r, double width, uint8_t index) {
  const int32_t x0 = static_cast<int32_t>(std::floor(cx - r - 1));
  const int32_t y0 = static_cast<int32_t>(std::floor(cy - r - 1));
  const int32_t x1 = static_cast<int32_t>(std::ceil(cx + r + 1));
  const int32_t y1 = static_cast<int32_t>(std::ceil(cy + r + 1));
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // The width grows inward from r: radius 10 and width 2 paint distances 8 to 10, and a width
      // of r or more fills the disc.
      if (d <= r && d >= r - width) putPixel(canvas, x, y, index);
    }
}
