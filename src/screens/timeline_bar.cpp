// The replay's timeline bar: a dark band over the bottom of the picture with the track, the
// stage marks, the position and the speed; the input marks over the play field; the replay's page
// of keys over the help page. Colours are the nearest the frame's palette has.
#include "screens/timeline_bar.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The one state that drawing and hit testing read. It is replaced whole, but speed is copied as a
// pointer, so its text must outlive the bar's use of it.
TimelineBar bar;

constexpr int32_t trackTop = timelineBarTop + 12;
constexpr int32_t trackBottom = trackTop + 6;

struct Colour {
  int32_t red, green, blue;
};

// Smallest squared distance over all 256 entries; on a tie the lowest index wins.
uint8_t nearest(const PaletteEntry* palette, Colour colour) {
  uint8_t best = 0;
  int32_t bestDistance = 1 << 30;
  for (int32_t i = 0; i < 256; i++) {
    const int32_t r = palette[i].red - colour.red, g = palette[i].green - colour.green,
                  b = palette[i].blue - colour.blue;
    const int32_t distance = r * r + g * g + b * b;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<uint8_t>(i);
    }
  }
  return best;
}

// Right and bottom are exclusive. The rectangle is clipped to the screen, and an empty one draws
// nothing.
void fill(uint8_t* frame, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t index) {
  for (int32_t y = top < 0 ? 0 : top; y < bottom && y < screenHeight; y++)
    for (int32_t x = left < 0 ? 0 : left; x < right && x < screenWidth; x++)
      frame[y * screenWidth + x] = index;
}

// Ring and line pass unclipped points and rely on this test to stay inside the frame.
void dot(uint8_t* frame, int32_t x, int32_t y, uint8_t index) {
  if (x >= 0 && x < screenWidth && y >= 0 && y < screenHeight) frame[y * screenWidth + x] = index;
}

// A ring of the radius, every other point left out once it has aged (the mark fades).
void ring(uint8_t* frame, int32_t cx, int32_t cy, int32_t radius, bool faded, uint8_t index) {
  for (int32_t dx = -radius; dx <= radius; dx++)
    for (int32_t dy = -radius; dy <= radius; dy++) {
      const int32_t d = dx * dx + dy * dy;
      // Keeps a band one pixel wide: radius 4 keeps squared distances from 9 to 16.
      if (d > radius * radius || d < (radius - 1) * (radius - 1)) continue;
      if (faded && ((dx + dy) & 1)) continue;
      dot(frame, cx + dx, cy + dy, index);
    }
}

void line(uint8_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool faded,
          uint8_t index) {
  // One step per pixel of the longer axis leaves no gaps: (0,0) to (4,2) takes 4 steps with y 0,
  // 0, 1, 1, 2. Equal ends give 0 steps and a single dot, hence the tests against dividing by 0.
  const int32_t steps = std::abs(x1 - x0) > std::abs(y1 - y0) ? std::abs(x1 - x0) : std::abs(y1 - y0);
  for (int32_t i = 0; i <= steps; i++) {
    if (faded && (i & 1)) continue;
    const int32_t x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
    const int32_t y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
    dot(frame, x, y, index);
  }
}

// Maps a flip to a pixel of the 492 wide track, rounding down: flip 500 of 1000 lands at 8 + 246 =
// 254. A length of 0 counts as 1, and a flip past the end stays at the right edge.
int32_t trackX(uint64_t flip) {
  const uint64_t length = bar.length > 0 ? bar.length : 1;
  const uint64_t at = flip < length ? flip : length;
  return timelineTrackLeft +
         static_cast<int32_t>(at * static_cast<uint64_t>(timelineTrackRight - timelineTrackLeft) /
                              length);
}

}  // namespace

void setTimelineBar(const TimelineBar& shown) {
  bar = shown;
}

const TimelineBar& timelineBar() {
  return bar;
}

bool timelineBarDrawn() {
  return bar.shown || bar.helpShown || bar.inputMarkCount > 0;
}

