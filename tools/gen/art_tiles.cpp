// The 90 map tiles of back.BMP: codes 0..53 ground, 54..89 solid.
#include <algorithm>
#include <cmath>

#include "tools/gen/art.h"

namespace {

// Paints ninety square map tiles pixel by pixel, computing each colour from the tile's code and
// the position inside it. drawBackSheet walks the codes, gets a tile's corner, and asks
// groundPixel up to code 53 or solidPixel above it for the palette index. Both are ladders of
// rising code limits, where a range's lower end is set only by the test before it, so the order
// must stay. No state passes between pixels; the hashes use fixed seeds.
constexpr int32_t tile = 30;
// A sine of turn times a whole multiple of u or v is back at its start after 30 pixels, so waves
// meet at tile edges.
constexpr double turn = 6.283185307179586 / tile;  // one period per tile

// Value noise whose lattice wraps every tile, so neighbouring tiles of a family join seamlessly.
double tileNoise(int32_t u, int32_t v, double cell, uint32_t seed) {
  // A whole number of cells must fit or the lattice could not wrap: cell 4.0 gives 7.5, rounded to
  // 8 cells of 3.75 pixels. The minimum of 1 prevents a division by zero for very large cells.
  const int32_t cells = std::max(1, static_cast<int32_t>(std::lround(tile / cell)));
  const double size = static_cast<double>(tile) / cells;
  const double fx = u / size;
  const double fy = v / size;
  const int32_t ix = static_cast<int32_t>(fx);
  const int32_t iy = static_cast<int32_t>(fy);
  double tx = fx - ix;
  double ty = fy - iy;
  tx = tx * tx * (3.0 - 2.0 * tx);
  ty = ty * ty * (3.0 - 2.0 * ty);
  // With 6 cells, u = 29 lies in column 5 and blends towards column 6, which the remainder turns
  // into column 0, the one the left edge starts from.
  auto at = [&](int32_t a, int32_t b) { return hashUnit(a % cells, b % cells, seed); };
  const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
  const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
  return top + (bottom - top) * ty;
}

uint8_t grass(int32_t x, int32_t y, uint32_t seed, double base) {
  const double n = tileNoise(x, y, 5.0, seed) * 0.25 + hashUnit(x, y, seed) * 0.2;
  return shadeAt(rampGrass, base + n, x, y);
}

// u and v place the shapes inside the tile, while x and y feed the fine grain and the dither.
uint8_t groundPixel(int32_t code, int32_t u, int32_t v, int32_t x, int32_t y) {
  const uint32_t seed = 17u;
  // For ranges that start at a multiple of six this is the place in the range; dirt starts at 8,
  // so there variant 2 is its first code.
  const int32_t variant = code % 6;
  if (code <= 7) {  // grass, with tufts and flowers on some codes
    const double base = code >= 6 ? 0.22 : 0.38;
    if (code >= 1 && code <= 5) {
      // The centre stays within 5..24, so blades reaching 4 columns sideways and 4 rows up stay
      // inside the tile.
      const int32_t tx = static_cast<int32_t>(hashPoint(code, 1, 5) % 20) + 5;
      const int32_t ty = static_cast<int32_t>(hashPoint(code, 2, 5) % 20) + 5;
      if (code >= 4) {
        const int32_t fx = tx + static_cast<int32_t>(hashPoint(code, 3, 5) % 5) - 2;
        const double d = std::hypot(u - tx, v - ty);
        const double e = std::hypot(u - (29 - fx), v - (29 - ty));
        if (d < 1.6 || e < 1.6) return shade(code == 4 ? rampGold : rampCrimson, d < 0.8 ? 15 : 11);
      } else {
        for (int32_t blade = -2; blade <= 2; ++blade)
          if (u == tx + blade * 2 && v <= ty && v >= ty - 3 - (blade & 1))
            return shade(rampGrass, 12);
      }
    }
    return grass(x, y, seed, base);
  }
  if (code <= 13) {  // dirt path
    const double n = tileNoise(u, v, 4.0, seed) * 0.3 + hashUnit(x, y, seed) * 0.15;
    if (variant != 2 && hashUnit(u / 3, v / 3, seed + 3) > 0.93) return shade(rampStone, 9);
    return shadeAt(rampDirt, 0.35 + n, x, y);
  }
  if (code <= 17) {  // sand
    const double ripple =
        0.5 + 0.5 * std::sin(turn * (3 * u + 2 * v) + tileNoise(u, v, 6.0, seed) * 3.0);
    return shadeAt(rampSand, 0.45 + ripple * 0.25 + hashUnit(x, y, seed) * 0.1, x, y);
  }
  if (code <= 23) {  // paving slabs
    // The lower row of slabs shifts by 7: at v = 15 the joints fall at u = 8 and 23. Fifteen
    // divides 30, so joints meet across tiles.
    const int32_t su = (u + (v / 15) * 7) % 15;
    const int32_t sv = v % 15;
    if (su == 0 || sv == 0) return shade(rampStone, 4);
    if (su == 1 || sv == 1) return shade(rampStone, 11);
    return shadeAt(rampStone,
                   0.5 + hashUnit(x / 2, y / 2, seed) * 0.15 - (variant == 3 ? 0.1 : 0.0), x, y);
  }
  if (code <= 29) {  // wooden planks
    const bool across = code < 26 || code >= 28;
    const int32_t along = across ? u : v;
    const int32_t side = across ? v : u;
    if (side % 10 == 0) return shade(rampWood, 2);
    // End joints sit at 0, 19 and 8 along the three boards, so neighbouring boards do not break in
    // line.
    if ((along + (side / 10) * 11) % 30 == 0) return shade(rampWood, 3);
    const double grain =
        0.5 + 0.2 * std::sin(along * 0.5 + side * 1.7 + tileNoise(along, side, 8.0, seed) * 4.0);
    return shadeAt(rampWood, grain - (code >= 28 ? 0.15 : 0.0), x, y);
  }
  if (code <= 35) {  // moss, forest floor
    if (variant >= 3 && hashUnit(u / 2, v / 2, seed) > 0.9) return shade(rampDirt, 5);
    return grass(x, y, seed, 0.1 + tileNoise(u, v, 3.0, seed + 1) * 0.1);
  }
  if (code <= 41) {  // cobblestone
    const double cx = (u % 10) - 4.5;
    const double cy = ((v + (u / 10) * 5) % 10) - 4.5;
    // The larger offset gives square stones. Only their outermost pixels, at 4.5, exceed 4.0, so
    // two touching stones share a joint two pixels wide.
    const double d = std::max(std::fabs(cx), std::fabs(cy));
    if (d > 4.0) return shade(rampStone, 3);
    return shadeAt(rampStone,
                   0.55 - (cx + cy) * 0.03 + hashUnit(u / 10, (v + (u / 10) * 5) / 10, seed) * 0.2,
                   x, y);
  }
  if (code <= 47) {  // chequered temple floor
    const bool dark = ((u / 15) + (v / 15)) % 2 == 0;
    if (u % 15 == 0 || v % 15 == 0) return shade(rampSteel, 3);
    return shadeAt(dark ? rampSteel : rampSand, dark ? 0.45 : 0.6, x, y);
  }
  // 48..53: rune floor; 48 bears a glowing circle, the others cracks and runes
  const double d = std::hypot(u - 14.5, v - 14.5);
  if (code == 48) {  // inlaid rune slabs: mint seams that join into a grid across tiles
    if (u == 0 || v == 0) return shade(rampMint, 9);
    if (u == 1 || v == 1) return shade(rampMint, 5);
    if (d < 3.0) return shade(rampMint, d < 1.5 ? 13 : 8);
  }
  if (code == 49 && (std::abs(u - v) < 1 || std::abs(u + v - 29) < 1) && d < 11)
    return shade(rampViolet, 11);
  // Adding the code slides one crack pattern by two pixels per code, so codes 50 to 53 differ.
  if (code >= 50 && hashUnit(u / 2 + code, v / 3, seed) > 0.92) return shade(rampStone, 2);
  return shadeAt(rampStone, 0.35 + tileNoise(u, v, 6.0, seed) * 0.2, x, y);
}

uint8_t solidPixel(int32_t code, int32_t u, int32_t v, int32_t x, int32_t y) {
  const uint32_t seed = 3u;
  if (code <= 59) {  // brick wall
    const int32_t row = v / 7;
    // Odd rows shift by 7 and each code by 3 more; code 59 shifts by 15, a whole brick, and lines
    // up with code 54 again.
    const int32_t bu = (u + (row % 2) * 7 + (code - 54) * 3) % 15;
    if (v % 7 == 6 || bu == 14) return shade(rampGrey, 3);
    if (v % 7 == 0 || bu == 0) return shade(rampCrimson, 8);
    return shadeAt(rampCrimson, 0.32 + hashUnit(bu / 3 + u / 15, row, seed) * 0.15, x, y);
  }
  if (code <= 65) {  // water
    // The factors of u and v are whole, so both waves close over the tile. Their sum stays within
    // -2..2, and crests above 1.6 get a fixed bright shade.
    const double wave =
        std::sin(turn * 2 * u + std::sin(turn * v) * 2.0) + std::sin(turn * (3 * v - u));
    if (wave > 1.6) return shade(rampWater, 13);
    if (code > 60 && hashUnit(u / 3, v / 2, seed + static_cast<uint32_t>(code)) > 0.96)
      return shade(rampWater, 15);
    return shadeAt(rampWater, 0.35 + wave * 0.08 + tileNoise(u, v, 7.0, seed) * 0.15, x, y);
  }
  if (code <= 71) {  // rock; 71 is the dark filler of the map's edge
    const double n = tileNoise(u, v, 6.0, seed) * 0.6 + tileNoise(u, v, 2.5, seed + 9) * 0.3;
    if (code == 71) return shadeAt(rampGrey, 0.08 + n * 0.18, x, y);
    // Cracks follow the line where the noise crosses one half: values between 0.47 and 0.53 are
    // dark. Code 71 has already returned and gets none.
    const double crack = std::fabs(tileNoise(u, v, 5.0, seed + 5) - 0.5);
    if (crack < 0.03) return shade(rampGrey, 2);
    return shadeAt(rampDirt, 0.15 + n * 0.45, x, y);
  }
  if (code <= 77) {  // trees and bushes on grass
    const double cx = 14.5 + static_cast<double>(hashPoint(code, 0, 1) % 5) - 2.0;
    const double cy = 13.5 + static_cast<double>(hashPoint(code, 1, 1) % 3) - 1.0;
    const double r = code >= 75 ? 10.0 : 13.0;
    const double d = std::hypot(u + 0.5 - cx, v + 0.5 - cy);
    if (d < r) {
      const double lit =
          0.75 - (u - cx + v - cy) / (2.5 * r) + tileNoise(u, v, 2.5, seed) * 0.3 - d / r * 0.35;
      return shadeAt(rampGrass, lit * 0.85, x, y);
    }
    // Tested after the crown, this larger disc, set 3 right and 4 down, shows only where the crown
    // does not cover it, as a shadow.
    if (std::hypot(u + 0.5 - cx - 3, v + 0.5 - cy - 4) < r + 1) return shade(rampGrass, 1);
    return grass(x, y, seed, 0.38);
  }
  if (code <= 83) {  // violet crystal rocks
    // Weighting the height by 0.6 stretches the diamond past the tile, so it is cut at top and
    // bottom, still 8 pixels wide there.
    const double a = std::fabs(u - 14.5) + std::fabs(v - 14.5) * 0.6;
    if (a < 13.0) {
      const double facet = (u < 15 ? 0.7 : 0.45) - (v - 15) * 0.01 + (code - 78) * 0.02;
      if (std::fabs(u - 14.5) < 0.8) return shade(rampViolet, 14);
      return shadeAt(rampViolet, facet, x, y);
    }
    return shadeAt(rampStone, 0.3 + hashUnit(x, y, seed) * 0.1, x, y);
  }
  // 84..89: crates, pillars, a statue base and a fence
  if (code <= 85) {
    if (u < 2 || v < 2 || u > 27 || v > 27) return shade(rampWood, 2);
    if (std::abs(u - v) <= 1 || std::abs(u + v - 29) <= 1) return shade(rampWood, 5);
    return shadeAt(rampWood, 0.6 - (code - 84) * 0.15 + hashUnit(u, v / 4, seed) * 0.1, x, y);
  }
  if (code <= 88) {
    const double d = std::hypot(u - 14.5, v - 14.5);
    if (d < 12.0)
      return shadeAt(code == 88 ? rampGold : rampStone, 0.8 - (u + v) / 70.0 - d / 40.0, x, y);
    return shadeAt(rampStone, 0.35, x, y);
  }
  if (v % 10 < 2 || u % 10 < 3) return shade(rampWood, 6);
  return grass(x, y, seed, 0.38);
}

}  // namespace

void drawBackSheet(Canvas* canvas) {
  for (int32_t code = 0; code < 90; ++code) {
    // Eighteen tiles share one picture: code 40 is column 4, counted from zero, of the third. The
    // five picture ids must follow one another.
    const SheetRect r =
        beginPicture(canvas, static_cast<PictureId>(picTileRow0 + code / 18), code % 18);
    for (int32_t v = 0; v < tile; ++v)
      for (int32_t u = 0; u < tile; ++u) {
        const uint8_t index =
            code <= 53 ? groundPixel(code, u, v, u, v) : solidPixel(code, u, v, u, v);
        putPixel(canvas, r.left + u, r.top + v, index);
      }
  }
  clearClip(canvas);
}
