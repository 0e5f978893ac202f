// Where a backend's window shows the 640 x 480 picture, and the mapping between the window's
// pixels and the game's: one routine for every backend, so a click lands on the same game pixel
// whatever the system.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/geometry.h"

// The picture in a drawable area of width x height pixels: the largest whole scale that fits,
// centred on black (or, fitted, the largest 4:3 size). An area smaller than the picture shows it
// shrunk to fit, keeping its 4:3 shape: the side that limits is filled exactly, the other rounded
// down (at least 1 pixel).
Rect fitPicture(int32_t width, int32_t height, PictureMode mode = PictureMode::sharp);
// Whether the mode shows the picture fitted in an area of that size.
bool pictureFitted(PictureMode mode, int32_t width, int32_t height);

// The window's scale: `asked` (0: the largest that fits) on a screen whose usable area is
// usableWidth x usableHeight, reduced to what fits in full screen or when it is too large; with
// the line the caller tells the player when no scale was asked for a window or the one asked is
// reduced (empty otherwise).
struct WindowScale {
  int32_t scale;
  std::string message;
};
WindowScale chooseWindowScale(int32_t asked, bool fullScreen, int32_t usableWidth,
                              int32_t usableHeight);

// The game pixel under a point of the area (in the area's pixels, fractions allowed); a point
// beside the picture gives the nearest edge pixel.
Point gamePointAt(const Rect& picture, double x, double y);

// The area's coordinate of a game coordinate (fractions allowed: x + 0.5 is a pixel's centre).
double areaXOf(const Rect& picture, double gameX);
double areaYOf(const Rect& picture, double gameY);

// A game rectangle (right and bottom exclusive) in the area's pixels, rounded down.
Rect areaRectOf(const Rect& picture, const Rect& game);

// The keys that belong to the program, never to the game: Alt+Enter switches between full screen
// and the window, F12 writes a numbered screenshot. A backend swallows every event of such a key
// (down, repeat and up) and acts on the first press.
enum class ProgramKey { none, switchFullScreen, screenshot };
ProgramKey programKey(int32_t key, bool alt);
