// Surfaces, palettes, blits, fills, locks and the flip, in plain memory; the backend only presents.
#include "platform/display.h"

#include <cstring>
#include <memory>

#include "platform/backend.h"

// The calls that create surfaces and palettes only test this pointer for null, and neither keeps
// it, so releasing the device frees none of them.
struct DisplayDevice {
  bool modeSet = false;
};

// The count covers the creator's hold plus one for a surface it is installed on; 0 marks the pool
// slot as free to be overwritten.
struct Palette {
  PaletteEntry entries[256];
  int32_t references = 0;
};

namespace {

constexpr int32_t maxSurfaceSide = 16384;
constexpr int32_t palettePoolSize = 16;

// The display's whole state beside its surfaces: the palettes, the hooks of a flip, the flip
// count and whether frames are shown.
struct DisplayState {
  Palette palettePool[palettePoolSize] = {};
  PaletteEntry blackPalette[256] = {};
  FlipHook flipHook = nullptr;
  PresentFilter presentFilter = nullptr;
  Surface* undrawnSurface = nullptr;
  uint64_t flipsPresented = 0;
  bool framesShown = true;
};
DisplayState screen;

// Callers hold only the address of the surface member, and deleteSurface casts it back, so that
// member must stay first. The block owns its storage, but after a flip surface.pixels may point
// into the storage of the other buffer of the pair.
struct SurfaceBlock {
  Surface surface;
  std::unique_ptr<uint8_t[]> storage;
};

Surface* newSurface(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > maxSurfaceSide || height > maxSurfaceSide)
    return nullptr;
  auto* block = new SurfaceBlock;
  // The trailing parentheses zero the pixels, which is what clears a new surface to index 0.
  block->storage.reset(new uint8_t[static_cast<size_t>(width) * height]());
  block->surface.width = width;
  block->surface.height = height;
  block->surface.pitch = width;
  block->surface.pixels = block->storage.get();
  return &block->surface;
}

void deleteSurface(Surface* surface) {
  // Surface is the first member of its block.
  delete reinterpret_cast<SurfaceBlock*>(surface);
}

// Right and bottom are exclusive, so 0 to 640 fits a width of 640. Empty and inverted rectangles
// fail, which leaves bltFast with a width and height of at least 1.
bool rectInside(const Rect& r, int32_t width, int32_t height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right &&
         r.top < r.bottom;
}

void holdPalette(Palette* palette) {
  if (palette) palette->references++;
}

}  // namespace

DisplayDevice* createDisplayDevice() {
  if (!displayDriver()) return nullptr;
  return new DisplayDevice;
}

int32_t setDisplayMode(DisplayDevice* device, int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (!device) return displayInvalidObject;
  if (width != screenWidth || height != screenHeight || bitsPerPixel != 8) return displayFailed;
  device->modeSet = true;
  return displayOk;
}

int32_t restoreDisplayMode(DisplayDevice* device) {
  if (!device) return displayInvalidObject;
  device->modeSet = false;
  return displayOk;
}

void releaseDisplayDevice(DisplayDevice* device) {
  delete device;
}

Surface* createPrimarySurface(DisplayDevice* device) {
  if (!device) return nullptr;
  // The fixed screen size is within newSurface's limits, so neither result is tested for null.
  Surface* primary = newSurface(screenWidth, screenHeight);
  Surface* back = newSurface(screenWidth, screenHeight);
  primary->isPrimary = true;
  primary->backBuffer = back;
  return primary;
}

Surface* attachedBackBuffer(Surface* primary) {
  return primary ? primary->backBuffer : nullptr;
}

Surface* createSurface(DisplayDevice* device, int32_t width, int32_t height, uint32_t) {
  if (!device) return nullptr;
  return newSurface(width, height);
}

void releaseSurface(Surface* surface) {
  if (!surface) return;
  // The back buffer goes together with its primary because flips may have left each one's pixels
  // in the other's storage.
  if (surface->backBuffer) deleteSurface(surface->backBuffer);
  if (surface->palette) releasePalette(surface->palette);
  deleteSurface(surface);
}

int32_t setColorKey(Surface* surface, uint8_t low, uint8_t high) {
  if (!surface) return displayInvalidObject;
  surface->hasSourceKey = true;
  surface->keyLow = low;
  surface->keyHigh = high;
  return displayOk;
}

