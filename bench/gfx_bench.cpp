// Graphics costs: the fast blend-table build against the reference, clipped blits and blending.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "gfx/alpha.h"
#include "gfx/bitmap.h"
#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "tests/gfx/alpha_reference.h"

namespace {

// A 256-colour test palette of distinct scattered colours.
void benchPalette() {
  // The fixed seed gives the same 256 colours on each call, so separate builds can be compared.
  uint32_t state = 12345;
  for (PaletteEntry& entry : basePalette) {
    // Unsigned arithmetic wraps modulo 2^32. The first step gives 87628868, whose top three bytes
    // are 5, 57 and 28; the lowest byte is left out because the low bits of such a generator
    // repeat in short cycles.
    state = state * 1664525u + 1013904223u;
    entry = PaletteEntry{uint8_t(state >> 24), uint8_t(state >> 16), uint8_t(state >> 8),
                         paletteEntryFlags};
  }
}

double secondsOf(void (*work)()) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The reference build, timed once per run; the fast build reports its speed-up against it.
double referenceSeconds() {
  // A function-local static runs its initialiser on the first call only, so the library's repeated
  // calls while it settles the iteration count don't repeat the slow build.
  static const double seconds = [] {
    benchPalette();
    static std::unique_ptr<uint8_t[]> tables(new uint8_t[alphaTablesSize]);
    const auto start = std::chrono::steady_clock::now();
    buildReferenceTables(tables.get());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }();
  return seconds;
}

void BM_AlphaBuildFast(benchmark::State& state) {
  const double reference = referenceSeconds();
  // Set again because the reference may have been timed in an earlier call, and basePalette is
  // shared state.
  benchPalette();
  double fast = 0;
  for (auto _ : state) {
    fast += secondsOf(buildAlphaTables);
    benchmark::DoNotOptimize(alphaTables);
  }
  state.counters["reference_ms"] = reference * 1000;
  // Reference time over the mean fast time: 200 ms against 50 ms for 10 iterations gives 40.
  state.counters["speedup"] = reference / (fast / double(state.iterations()));
}
BENCHMARK(BM_AlphaBuildFast)->Unit(benchmark::kMillisecond);

// Declared first in a benchmark, so the devices exist before patternSurface uses directDraw and
// stop only after the surface is released.
class Screen {
 public:
  Screen() { startHeadlessDevices(); }
  ~Screen() { stopHeadlessDevices(); }
};

Surface* patternSurface(int32_t width, int32_t height, bool keyed) {
  Surface* surface = createSurface(directDraw, width, height, surfaceOffscreenPlain);
  if (keyed) setColorKey(surface, 254, 254);
  // Index 254 fills the pixels where x or y is a multiple of 5, 9 in every 25, so a keyed blit
  // meets short mixed runs.
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++)
      surface->pixels[y * surface->pitch + x] = (x * y) % 5 == 0 ? 254 : uint8_t(x + y);
  return surface;
}

void BM_BltClippedTile(benchmark::State& state) {
  Screen screen;
  Surface* tiles = patternSurface(300, 30, false);
  int32_t step = 0;
  // x runs from -30 to 669 and y from -30 to 509; step 0 puts the 30-pixel tile wholly outside the
  // corner.
  for (auto _ : state) {
    // Walks across the screen and over its edges, as the tile window does.
    const int32_t x = (step * 37) % 700 - 30, y = (step * 23) % 540 - 30;
    benchmark::DoNotOptimize(
        bltClipped(backBuffer, x, y, tiles, Rect{30, 0, 60, 30}, blitNoColorKey | blitWait));
    step++;
  }
  releaseSurface(tiles);
}
BENCHMARK(BM_BltClippedTile);

void BM_BltClippedKeyedSprite(benchmark::State& state) {
  Screen screen;
  Surface* sprites = patternSurface(200, 20, true);
  int32_t step = 0;
  for (auto _ : state) {
    const int32_t x = (step * 37) % 680 - 20, y = (step * 23) % 520 - 20;
    benchmark::DoNotOptimize(
        bltClipped(backBuffer, x, y, sprites, Rect{20, 0, 40, 20}, blitSourceColorKey | blitWait));
    step++;
  }
  releaseSurface(sprites);
}
BENCHMARK(BM_BltClippedKeyedSprite);

void BM_BlendBlitTitle(benchmark::State& state) {
  Screen screen;
  Surface* picture = patternSurface(420, 252, true);
  int32_t level = 0;
  for (auto _ : state) {
    blendBlit(backBuffer, 110, 40, picture, Rect{0, 0, 420, 252}, level);
    // Cycling through the levels keeps the mean from resting on one blend strength.
    level = (level + 1) % alphaLevels;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 420 * 252);
  releaseSurface(picture);
}
BENCHMARK(BM_BlendBlitTitle);

}  // namespace
