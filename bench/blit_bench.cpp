// Keyed and opaque fast blits and the palette conversion of a presented frame, each paired with
// SDL's own routine on the same pictures in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/sheets.h"
#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "platform/present.h"

#ifdef AURA_HAVE_SDL
#include <SDL.h>

namespace {

using Clock = std::chrono::steady_clock;

// Operations per timed batch: long enough that reading the clock costs nothing in the figures.
constexpr int32_t batchOf(int32_t pixels) {
  return pixels < 2000 ? 256 : pixels < 40000 ? 32 : 4;
}

// The three sheets of the play scene, loaded from the built content (with their palette).
struct Sheets {
  bool loaded = false;
  Surface* tiles = nullptr;
  Surface* sprites = nullptr;
  Surface* spells = nullptr;
};

bool enterContent() {
  return chdir(AURA_CONTENT_DIR) == 0 && access(spriteSheet.fileName, R_OK) == 0;
}

Sheets openSheets() {
  startHeadlessDevices();
  Sheets sheets;
  if (!enterContent()) return sheets;
  createSlotSurface(surfaceSlotA, tileSheet.width, tileSheet.height, surfaceOffscreenPlain, true);
  createSlotSurface(surfaceSlotB, spriteSheet.width, spriteSheet.height, surfaceOffscreenPlain,
                    true);
  createSlotSurface(surfaceSlotC, bandSheet.width, bandSheet.height,
                    surfaceOffscreenPlain | surfaceSystemMemory, true);
  loadBitmap(surfaceSlotB, spriteSheet.fileName);
  loadBitmap(surfaceSlotA, tileSheet.fileName);
  loadBitmap(surfaceSlotC, bandSheet.fileName);
  sheets = Sheets{true, surfaceSlotA, surfaceSlotB, surfaceSlotC};
  return sheets;
}

// Where the n-th copy of a w x h picture lands: spread over the screen, always wholly inside.
void placement(int32_t n, int32_t width, int32_t height, int32_t* x, int32_t* y) {
  *x = (n * 37) % (screenWidth - width + 1);
  *y = (n * 23) % (screenHeight - height + 1);
}

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Times `ours` and `reference` in alternating batches. The reported time is that of one batch of
// ours; the counters give both per call and the ratio.
template <class Ours, class Reference>
void runPaired(benchmark::State& state, int32_t batch, Ours ours, Reference reference) {
  double oursTotal = 0, referenceTotal = 0;
  int32_t n = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int32_t i = 0; i < batch; i++) ours(n + i);
    const auto middle = Clock::now();
    for (int32_t i = 0; i < batch; i++) reference(n + i);
    const auto end = Clock::now();
    n += batch;
    oursTotal += seconds(start, middle);
    referenceTotal += seconds(middle, end);
    state.SetIterationTime(seconds(start, middle));
  }
  const double calls = double(state.iterations()) * batch;
  state.counters["ours_ns"] = oursTotal / calls * 1e9;
  state.counters["sdl_ns"] = referenceTotal / calls * 1e9;
  state.counters["sdl_over_ours"] = referenceTotal / oursTotal;
  state.counters["batch"] = batch;
}

