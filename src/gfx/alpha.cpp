// The ten alpha-blend tables: the nearest-colour search, a fast exact build, the "alpha.dat" cache
// and translucent drawing through the tables.
#include "gfx/alpha.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "gfx/bitmap.h"
#include "platform/files.h"

uint8_t alphaTables[alphaTablesSize];

namespace {

constexpr const char* cacheFileName = "alpha.dat";
constexpr uint8_t keyIndex = 254;

// Weights of each level as double constants; level 5 is mixed in integers.
constexpr double destinationWeight[alphaLevels] = {0.0, 0.1, 0.2, 0.3, 0.4,
                                                   0.5, 0.6, 0.7, 0.8, 0.9};
constexpr double sourceWeight[alphaLevels] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};

int32_t mixChannel(int32_t level, int32_t destination, int32_t source) {
  if (level == 5) return (destination + source) / 2;
  return static_cast<int32_t>(destination * destinationWeight[level] +
                              source * sourceWeight[level]);
}

// Four lanes of ints; the compiler turns the operations on them into vector instructions.
typedef int32_t Lanes __attribute__((vector_size(16)));
constexpr int32_t laneCount = 4;

// Colours searched four at a time: the channels and the palette index of each lane. A lane
// without a colour lies far outside the cube, so it is never nearest.
struct ColorBlock {
  Lanes red, green, blue, index;
};
constexpr int32_t farAway = 1 << 12;

Lanes splat(int32_t value) {
  return Lanes{value, value, value, value};
}
Lanes absolute(Lanes x) {
  const Lanes sign = x >> 31;
  return (x ^ sign) - sign;
}
Lanes lanesMin(Lanes a, Lanes b) {
  const Lanes less = a < b;
  return (a & less) | (b & ~less);
}
int32_t leastLane(Lanes x) {
  const int32_t a = x[0] < x[1] ? x[0] : x[1];
  const int32_t b = x[2] < x[3] ? x[2] : x[3];
  return a < b ? a : b;
}
Lanes lanesMax(Lanes a, Lanes b) {
  const Lanes less = a < b;
  return (b & less) | (a & ~less);
}

// Appends one colour to a list of blocks holding `count` colours.
void appendColor(ColorBlock* blocks, int32_t count, int32_t red, int32_t green, int32_t blue,
                 int32_t index) {
  ColorBlock& block = blocks[count / laneCount];
  const int32_t lane = count % laneCount;
  if (lane == 0) block = ColorBlock{splat(farAway), splat(farAway), splat(farAway), splat(0)};
  block.red[lane] = red;
  block.green[lane] = green;
  block.blue[lane] = blue;
  block.index[lane] = index;
}

int32_t blocksFor(int32_t colors) {
  return (colors + laneCount - 1) / laneCount;
}

// The search runs over the distinct colours of the palette only, each under the lowest index that
// has it (an equal colour at a higher index can never win), in index order.
int32_t distinctCount = 0;
uint8_t distinctIndex[256];
ColorBlock distinctBlocks[256 / laneCount];

// The colour cube is cut into cells; each cell keeps, in index order, the colours that can be the
// nearest to some point of the cell. A colour whose least distance to the cell exceeds the
// smallest greatest distance of any colour to it is beaten everywhere in the cell. Small cells
// take their colours from the list of the large cell around them, which holds every colour that
// can win anywhere inside. Lists are made when a cell is first asked.
enum : uint8_t { cellUnfilled, cellFilled, cellUsesOuter };

template <int32_t cellShift, int32_t poolBlocks>
struct CellGrid {
  static constexpr int32_t shift = cellShift;
  static constexpr int32_t axis = 256 >> shift;
  static constexpr int32_t count = axis * axis * axis;
  uint8_t state[count];
  uint32_t start[count];  // in blocks
  uint16_t size[count];   // in colours
  ColorBlock pool[poolBlocks];
  int32_t used;  // in blocks
  static int32_t cellOf(int32_t red, int32_t green, int32_t blue) {
    return (red >> shift) + ((green >> shift) + (blue >> shift) * axis) * axis;
  }
};

// The large cells hold every colour at most once, so their pool cannot overflow; a small cell
// whose list might not fit searches the list of the large cell instead.
CellGrid<5, 8 * 8 * 8 * 256 / laneCount> largeCells;
CellGrid<4, 1 << 15> smallCells;