int32_t bltFast(Surface* destination, int32_t x, int32_t y, Surface* source, const Rect* sourceRect,
                uint32_t flags) {
  if (!destination || !source) return displayInvalidObject;
  Rect r = sourceRect ? *sourceRect : Rect{0, 0, source->width, source->height};
  if (!rectInside(r, source->width, source->height)) return displayInvalidRect;
  int32_t width = r.right - r.left;
  int32_t height = r.bottom - r.top;
  // The limits are subtracted rather than added to x and y, so a huge x cannot overflow. A 32-wide
  // copy into 640 columns may start at 608 at most; a copy wider than the destination gives a
  // negative limit and is refused at any x.
  if (x < 0 || y < 0 || x > destination->width - width || y > destination->height - height)
    return displayInvalidRect;
  // This comes after the checks, so an undrawn surface returns the same errors as a drawn one.
  if (destination == screen.undrawnSurface) return displayOk;
  const uint8_t* from = source->pixels + static_cast<size_t>(r.top) * source->pitch + r.left;
  uint8_t* to = destination->pixels + static_cast<size_t>(y) * destination->pitch + x;
  if ((flags & blitSourceColorKey) && source->hasSourceKey) {
    const uint8_t low = source->keyLow;
    if (source->keyHigh < low) return displayOk;
    // One unsigned byte comparison tests the whole inclusive key range, as index - low wraps for
    // indices below low. With the key 254 to 254 the span is 0: index 254 gives 0 and is skipped,
    // 255 gives 1 and 3 gives 5, so both are copied.
    const uint8_t span = static_cast<uint8_t>(source->keyHigh - low);
    typedef uint8_t Lane __attribute__((vector_size(16)));
    for (int32_t row = 0; row < height; row++) {
      int32_t column = 0;
      if (width >= 16) {
        for (;; column += 16) {
          // The last step is pulled back to end exactly at the row's end instead of running past
          // it. Width 40 goes through columns 0, 16 and 24; columns 24 to 31 are blended twice,
          // which between two separate surfaces changes nothing.
          if (column > width - 16) column = width - 16;
          Lane s, d;
          std::memcpy(&s, from + column, 16);
          std::memcpy(&d, to + column, 16);
          // Each byte of the mask is all ones where the source pixel is copied and zero where it
          // is keyed out; keyed pixels are then written back with the destination's own value.
          Lane copy = (Lane)((Lane)(s - low) > span);
          Lane out = (s & copy) | (d & ~copy);
          std::memcpy(to + column, &out, 16);
          if (column == width - 16) break;
        }
      } else {
        // A row under 16 pixels has no room for a full lane, so it goes pixel by pixel.
        for (; column < width; column++) {
          uint8_t index = from[column];
          if (static_cast<uint8_t>(index - low) > span) to[column] = index;
        }
      }
      from += source->pitch;
      to += destination->pitch;
    }
  } else if (width >= 16 && width <= 32) {
    for (int32_t row = 0; row < height; row++) {
      uint8_t a[16], b[16];
      std::memcpy(a, from, 16);
      std::memcpy(b, from + width - 16, 16);
      std::memcpy(to, a, 16);
      std::memcpy(to + width - 16, b, 16);
      from += source->pitch;
      to += destination->pitch;
    }
  } else {
    for (int32_t row = 0; row < height; row++) {
      std::memmove(to, from, static_cast<size_t>(width));
      from += source->pitch;
      to += destination->pitch;
    }
  }
  return displayOk;
}

int32_t colorFill(Surface* destination, const Rect* rect, uint8_t color) {
  if (!destination) return displayInvalidObject;
  Rect r = rect ? *rect : Rect{0, 0, destination->width, destination->height};
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  if (r.right > destination->width) r.right = destination->width;
  if (r.bottom > destination->height) r.bottom = destination->height;
  // A rectangle wholly outside ends up empty or inverted after clipping, such as left 700 with
  // right cut to 640. Leaving here keeps a negative width from reaching memset as a huge size.
  if (r.left >= r.right || r.top >= r.bottom || destination == screen.undrawnSurface)
    return displayOk;
  for (int32_t row = r.top; row < r.bottom; row++) {
    std::memset(destination->pixels + static_cast<size_t>(row) * destination->pitch + r.left, color,
                static_cast<size_t>(r.right - r.left));
  }
  return displayOk;
}

