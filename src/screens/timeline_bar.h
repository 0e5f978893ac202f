// The replay's timeline bar, our own overlay over the bottom of the picture in a window: where
// the replay stands in its length, its stage marks and its speed; the recorded player's input
// marks when asked; the replay's page of keys. Never in a trace or a headless frame.
#pragma once

#include <cstdint>

#include "platform/display.h"

constexpr int32_t timelineBarTop = 452;
constexpr int32_t timelineTrackLeft = 8;
constexpr int32_t timelineTrackRight = 500;

struct TimelineBarMark {
  uint64_t flip;
  uint8_t kind;  // 0 a stage starts, 1 it is cleared, 2 it is failed, 3 taken over
};

// One input mark of the recorded player: a ring where the left button went down (and a line to
// where it went up), a square where the right button charged; age in flips, 0 to 29.
struct TimelineInputMark {
  int32_t x, y;
  int32_t toX, toY;  // the release, or x, y
  bool charge;
  int32_t age;
};

constexpr int32_t maxTimelineBarMarks = 256;
constexpr int32_t maxTimelineInputMarks = 32;

struct TimelineBar {
  bool shown = false;
  bool helpShown = false;
  uint64_t at = 0;
  uint64_t length = 0;
  const char* speed = "1";
  bool paused = false;
  int32_t markCount = 0;
  TimelineBarMark marks[maxTimelineBarMarks] = {};
  int32_t inputMarkCount = 0;
  TimelineInputMark inputMarks[maxTimelineInputMarks] = {};
};

// What the bar shows from now on (the replay's timeline sets it every turn).
void setTimelineBar(const TimelineBar& bar);
const TimelineBar& timelineBar();
// Whether the bar, the input marks or the replay's page are to be drawn over the frame.
bool timelineBarDrawn();
// The flip under a point of the bar's track; false for a point beside it.
bool timelineBarFlipAt(int32_t x, int32_t y, uint64_t* flip);

// Drawing into a 640 x 480 frame; the overlay hands its pictures and letters over.
struct TimelineBarPainter {
  uint8_t* frame;
  const PaletteEntry* palette;  // the palette the frame is shown through
  void (*picture)(int32_t which, int32_t x, int32_t y);  // 0: the help page
  void (*text)(const char* text, int32_t x, int32_t y);
};
void drawTimelineBar(const TimelineBarPainter& painter);
void resetTimelineBar();
