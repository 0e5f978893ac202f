// Indexed drawing primitives and the bitmap file writer of the content generator.
#include "tools/gen/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Keeps an indexed picture in memory, draws shapes into it and saves it as a bitmap, with the
// hash, noise and dither helpers beside it. makeCanvas comes first: it sizes the pixels and opens
// the clip, which on a fresh Canvas is empty and rejects every write. The shape functions write
// through putPixel, which drops points outside the clip, so they accept coordinates beyond the
// edges. Reading through pixelAt ignores the clip.
void makeCanvas(Canvas* canvas, int32_t width, int32_t height, uint8_t fill) {
  canvas->width = width;
  canvas->height = height;
  canvas->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
  clearClip(canvas);
}

// Replaces the former clip instead of narrowing it. On a canvas 100 wide, 90..120 becomes 90..100,
// and 120..150 becomes 120..100, which is empty and rejects all writes.
void setClip(Canvas* canvas, SheetRect rect) {
  canvas->clip = {std::max(rect.left, 0), std::max(rect.top, 0),
                  std::min(rect.right, canvas->width), std::min(rect.bottom, canvas->height)};
}

void clearClip(Canvas* canvas) {
  canvas->clip = {0, 0, canvas->width, canvas->height};
}

void putPixel(Canvas* canvas, int32_t x, int32_t y, uint8_t index) {
  const SheetRect& c = canvas->clip;
  // This is the sole bounds check before indexing; it suffices because setClip and clearClip keep
  // the clip inside the canvas.
  if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) return;
  canvas->pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas->width) +
                 static_cast<size_t>(x)] = index;
}

uint8_t pixelAt(const Canvas& canvas, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return transparentIndex;
  return canvas
      .pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x)];
}

void fillRect(Canvas* canvas, SheetRect rect, uint8_t index) {
  for (int32_t y = rect.top; y < rect.bottom; ++y)
    for (int32_t x = rect.left; x < rect.right; ++x) putPixel(canvas, x, y, index);
}

// The rectangle must be at least one pixel wide and high, since the far edges are drawn at right -
// 1 and bottom - 1.
void frameRect(Canvas* canvas, SheetRect rect, uint8_t index) {
  for (int32_t x = rect.left; x < rect.right; ++x) {
    putPixel(canvas, x, rect.top, index);
    putPixel(canvas, x, rect.bottom - 1, index);
  }
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    putPixel(canvas, rect.left, y, index);
    putPixel(canvas, rect.right - 1, y, index);
  }
}

// Bresenham's line with both ends included, in any direction: error tells which axis has fallen
// behind. From 0,0 to 4,2 it starts at 2 and plots 0,0, then 1,1, 2,1, 3,2 and 4,2.
void drawLine(Canvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t index) {
  const int32_t dx = std::abs(x1 - x0);
  const int32_t dy = -std::abs(y1 - y0);
  const int32_t sx = x0 < x1 ? 1 : -1;
  const int32_t sy = y0 < y1 ? 1 : -1;
  int32_t error = dx + dy;
  // Each turn steps along at least one axis, because dy <= 0 <= dx makes one of the two tests
  // true, so the sum of both distances bounds the loop.
  for (int32_t guard = 0; guard <= dx - dy; ++guard) {
    putPixel(canvas, x0, y0, index);
    if (x0 == x1 && y0 == y1) break;
    const int32_t e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void copyRect(Canvas* canvas, SheetRect from, int32_t toX, int32_t toY) {
  const int32_t w = from.right - from.left;
  const int32_t h = from.bottom - from.top;
  // The whole source is read before anything is written, so overlapping rectangles copy correctly.
  // Negative sizes count as empty, and source points off the canvas arrive as transparentIndex.
  std::vector<uint8_t> block(static_cast<size_t>(std::max(w, 0) * std::max(h, 0)));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      block[static_cast<size_t>(y * w + x)] = pixelAt(*canvas, from.left + x, from.top + y);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      putPixel(canvas, toX + x, toY + y, block[static_cast<size_t>(y * w + x)]);
}

namespace {

void put16(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value & 0xFF));
  out->push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>* out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace

bool writeBitmapFile(const std::string& path, const Canvas& canvas, const Colour* palette) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 30 takes 32.
  const uint32_t rowBytes = (static_cast<uint32_t>(canvas.width) + 3u) & ~3u;
  const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(canvas.height);
  const uint32_t offset = 14 + 40 + 256 * 4;
  std::vector<uint8_t> out;
  out.reserve(offset + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  put32(&out, offset + pixelBytes);
  put32(&out, 0);
  put32(&out, offset);
  put32(&out, 40);
  put32(&out, static_cast<uint32_t>(canvas.width));
  put32(&out, static_cast<uint32_t>(canvas.height));  // positive: rows stored bottom-up
  put16(&out, 1);
  put16(&out, 8);
  put32(&out, 0);  // no compression
  put32(&out, pixelBytes);
  put32(&out, 2835);  // 72 dots per inch
  put32(&out, 2835);
  put32(&out, 256);
  put32(&out, 0);
  for (int32_t i = 0; i < 256; ++i) {
    out.push_back(palette[i].blue);
    out.push_back(palette[i].green);
    out.push_back(palette[i].red);
    out.push_back(0);
  }
  for (int32_t y = canvas.height - 1; y >= 0; --y) {
    const size_t start = static_cast<size_t>(y) * static_cast<size_t>(canvas.width);
    out.insert(out.end(), canvas.pixels.begin() + static_cast<std::ptrdiff_t>(start),
               canvas.pixels.begin() + static_cast<std::ptrdiff_t>(start + canvas.width));
    for (uint32_t pad = static_cast<uint32_t>(canvas.width); pad < rowBytes; ++pad)
      out.push_back(0);
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes may reach the disk only then.
  return std::fclose(file) == 0 && written;
}

// Unsigned arithmetic lets negative coordinates and overflow wrap in a defined way. The shifts
// fold high bits into the low ones, which callers use through remainders and masks.
uint32_t hashPoint(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
               seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

double hashUnit(int32_t x, int32_t y, uint32_t seed) {
  return static_cast<double>(hashPoint(x, y, seed) & 0xFFFFFFu) / 16777215.0;
}

double valueNoise(double x, double y, uint32_t seed) {
  // Floor, unlike a plain cast, keeps cells even below zero: -0.25 lies in cell -1 at 0.75. This
  // lattice does not wrap.
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const int32_t ix = static_cast<int32_t>(fx);
  const int32_t iy = static_cast<int32_t>(fy);
  double tx = x - fx;
  double ty = y - fy;
  tx = tx * tx * (3.0 - 2.0 * tx);
  ty = ty * ty * (3.0 - 2.0 * ty);
  const double a = hashUnit(ix, iy, seed);
  const double b = hashUnit(ix + 1, iy, seed);
  const double c = hashUnit(ix, iy + 1, seed);
  const double d = hashUnit(ix + 1, iy + 1, seed);
  const double top = a + (b - a) * tx;
  const double bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

int32_t ditherLevel(int32_t x, int32_t y) {
  static const int32_t bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The mask repeats the cell every 4 pixels, for negative positions too: x = 5, y = 2 reads row
  // 2, column 1, which is 11.
  return bayer[y & 3][x & 3];
}
