// The elements' marks, drawn from nine rows of nine cells each.
#include "render/cue_marks.h"

#include "gfx/bitmap.h"
#include "platform/devices.h"

namespace {

constexpr uint8_t inkIndex = 15;   // the lightest grey of the colour table
constexpr uint8_t badgeIndex = 0;  // black

// The first index is the mark number that elementMark returns. Each row needs its nine characters,
// since drawCueMark reads columns 0 to 8; '#' is ink and anything else leaves the badge showing.
constexpr const char* markRows[cueMarkCount][9] = {
    // fire: a flame
    {"....#....", "...##....", "...###...", "..####.#.", "..######.", ".###.###.", ".##...##.",
     ".##...##.", "..#####.."},
    // spark: a bolt
    {".....###.", "....###..", "...###...", "..######.", ".....##..", "....##...", "...##....",
     "..##.....", ".#......."},
    // star: five points
    {"....#....", "....#....", "...###...", "#########", ".#######.", "..#####..", "..##.##..",
     ".##...##.", ".#.....#."},
    // void: a ring round nothing
    {"..#####..", ".##...##.", "##.....##", "#.......#", "#.......#", "#.......#", "##.....##",
     ".##...##.", "..#####.."},
};

// World to screen, cut toward zero before the scroll is taken off: 250.9 at scroll 100 gives 150.
// NaN and huge values must be turned away before the cast, which is undefined for a double that
// does not fit; they come back as -100000, which drawCueMark drops as off the screen.
int32_t screenOf(double world, int32_t scroll) {
  if (!(world == world) || world < -1e7 || world > 1e7) return -100000;
  const int64_t at = static_cast<int64_t>(world) - scroll;
  // The clamp leaves callers room to add their small badge offsets without overflow.
  return at < -100000 ? -100000 : at > 100000 ? 100000 : static_cast<int32_t>(at);
}

}  // namespace

int32_t elementMark(int32_t element) {
  if (element >= 1 && element <= 5) return 0;
  if (element >= 6 && element <= 10) return 1;
  if (element == 20) return 2;
  if (element == 40) return 3;
  return -1;
}

void drawCueMark(int32_t mark, int32_t centreX, int32_t centreY) {
  // The mark indexes markRows, so its range is tested before anything is read.
  if (!backBuffer || mark < 0 || mark >= cueMarkCount) return;
  // Far off the screen nothing is drawn (and no sum below can overflow).
  if (centreX < -cueBadgeSize || centreY < -cueBadgeSize || centreX > screenWidth + cueBadgeSize ||
      centreY > screenHeight + cueBadgeSize)
    return;
  // Half of 11 is 5: a centre at 100 gives a badge from 95 up to, not including, 106, with 100 in
  // its middle.
  const int32_t left = centreX - cueBadgeSize / 2, top = centreY - cueBadgeSize / 2;
  const Rect badge{left, top, left + cueBadgeSize, top + cueBadgeSize};
  colorFill(backBuffer, &badge, badgeIndex);
  for (int32_t row = 0; row < 9; row++)
    for (int32_t column = 0; column < 9; column++) {
      if (markRows[mark][row][column] != '#') continue;
      // Cells start one pixel inside the badge, so column 8 ends at left + 10 and a rim one pixel
      // wide stays black all round.
      const Rect cell{left + 1 + column, top + 1 + row, left + 2 + column, top + 2 + row};
      colorFill(backBuffer, &cell, inkIndex);
    }
}

void drawAuraCue(const Aura* aura) {
  const int32_t mark = elementMark(aura->element);
  if (mark < 0) return;
  // The sum is made in 64 bits because two large edges could overflow 32.
  const int32_t middle = static_cast<int32_t>((int64_t{aura->area.left} + aura->area.right) / 2);
  drawCueMark(mark, screenOf(middle, scrollX), screenOf(aura->area.top, scrollY));
}

void drawChargeCue(const Actor* unit) {
  int32_t mark = -1;
  if (unit->state == unitSpell0) mark = 0;
  if (unit->state == unitSpell1) mark = 1;
  if (unit->state == unitSpell2) mark = 2;
  if (unit->state == unitSpell3) mark = 3;
  if (mark < 0) return;
  // The centre sits 7 pixels above the body's top edge (5 for half a badge, 2 more), which leaves
  // one free row between badge and body.
  drawCueMark(mark, screenOf(unit->x, scrollX),
              screenOf(unit->y + unit->box.top, scrollY) - cueBadgeSize / 2 - 2);
}

void drawBlastCues(const Blast* blast) {
  const float kind = blast->kind;
  int32_t first = -1, second = -1;
  if (kind >= 1 && kind <= 5) first = second = 0;
  if (kind >= 6 && kind <= 10) first = second = 1;
  // Kind 11 is the one mixed pair, a flame beside a bolt; the other marked kinds show the same
  // mark twice.
  if (kind == 11) first = 0, second = 1;
  if (kind == 40) first = second = 3;
  if (first < 0) return;
  const int32_t x = static_cast<int32_t>((int64_t{blast->area.left} + blast->area.right) / 2);
  const int32_t y = static_cast<int32_t>((int64_t{blast->area.top} + blast->area.bottom) / 2);
  // Centres 6 pixels either side of x put the badges' near edges one pixel apart.
  drawCueMark(first, screenOf(x, scrollX) - cueBadgeSize / 2 - 1, screenOf(y, scrollY));
  drawCueMark(second, screenOf(x, scrollX) + cueBadgeSize / 2 + 1, screenOf(y, scrollY));
}