// Copies to `to` the colours of `from` that can be nearest somewhere in the cell of side
// 1 << shift whose low corner is low; returns their number.
int32_t keepCandidates(const ColorBlock* from, int32_t count, const int32_t low[3], int32_t shift,
                       ColorBlock* to) {
  const int32_t span = (1 << shift) - 1;
  const Lanes low0 = splat(low[0]), low1 = splat(low[1]), low2 = splat(low[2]);
  const Lanes high0 = low0 + span, high1 = low1 + span, high2 = low2 + span;
  const Lanes zero = splat(0);
  Lanes gaps[256 / laneCount];
  Lanes bound = splat(1 << 30);
  const int32_t blocks = blocksFor(count);
  for (int32_t i = 0; i < blocks; i++) {
    const ColorBlock& b = from[i];
    gaps[i] = lanesMax(lanesMax(low0 - b.red, b.red - high0), zero) +
              lanesMax(lanesMax(low1 - b.green, b.green - high1), zero) +
              lanesMax(lanesMax(low2 - b.blue, b.blue - high2), zero);
    const Lanes far = lanesMax(b.red - low0, high0 - b.red) +
                      lanesMax(b.green - low1, high1 - b.green) +
                      lanesMax(b.blue - low2, high2 - b.blue);
    bound = lanesMin(bound, far);
  }
  const int32_t least = leastLane(bound);
  int32_t kept = 0;
  for (int32_t i = 0; i < count; i++) {
    const ColorBlock& b = from[i / laneCount];
    const int32_t lane = i % laneCount;
    if (gaps[i / laneCount][lane] <= least)
      appendColor(to, kept++, b.red[lane], b.green[lane], b.blue[lane], b.index[lane]);
  }
  return kept;
}

// The small cell's list for the colour, made from its large cell's list when first asked.
const ColorBlock* candidatesOf(int32_t red, int32_t green, int32_t blue, int32_t* count) {
  const int32_t cell = decltype(smallCells)::cellOf(red, green, blue);
  if (smallCells.state[cell] == cellFilled) {
    *count = smallCells.size[cell];
    return smallCells.pool + smallCells.start[cell];
  }
  const int32_t outer = decltype(largeCells)::cellOf(red, green, blue);
  if (largeCells.state[outer] == cellUnfilled) {
    const int32_t mask = ~((1 << largeCells.shift) - 1);
    const int32_t low[3] = {red & mask, green & mask, blue & mask};
    largeCells.start[outer] = static_cast<uint32_t>(largeCells.used);
    const int32_t kept = keepCandidates(distinctBlocks, distinctCount, low, largeCells.shift,
                                        largeCells.pool + largeCells.used);
    largeCells.size[outer] = static_cast<uint16_t>(kept);
    largeCells.used += blocksFor(kept);
    largeCells.state[outer] = cellFilled;
  }
  const ColorBlock* outerList = largeCells.pool + largeCells.start[outer];
  const int32_t outerCount = largeCells.size[outer];
  if (smallCells.state[cell] == cellUnfilled) {
    if (smallCells.used + blocksFor(outerCount) >
        static_cast<int32_t>(std::size(smallCells.pool))) {
      smallCells.state[cell] = cellUsesOuter;
    } else {
      const int32_t mask = ~((1 << smallCells.shift) - 1);
      const int32_t low[3] = {red & mask, green & mask, blue & mask};
      smallCells.start[cell] = static_cast<uint32_t>(smallCells.used);
      const int32_t kept = keepCandidates(outerList, outerCount, low, smallCells.shift,
                                          smallCells.pool + smallCells.used);
      smallCells.size[cell] = static_cast<uint16_t>(kept);
      smallCells.used += blocksFor(kept);
      smallCells.state[cell] = cellFilled;
      *count = kept;
      return smallCells.pool + smallCells.start[cell];
    }
  }
  *count = outerCount;
  return outerList;
}

void prepareSearch() {
  distinctCount = 0;
  for (int32_t i = 0; i < 256; i++) {
    bool seen = false;
    for (int32_t j = 0; j < distinctCount && !seen; j++)
      seen = std::memcmp(&basePalette[distinctIndex[j]], &basePalette[i], 3) == 0;
    if (seen) continue;
    appendColor(distinctBlocks, distinctCount, basePalette[i].red, basePalette[i].green,
                basePalette[i].blue, i);
    distinctIndex[distinctCount++] = static_cast<uint8_t>(i);
  }
  std::memset(largeCells.state, cellUnfilled, sizeof largeCells.state);
  std::memset(smallCells.state, cellUnfilled, sizeof smallCells.state);
  largeCells.used = 0;
  smallCells.used = 0;
}

// The same answer as nearestPaletteIndex for channel values 0..255. The distance and the index
// are compared as one key, so the lowest index wins among equals.
uint8_t nearestFast(int32_t red, int32_t green, int32_t blue) {
  int32_t count;
  const ColorBlock* blocks = candidatesOf(red, green, blue, &count);
  const Lanes r = splat(red), g = splat(green), b = splat(blue);
  Lanes best = splat((3 * 255) << 8);
  for (int32_t i = 0, n = blocksFor(count); i < n; i++) {
    const ColorBlock& block = blocks[i];
    const Lanes distance =
        absolute(block.red - r) + absolute(block.green - g) + absolute(block.blue - b);
    best = lanesMin(best, (distance << 8) | block.index);
  }
  return static_cast<uint8_t>(leastLane(best) & 255);
}

uint8_t nearestOfMix(int32_t level, int32_t destination, int32_t source) {
  const PaletteEntry& d = basePalette[destination];
  const PaletteEntry& s = basePalette[source];
  const int32_t red = mixChannel(level, d.red, s.red);
  const int32_t green = mixChannel(level, d.green, s.green);
  const int32_t blue = mixChannel(level, d.blue, s.blue);
  if ((red | green | blue) & ~255)
    return static_cast<uint8_t>(nearestPaletteIndex(red, green, blue));
  return nearestFast(red, green, blue);
}

