// Plain geometry shared by every layer: rectangles in the RECT layout and points.
#pragma once

#include <cstdint>

// Left, top, right, bottom; right and bottom exclusive.
struct Rect {
  int32_t left, top, right, bottom;
  bool operator==(const Rect&) const = default;
};

struct Point {
  int32_t x, y;
  bool operator==(const Point&) const = default;
};
