// Display layer: an 8-bit 640 x 480 screen with a flipping primary surface and one back buffer,
// off-screen surfaces, source colour keys, 256-entry palettes, fast blits, colour fills and locks.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

// One palette entry: red, green, blue, flags.
struct PaletteEntry {
  uint8_t red, green, blue, flags;
};

// Flags of every palette entry made from a bitmap (reserved | no-collapse).
constexpr uint8_t paletteEntryFlags = 5;

constexpr int32_t screenWidth = 640;
constexpr int32_t screenHeight = 480;

// Results of display calls.
enum : int32_t {
  displayOk = 0,
  displayInvalidRect = -1,    // a blit rectangle outside its surface
  displayInvalidObject = -2,  // a null surface or palette
  displayNotLocked = -3,
  displayFailed = -4,
};

// Blit flags.
constexpr uint32_t blitNoColorKey = 0x0;
constexpr uint32_t blitSourceColorKey = 0x1;
constexpr uint32_t blitWait = 0x10;

// Surface capabilities.
constexpr uint32_t surfaceOffscreenPlain = 0x1;
constexpr uint32_t surfaceSystemMemory = 0x2;  // accepted; all surfaces live in memory here

struct Palette;

struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  uint8_t* pixels = nullptr;
  bool hasSourceKey = false;
  uint8_t keyLow = 0;
  uint8_t keyHigh = 0;
  int32_t lockCount = 0;
  bool isPrimary = false;
  Surface* backBuffer = nullptr;  // the attached back buffer of a primary surface
  Palette* palette = nullptr;     // the palette installed on a primary surface
};

// Pixels of a locked surface.
struct LockedSurface {
  uint8_t* pixels;
  int32_t pitch;
  int32_t width;
  int32_t height;
};

struct DisplayDevice;

// Display object. Returns null when the backend has no display.
DisplayDevice* createDisplayDevice();
int32_t setDisplayMode(DisplayDevice* device, int32_t width, int32_t height, int32_t bitsPerPixel);
int32_t restoreDisplayMode(DisplayDevice* device);
void releaseDisplayDevice(DisplayDevice* device);

// The primary surface with one attached back buffer (released with the primary).
Surface* createPrimarySurface(DisplayDevice* device);
Surface* attachedBackBuffer(Surface* primary);
// An off-screen 8-bit surface, cleared to index 0. Null when the size is not sane.
Surface* createSurface(DisplayDevice* device, int32_t width, int32_t height, uint32_t caps);
void releaseSurface(Surface* surface);

int32_t setColorKey(Surface* surface, uint8_t low, uint8_t high);
// Copies a source rectangle to (x, y). Refused (displayInvalidRect, nothing drawn) when the
// rectangle is not wholly inside the source or its copy not wholly inside the destination.
int32_t bltFast(Surface* destination, int32_t x, int32_t y, Surface* source, const Rect* sourceRect,
                uint32_t flags);
// Fills a rectangle (the whole surface when null) with one palette index; clipped to the surface.
int32_t colorFill(Surface* destination, const Rect* rect, uint8_t color);
// Exchanges the primary surface's pixels with its back buffer's and presents them; waits for the
// display.
int32_t flip(Surface* primary);
int32_t lockSurface(Surface* surface, LockedSurface* locked);
int32_t unlockSurface(Surface* surface);

// Palettes come from a fixed pool, so making one per fade frame allocates nothing.
Palette* createPalette(DisplayDevice* device, const PaletteEntry entries[256]);
int32_t setPalette(Surface* primary, Palette* palette);
int32_t getPaletteEntries(Palette* palette, int32_t start, int32_t count, PaletteEntry* out);
void releasePalette(Palette* palette);
// The palette the screen shows (all black before any is installed).
const PaletteEntry* installedPaletteEntries(Surface* primary);

// What the player sees of a flip: given the primary surface's pixels, a filter returns a 640 x 480
// frame (pitch 640) to present instead, or null to present them as they are. The surfaces of the
// game are never changed by it.
using PresentFilter = const uint8_t* (*)(const uint8_t* pixels, int32_t pitch);
void setPresentFilter(PresentFilter filter);

// Shows the primary surface once more, as the last flip showed it (through the filter): no swap,
// no count and no flip hook. A replay that stands still keeps its window alive with it.
void presentAgain(Surface* primary);

// Called after every presented flip: the program's frame boundary (the recorder, playback, the
// trace and the frame limit).
using FlipHook = void (*)();
void setFlipHook(FlipHook hook);
// A surface whose blits and fills are checked but not drawn (null: every surface is drawn). A run
// that only replays to see what happens (--verify) leaves its back buffer undrawn: no game rule
// reads the pictures back, and the verify test compares such a run's trace with a drawn one's.
void setUndrawnSurface(Surface* surface);
uint64_t flipCount();
// A search that simulates play: while frames are not shown a flip swaps and counts, but no display
// driver presents it and no flip hook runs; the flip count is put back with the state it belongs to.
void showFrames(bool shown);
void setFlipCount(uint64_t flips);
