// An 8-bit indexed picture being drawn, with a clip rectangle, and the writer of bitmap files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Left, top, right, bottom; right and bottom exclusive.
struct SheetRect {
  int32_t left, top, right, bottom;
};

struct Colour {
  uint8_t red, green, blue;
};

struct Canvas {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // top row first
  SheetRect clip = {0, 0, 0, 0};
};

constexpr uint8_t transparentIndex = 254;
constexpr uint8_t blackIndex = 0;
constexpr uint8_t panelFillIndex = 255;

void makeCanvas(Canvas* canvas, int32_t width, int32_t height, uint8_t fill);
// Limits every later write to the rectangle (cut to the canvas).
void setClip(Canvas* canvas, SheetRect rect);
void clearClip(Canvas* canvas);
void putPixel(Canvas* canvas, int32_t x, int32_t y, uint8_t index);
uint8_t pixelAt(const Canvas& canvas, int32_t x, int32_t y);
void fillRect(Canvas* canvas, SheetRect rect, uint8_t index);
void frameRect(Canvas* canvas, SheetRect rect, uint8_t index);
void drawLine(Canvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t index);
// Copies the pixels of one rectangle to another place of the same canvas (same size).
void copyRect(Canvas* canvas, SheetRect from, int32_t toX, int32_t toY);

// Writes an uncompressed 8-bit bitmap with a 40-byte information header and 256 colours.
bool writeBitmapFile(const std::string& path, const Canvas& canvas, const Colour* palette);

// Deterministic integer hash and smooth value noise in 0..1.
uint32_t hashPoint(int32_t x, int32_t y, uint32_t seed);
double hashUnit(int32_t x, int32_t y, uint32_t seed);
double valueNoise(double x, double y, uint32_t seed);
// The threshold of a 4 x 4 ordered dither cell, 0..15.
int32_t ditherLevel(int32_t x, int32_t y);
