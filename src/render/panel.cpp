// The side panel right of the play field: the play clock, the unit counts and the spell stocks.
#include "render/panel.h"

#include "assist/assist.h"
#include "gfx/bitmap.h"
#include "gfx/sheet_pictures.h"
#include "platform/devices.h"
#include "render/cue_marks.h"
#include "world/world.h"

namespace {

// Plates and icons are copied whole; digits, slash and colon are keyed so that the plate beneath
// shows through.
constexpr uint32_t opaque = blitNoColorKey | blitWait;
constexpr uint32_t keyed = blitSourceColorKey | blitWait;
constexpr int32_t panelLeft = playField.right;

constexpr Rect clockPlate{0, 487, 100, 527};
constexpr Rect clockColon{200, 456, 215, 486};
constexpr Rect listPlate{panelLeft, 317, panelLeft + 100, 588};
constexpr Rect panelSlash{126, 569, 135, 589};
constexpr Rect spellPlate{0, 528, 100, 568};
constexpr Rect currentSpellPlate{101, 528, 201, 568};
// The steps are 42, 42 and 41 pixels, so the tops are listed rather than computed.
constexpr int32_t spellBlockTops[4] = {315, 357, 399, 440};

// Digits lie side by side, 20 pixels each: 7 is cut from 140 to 160. The argument must be 0 to 9,
// as 10 would land on the colon.
Rect clockDigit(int32_t d) {
  return Rect{20 * d, 456, 20 * d + 20, 486};
}
Rect panelDigit(int32_t d) {
  return Rect{12 * d, 569, 12 * d + 12, 589};
}

// Two digits hold 00..99; larger and negative figures are shown at the nearest end.
int32_t twoDigitFigure(int32_t n) {
  return n < 0 ? 0 : n > 99 ? 99 : n;
}

void blitClipped(int32_t x, int32_t y, Rect rect, uint32_t flags) {
  bltClipped(backBuffer, x, y, surfaceSlotB, rect, flags);
}

void blitPlain(int32_t x, int32_t y, Rect rect) {
  bltFast(backBuffer, x, y, surfaceSlotB, &rect, keyed);
}

void drawClockFigure(int32_t n, int32_t x) {
  // Capping first keeps both digits in 0 to 9: 130 becomes 99, not a picture numbered 13.
  n = twoDigitFigure(n);
  blitClipped(x, 5, clockDigit(n / 10), keyed);
  blitClipped(x + 20, 5, clockDigit(n % 10), keyed);
}

// A count line of the unit list: in play, slash, total (plain fast blits).
void drawCountLine(int32_t inPlay, int32_t total, int32_t x, int32_t y) {
  inPlay = twoDigitFigure(inPlay);
  total = twoDigitFigure(total);
  // Offsets follow the picture widths: two digits of 12, a slash of 9, two digits of 12, so a line
  // is 57 pixels wide.
  blitPlain(x, y, panelDigit(inPlay / 10));
  blitPlain(x + 12, y, panelDigit(inPlay % 10));
  blitPlain(x + 24, y, panelSlash);
  blitPlain(x + 33, y, panelDigit(total / 10));
  blitPlain(x + 45, y, panelDigit(total % 10));
}

// One spell block; the highlighted form sits 2 pixels right and down, on the other plate.
void drawSpellBlock(int32_t spell, bool highlighted) {
  const int32_t top = spellBlockTops[spell];
  const int32_t shift = highlighted ? 2 : 0;
  // The plate itself does not shift, only what lies on it. Being opaque, it also covers whatever
  // was drawn in this block before, so it has to come first.
  blitClipped(panelLeft, top, highlighted ? currentSpellPlate : spellPlate, opaque);
  blitClipped(550 + shift, top + 15 + shift, spellIconPictures[spell], opaque);
  // cues = shapes: the spell's mark above its icon.
  if (assists.shapeCues) drawCueMark(spell, 555 + shift, top + 8 + shift);
  const int32_t remaining = twoDigitFigure(spellStocks[spell].remaining);
  const int32_t initial = twoDigitFigure(spellStocks[spell].initial);
  const int32_t y = top + 9 + shift;
  blitClipped(565 + shift, y, panelDigit(remaining / 10), keyed);
  blitClipped(577 + shift, y, panelDigit(remaining % 10), keyed);
  blitClipped(594 + shift, y, panelSlash, keyed);
  blitClipped(609 + shift, y, panelDigit(initial / 10), keyed);
  blitClipped(621 + shift, y, panelDigit(initial % 10), keyed);
}

// Units in other states, such as taken, dead or lost, still count in the list's totals but not as
// in play.
bool inPlay(int8_t state) {
  return state == unitNormal || state == unitCaught || state == unitSpell0 || state == unitSpell1 ||
         state == unitSpell2 || state == unitSpell3;
}

}  // namespace

void drawPlayClock() {
  blitClipped(panelLeft, 0, clockPlate, opaque);
  const int32_t seconds = playSeconds;
  // 125 seconds show as 02:05. From 100 minutes on the minutes stay at 99 while the seconds keep
  // running.
  drawClockFigure(seconds / 60, 545);
  blitClipped(585, 5, clockColon, keyed);
  drawClockFigure(seconds % 60, 595);
}

void drawUnitList() {
  int32_t total = 0;
  int32_t totalInPlay = 0;
  int32_t kindTotal[kindCount] = {};
  int32_t kindInPlay[kindCount] = {};
  for (const Actor& unit : units) {
    if (unit.state == unitEmpty) continue;
    const bool counted = inPlay(unit.state);
    total++;
    if (counted) totalInPlay++;
    // The test keeps the index inside the two arrays. A unit of a kind outside this range counts
    // in the top line but has no row of its own.
    if (unit.kind >= kindStriker && unit.kind <= kindHealer) {
      kindTotal[unit.kind]++;
      if (counted) kindInPlay[unit.kind]++;
    }
  }
  // The plate goes down before the figures, which would otherwise be covered.
  blitClipped(panelLeft, 42, listPlate, keyed);
  drawCountLine(totalInPlay, total, 565, 55);
  for (int32_t kind = kindStriker; kind <= kindHealer; kind++) {
    const int32_t y = 85 + 30 * (kind - kindStriker);
    // Icons are 20 pixels wide and 21 apart on the sheet, in the row drawUnit uses for healthy
    // small units; the rows on screen are 30 apart, from y 85.
    const int32_t iconLeft = 21 * (kind - kindStriker);
    blitPlain(550, y, Rect{iconLeft, 0, iconLeft + 20, 20});
    drawCountLine(kindInPlay[kind], kindTotal[kind], 575, y);
  }
}

void drawSpellList(int32_t selectedSpell) {
  for (int32_t spell = 0; spell < 4; spell++) drawSpellBlock(spell, false);
  // The highlighted block is drawn over its plain form, so it must come after the loop. The cast
  // turns a negative selection into a large number, so one comparison turns away both ends and no
  // block is highlighted.
  if (static_cast<uint32_t>(selectedSpell) < 4u) drawSpellBlock(selectedSpell, true);
}

// Positions and flags repeat those of drawPlayClock, drawUnitList and drawSpellBlock; a plate
// moved there has to move here as well.
void drawEmptyPanel() {
  blitClipped(panelLeft, 0, clockPlate, opaque);
  blitClipped(panelLeft, 42, listPlate, keyed);
  for (int32_t top : spellBlockTops) blitClipped(panelLeft, top, spellPlate, opaque);
}