// An SDL 8-bit surface holding a copy of a surface's pixels, with the given palette.
SDL_Surface* sdlCopy(const Surface* surface, SDL_Palette* palette) {
  SDL_Surface* copy =
      SDL_CreateRGBSurfaceWithFormat(0, surface->width, surface->height, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_SetSurfacePalette(copy, palette);
  for (int32_t row = 0; row < surface->height; row++)
    std::memcpy(static_cast<uint8_t*>(copy->pixels) + row * copy->pitch,
                surface->pixels + row * surface->pitch, surface->width);
  return copy;
}

SDL_Palette* sdlPalette(const PaletteEntry* entries) {
  SDL_Palette* palette = SDL_AllocPalette(256);
  SDL_Color colours[256];
  for (int32_t i = 0; i < 256; i++)
    colours[i] = SDL_Color{entries[i].red, entries[i].green, entries[i].blue, 255};
  SDL_SetPaletteColors(palette, colours, 0, 256);
  return palette;
}

enum class Sheet { tiles, sprites, spells };

// One picture of the play scene copied with our bltFast and with SDL_BlitSurface of an 8-bit
// surface with the same palette (so SDL maps 1:1), keyed at 254 or opaque.
void pairedBlit(benchmark::State& state, Sheet which, Rect rect, bool keyed, bool rle) {
  Sheets sheets = openSheets();
  if (!sheets.loaded) {
    state.SkipWithError("no built content");
    stopHeadlessDevices();
    return;
  }
  Surface* source = which == Sheet::tiles     ? sheets.tiles
                    : which == Sheet::sprites ? sheets.sprites
                                              : sheets.spells;
  SDL_Palette* palette = sdlPalette(basePalette);
  SDL_Surface* sdlSource = sdlCopy(source, palette);
  SDL_Surface* sdlScreen = sdlCopy(backBuffer, palette);
  if (keyed) SDL_SetColorKey(sdlSource, SDL_TRUE, 254);
  SDL_SetSurfaceRLE(sdlSource, rle ? 1 : 0);
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  const uint32_t flags = (keyed ? blitSourceColorKey : blitNoColorKey) | blitWait;
  SDL_Rect from{rect.left, rect.top, width, height};
  runPaired(
      state, batchOf(width * height),
      [&](int32_t n) {
        int32_t x, y;
        placement(n, width, height, &x, &y);
        bltFast(backBuffer, x, y, source, &rect, flags);
      },
      [&](int32_t n) {
        int32_t x, y;
        placement(n, width, height, &x, &y);
        SDL_Rect to{x, y, width, height};
        SDL_BlitSurface(sdlSource, &from, sdlScreen, &to);
      });
  benchmark::DoNotOptimize(backBuffer->pixels[0]);
  state.SetItemsProcessed(state.iterations() * width * height);
  SDL_FreeSurface(sdlScreen);
  SDL_FreeSurface(sdlSource);
  SDL_FreePalette(palette);
  stopHeadlessDevices();
}

void BM_BlitKeyedTile30(benchmark::State& state) {
  pairedBlit(state, Sheet::tiles, Rect{30, 0, 60, 30}, true, false);
}
void BM_BlitKeyedSprite20(benchmark::State& state) {
  pairedBlit(state, Sheet::sprites, Rect{0, 0, 20, 20}, true, false);
}
void BM_BlitKeyedSprite60(benchmark::State& state) {
  pairedBlit(state, Sheet::sprites, Rect{0, 84, 60, 144}, true, false);
}
void BM_BlitKeyedAura170(benchmark::State& state) {
  pairedBlit(state, Sheet::spells, Rect{0, 2000, 170, 2170}, true, false);
}
// The tile window copies its tiles without a key.
void BM_BlitOpaqueTile30(benchmark::State& state) {
  pairedBlit(state, Sheet::tiles, Rect{30, 0, 60, 30}, false, false);
}
// SDL's run-length encoded keyed blit, its fastest keyed path (the picture encoded once).
void BM_BlitKeyedSprite60VsSdlRle(benchmark::State& state) {
  pairedBlit(state, Sheet::sprites, Rect{0, 84, 60, 144}, true, true);
}
void BM_BlitKeyedAura170VsSdlRle(benchmark::State& state) {
  pairedBlit(state, Sheet::spells, Rect{0, 2000, 170, 2170}, true, true);
}
BENCHMARK(BM_BlitKeyedTile30)->UseManualTime();
BENCHMARK(BM_BlitKeyedSprite20)->UseManualTime();
BENCHMARK(BM_BlitKeyedSprite60)->UseManualTime();
BENCHMARK(BM_BlitKeyedAura170)->UseManualTime();
BENCHMARK(BM_BlitOpaqueTile30)->UseManualTime();
BENCHMARK(BM_BlitKeyedSprite60VsSdlRle)->UseManualTime();
BENCHMARK(BM_BlitKeyedAura170VsSdlRle)->UseManualTime();

// A screen of every index in a varied pattern, so the lookups are not all the same entry.
void patternScreen(Surface* screen) {
  for (int32_t y = 0; y < screenHeight; y++)
    for (int32_t x = 0; x < screenWidth; x++)
      screen->pixels[y * screen->pitch + x] = uint8_t(x * 7 + y * 13 + (x * y >> 5));
}

// Presenting: the 640 x 480 8-bit screen through the palette to ARGB8888, ours (the SDL backend's
// own code) against SDL_BlitSurface from an 8-bit surface into a 32-bit one of the same size.
void BM_PresentConvert(benchmark::State& state) {
  openSheets();  // the palette of the play scene, when the content is built
  patternScreen(backBuffer);
  uint32_t lookup[256];
  buildColourLookup(basePalette, lookup);
  std::vector<uint32_t> picture(screenWidth * screenHeight);
  SDL_Palette* palette = sdlPalette(basePalette);
  SDL_Surface* sdlScreen = sdlCopy(backBuffer, palette);
  SDL_Surface* sdlPicture =
      SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  runPaired(
      state, 1,
      [&](int32_t) {
        convertFrame(backBuffer->pixels, backBuffer->pitch, lookup, picture.data(),
                     screenWidth * 4);
      },
      [&](int32_t) { SDL_BlitSurface(sdlScreen, nullptr, sdlPicture, nullptr); });
  benchmark::DoNotOptimize(picture[0]);
  // Both pictures hold the same colours.
  bool same = true;
  for (int32_t y = 0; y < screenHeight && same; y++)
    for (int32_t x = 0; x < screenWidth; x++) {
      const uint32_t theirs = reinterpret_cast<const uint32_t*>(
          static_cast<uint8_t*>(sdlPicture->pixels) + y * sdlPicture->pitch)[x];
      if ((theirs | 0xff000000u) != picture[y * screenWidth + x]) same = false;
    }
  if (!same) state.SkipWithError("the two conversions differ");
  state.SetItemsProcessed(state.iterations() * screenWidth * screenHeight);
  SDL_FreeSurface(sdlPicture);
  SDL_FreeSurface(sdlScreen);
  SDL_FreePalette(palette);
  stopHeadlessDevices();
}
BENCHMARK(BM_PresentConvert)->UseManualTime();

// The same with a new palette every frame (a fade): our lookup rebuilt each time against
// SDL_ConvertSurface, which makes a new 32-bit surface from the 8-bit one.
void BM_PresentConvertNewPalette(benchmark::State& state) {
  startHeadlessDevices();
  patternScreen(backBuffer);
  std::vector<uint32_t> picture(screenWidth * screenHeight);
  SDL_Palette* palette = sdlPalette(basePalette);
  SDL_Surface* sdlScreen = sdlCopy(backBuffer, palette);
  SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
  runPaired(
      state, 1,
      [&](int32_t n) {
        basePalette[n & 255].red++;
        uint32_t lookup[256];
        buildColourLookup(basePalette, lookup);
        convertFrame(backBuffer->pixels, backBuffer->pitch, lookup, picture.data(),
                     screenWidth * 4);
      },
      [&](int32_t n) {
        SDL_Color colour{uint8_t(n), 0, 0, 255};
        SDL_SetPaletteColors(palette, &colour, n & 255, 1);
        SDL_FreeSurface(SDL_ConvertSurface(sdlScreen, format, 0));
      });
  benchmark::DoNotOptimize(picture[0]);
  SDL_FreeFormat(format);
  SDL_FreeSurface(sdlScreen);
  SDL_FreePalette(palette);
  stopHeadlessDevices();
}
BENCHMARK(BM_PresentConvertNewPalette)->UseManualTime();

}  // namespace

#endif  // AURA_HAVE_SDL