// The inverse of trackX: x 254 with length 1000 gives flip 500. The track's right edge gives the
// length itself, so a caller can receive a flip equal to it. On false, flip is left unwritten.
bool timelineBarFlipAt(int32_t x, int32_t y, uint64_t* flip) {
  if (!bar.shown || y < timelineBarTop || x < timelineTrackLeft - 4 || x > timelineTrackRight + 4)
    return false;
  // Up to 4 pixels beside the track still count and are pulled to its nearer end, so both ends are
  // easy to hit.
  const int32_t clamped =
      x < timelineTrackLeft ? timelineTrackLeft : x > timelineTrackRight ? timelineTrackRight : x;
  *flip = static_cast<uint64_t>(clamped - timelineTrackLeft) * bar.length /
          static_cast<uint64_t>(timelineTrackRight - timelineTrackLeft);
  return true;
}

// Input marks come first, then the page of keys, then the bar, each covering what lies below.
// Marks and page are drawn even when the bar itself is hidden.
void drawTimelineBar(const TimelineBarPainter& painter) {
  uint8_t* frame = painter.frame;
  const PaletteEntry* palette = painter.palette;
  const uint8_t white = nearest(palette, {255, 255, 255});
  const uint8_t pointer = nearest(palette, {255, 224, 64});
  for (int32_t i = 0; i < bar.inputMarkCount; i++) {
    const TimelineInputMark& mark = bar.inputMarks[i];
    // Ages run from 0 to 29, so a mark is drawn thinned out for the second half of its life.
    const bool faded = mark.age >= 15;
    if (mark.charge) {
      ring(frame, mark.x, mark.y, 4, faded, pointer);
      ring(frame, mark.x, mark.y, 2, faded, pointer);
    } else {
      ring(frame, mark.x, mark.y, 8, faded, white);
      if (mark.toX != mark.x || mark.toY != mark.y)
        line(frame, mark.x, mark.y, mark.toX, mark.toY, faded, white);
    }
  }
  // The page needs both painter functions; with either one null it is left out whole. The lines go
  // on after the picture, which would otherwise cover them.
  if (bar.helpShown && painter.picture && painter.text) {
    painter.picture(0, 20, 20);
    const char* lines[] = {
        "Replay: Space pause  Left/Right step or 5 s (Shift 30 s)  PgUp/PgDn stage marks",
        "Home/End  Up/Down speed  T take over  I input marks  F1 this page  Esc quit",
        "The bar: click or drag to seek. Off with replay_bar = no in settings.ini"};
    for (int32_t i = 0; i < 3; i++) painter.text(lines[i], 40, 400 + 12 * i);
  }
  if (!bar.shown) return;
  const uint8_t dark = nearest(palette, {24, 24, 32});
  const uint8_t grey = nearest(palette, {120, 120, 130});
  // Indexed by a mark's kind: start green, cleared yellow, failed red, taken over white.
  const uint8_t colours[4] = {nearest(palette, {64, 200, 64}), nearest(palette, {240, 220, 64}),
                              nearest(palette, {220, 48, 48}), white};
  fill(frame, 0, timelineBarTop, screenWidth, screenHeight, dark);
  fill(frame, timelineTrackLeft, trackTop, timelineTrackRight, trackBottom, grey);
  fill(frame, timelineTrackLeft, trackTop, trackX(bar.at), trackBottom, white);
  for (int32_t i = 0; i < bar.markCount; i++) {
    const int32_t x = trackX(bar.marks[i].flip);
    // The mask keeps the index inside the four colours whatever the kind holds.
    fill(frame, x, trackTop - 6, x + 2, trackTop, colours[bar.marks[i].kind & 3]);
  }
  const int32_t x = trackX(bar.at);
  // Drawn after the stage marks so that the position stays visible where they meet.
  fill(frame, x - 1, trackTop - 4, x + 2, trackBottom + 4, pointer);
  if (painter.text) {
    char label[96];
    // Counts 60 flips to a second: 5400 flips are 90 seconds, shown as 1:30. Minutes run on past
    // 59, without hours.
    const uint64_t seconds = bar.at / 60, total = bar.length / 60;
    std::snprintf(label, sizeof label, "%s%llu:%02llu/%llu:%02llu x%s", bar.paused ? "|| " : "",
                  static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60),
                  static_cast<unsigned long long>(total / 60),
                  static_cast<unsigned long long>(total % 60), bar.speed);
    painter.text(label, timelineTrackRight + 6, trackTop - 3);
  }
}

void resetTimelineBar() {
  bar = TimelineBar{};
}