// Written to a temporary file and renamed over the cache, so a killed writer never leaves a
// right-size file with wrong bytes.
void writeCache() {
  int error = 0;
  if (!writeFileReplacing(cacheFileName, alphaTables, sizeof alphaTables, &error)) {
    std::fprintf(
        stderr,
        "aura-tactics: warning: cannot write %s (%s); the blend tables are kept in memory\n",
        cacheFileName, std::strerror(error));
  }
}

}  // namespace

int32_t nearestPaletteIndex(int32_t red, int32_t green, int32_t blue) {
  // Nothing closer than the greatest distance leaves index 0.
  int64_t best = 3 * 255;
  int32_t result = 0;
  for (int32_t i = 0; i < 256; i++) {
    const int64_t distance = std::llabs(int64_t{basePalette[i].red} - red) +
                             std::llabs(int64_t{basePalette[i].green} - green) +
                             std::llabs(int64_t{basePalette[i].blue} - blue);
    if (distance < best) {
      best = distance;
      result = i;
    }
  }
  return result;
}

void buildAlphaTables() {
  prepareSearch();
  // A palette index whose colour appeared earlier gives the same row and column as that one.
  uint8_t firstOf[256];
  for (int32_t i = 0; i < 256; i++) {
    firstOf[i] = static_cast<uint8_t>(i);
    for (int32_t j = 0; j < i; j++) {
      if (std::memcmp(&basePalette[j], &basePalette[i], 3) == 0) {
        firstOf[i] = static_cast<uint8_t>(j);
        break;
      }
    }
  }
  for (int32_t level = 0; level < alphaLevels; level++) {
    uint8_t* table = alphaTables + level * alphaTableSize;
    if (level > 5) {
      // Level k at (d, s) adds the same two products as level 10 - k at (s, d).
      const uint8_t* mirror = alphaTables + (alphaLevels - level) * alphaTableSize;
      for (int32_t d = 0; d < 256; d++)
        for (int32_t s = 0; s < 256; s++) table[d * 256 + s] = mirror[s * 256 + d];
      continue;
    }
    for (int32_t d = 0; d < 256; d++) {
      uint8_t* row = table + d * 256;
      // Level 0 gives the destination no weight, so all its rows are alike.
      if (firstOf[d] != d || (level == 0 && d > 0)) {
        std::memcpy(row, table + (level == 0 ? 0 : firstOf[d] * 256), 256);
        continue;
      }
      for (int32_t i = 0; i < distinctCount; i++) {
        const int32_t s = distinctIndex[i];
        if (level != 5 || s >= d) row[s] = nearestOfMix(level, d, s);
      }
      for (int32_t s = 0; s < 256; s++) {
        if (firstOf[s] != s)
          row[s] = row[firstOf[s]];
        else if (level == 5 && s < d)
          row[s] = table[s * 256 + d];  // the integer halving is symmetric
      }
    }
  }
}

void loadAlphaTables() {
  size_t got = 0;
  bool more = false;
  const FileResult read = readFileInto(cacheFileName, alphaTables, sizeof alphaTables, &got, &more);
  if (read != fileNotFound) {
    if (read == fileOk && got == sizeof alphaTables && !more) return;
    std::fprintf(stderr, "aura-tactics: warning: %s is not %d bytes; building it again\n",
                 cacheFileName, alphaTablesSize);
  }
  buildAlphaTables();
  writeCache();
}

void blendBlit(Surface* destination, int32_t x, int32_t y, Surface* source, Rect rect,
               int32_t level) {
  if (level < 0 || level >= alphaLevels) return;
  LockedSurface to, from;
  if (lockSurface(destination, &to) != displayOk) return;
  if (lockSurface(source, &from) != displayOk) {
    unlockSurface(destination);
    return;
  }
  // Clip the rectangle to the source, then its placement to the destination.
  int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  int64_t atX = x, atY = y;
  if (left < 0) {
    atX -= left;
    left = 0;
  }
  if (top < 0) {
    atY -= top;
    top = 0;
  }
  if (right > from.width) right = from.width;
  if (bottom > from.height) bottom = from.height;
  const BlitArea area = clipBlit(atX, atY, left, top, right, bottom, to.width, to.height);
  if (area.empty()) {
    unlockSurface(destination);
    unlockSurface(source);
    return;
  }

  const uint8_t* table = alphaTables + level * alphaTableSize;
  for (int64_t i = 0; i < area.bottom - area.top; i++) {
    const uint8_t* in = from.pixels + (area.top + i) * from.pitch + area.left;
    uint8_t* out = to.pixels + (area.y + i) * to.pitch + area.x;
    for (int64_t j = 0; j < area.right - area.left; j++) {
      const uint8_t s = in[j];
      if (s != keyIndex) out[j] = table[out[j] * 256 + s];
    }
  }
  unlockSurface(destination);
  unlockSurface(source);
}