int32_t flip(Surface* primary) {
  if (!primary || !primary->backBuffer) return displayInvalidObject;
  Surface* back = primary->backBuffer;
  // Only the pointers change hands, which works because both buffers have the same size and pitch.
  // The back buffer then holds the previously shown frame, not a cleared one, and a pixel pointer
  // taken from lockSurface before the flip now belongs to the other surface.
  std::swap(primary->pixels, back->pixels);
  screen.flipsPresented++;
  if (!screen.framesShown) return displayOk;
  if (DisplayDriver* display = displayDriver()) {
    const uint8_t* shown =
        screen.presentFilter ? screen.presentFilter(primary->pixels, primary->pitch) : nullptr;
    // A filtered frame has its own pitch, so pixels and pitch must be chosen together.
    display->present(shown ? shown : primary->pixels, shown ? screenWidth : primary->pitch,
                     installedPaletteEntries(primary));
  }
  if (screen.flipHook) screen.flipHook();
  return displayOk;
}

void presentAgain(Surface* primary) {
  if (!primary || !primary->backBuffer) return;
  if (DisplayDriver* display = displayDriver()) {
    const uint8_t* shown =
        screen.presentFilter ? screen.presentFilter(primary->pixels, primary->pitch) : nullptr;
    display->present(shown ? shown : primary->pixels, shown ? screenWidth : primary->pitch,
                     installedPaletteEntries(primary));
  }
}

// The lock is only a count: blits, fills and flips do not consult it. The caller gets the live
// pixels, so writes through them also reach a surface marked as undrawn.
int32_t lockSurface(Surface* surface, LockedSurface* locked) {
  if (!surface || !locked) return displayInvalidObject;
  surface->lockCount++;
  locked->pixels = surface->pixels;
  locked->pitch = surface->pitch;
  locked->width = surface->width;
  locked->height = surface->height;
  return displayOk;
}

int32_t unlockSurface(Surface* surface) {
  if (!surface) return displayInvalidObject;
  if (surface->lockCount == 0) return displayNotLocked;
  surface->lockCount--;
  return displayOk;
}

Palette* createPalette(DisplayDevice* device, const PaletteEntry entries[256]) {
  if (!device || !entries) return nullptr;
  for (Palette& palette : screen.palettePool) {
    // The first free slot is taken and the entries are copied, so the caller's table may go
    // afterwards. With all 16 slots held the result is null.
    if (palette.references == 0) {
      std::memcpy(palette.entries, entries, sizeof palette.entries);
      palette.references = 1;
      return &palette;
    }
  }
  return nullptr;
}

int32_t setPalette(Surface* primary, Palette* palette) {
  if (!primary || !palette) return displayInvalidObject;
  // The new hold comes first so that setting the installed palette again never takes its count
  // through 0. The creator keeps its own hold and still has to release it.
  holdPalette(palette);
  if (primary->palette) releasePalette(primary->palette);
  primary->palette = palette;
  return displayOk;
}

int32_t getPaletteEntries(Palette* palette, int32_t start, int32_t count, PaletteEntry* out) {
  if (!palette || !out || start < 0 || count < 0 || start + count > 256)
    return displayInvalidObject;
  std::memcpy(out, palette->entries + start, sizeof(PaletteEntry) * static_cast<size_t>(count));
  return displayOk;
}

void releasePalette(Palette* palette) {
  // At 0 the slot returns to the pool; its entries stay until createPalette reuses it.
  if (palette && palette->references > 0) palette->references--;
}

const PaletteEntry* installedPaletteEntries(Surface* primary) {
  if (!primary || !primary->palette) return screen.blackPalette;
  return primary->palette->entries;
}

void setPresentFilter(PresentFilter filter) {
  screen.presentFilter = filter;
}

void setUndrawnSurface(Surface* surface) {
  // The mark follows the Surface object, not its pixels: after a flip the back buffer is still the
  // undrawn one.
  screen.undrawnSurface = surface;
}

void setFlipHook(FlipHook hook) {
  screen.flipHook = hook;
}

uint64_t flipCount() {
  return screen.flipsPresented;
}

void showFrames(bool shown) {
  // Only flip looks at this; presentAgain presents regardless.
  screen.framesShown = shown;
}

void setFlipCount(uint64_t flips) {
  screen.flipsPresented = flips;
}
