// Unit sprites, their markers and charge marks, and the spell-band pictures of auras and blasts.
#include "render/sprites.h"

#include <cmath>

#include "assist/assist.h"
#include "gfx/bitmap.h"
#include "platform/devices.h"
#include "render/cue_marks.h"

namespace {

constexpr uint32_t keyed = blitSourceColorKey | blitWait;
// The lightest grey and black of the shared colour table: the assists' marks.
constexpr uint8_t markInkIndex = 15;
constexpr uint8_t markOutlineIndex = 0;

// Screen coordinates are kept well inside the 32-bit range, so the clip's sums cannot overflow;
// anything this far off the screen is cut away whole either way.
constexpr int64_t coordinateLimit = 1 << 24;

int32_t limitCoordinate(int64_t value) {
  if (value < -coordinateLimit) return static_cast<int32_t>(-coordinateLimit);
  if (value > coordinateLimit) return static_cast<int32_t>(coordinateLimit);
  return static_cast<int32_t>(value);
}

// The integer part of a world coordinate, toward zero; saturated, 0 for NaN.
int64_t truncated(double value) {
  if (!(value == value)) return 0;
  if (value <= -4.0e18) return static_cast<int64_t>(-4.0e18);
  if (value >= 4.0e18) return static_cast<int64_t>(4.0e18);
  return static_cast<int64_t>(value);
}

// Screen position of a world point given as a double: truncate, then subtract the scroll.
int32_t screenX(double worldX) {
  return limitCoordinate(truncated(worldX) - scrollX);
}
int32_t screenY(double worldY) {
  return limitCoordinate(truncated(worldY) - scrollY);
}

void drawKeyed(int32_t x, int32_t y, Surface* sheet, Rect rect) {
  bltClipped(backBuffer, x, y, sheet, rect, keyed);
}

bool drawableKind(int8_t kind) {
  return kind >= 0 && kind < kindCount;
}

// The 20 x 20 picture of a unit other than the leader in the given row of the sheet.
Rect smallUnitRect(int8_t kind, int32_t top) {
  const int32_t left = 21 * (kind - kindStriker);
  return Rect{left, top, left + 20, top + 20};
}

void drawAtBody(const Actor* unit, Rect rect) {
  drawKeyed(screenX(unit->x + unit->box.left), screenY(unit->y + unit->box.top), surfaceSlotB,
            rect);
}

// The top edge of a code's band on the spell sheet, or -1 for a code without one.
int32_t bandTop(int32_t code) {
  switch (code) {
    case 1:
      return 1600;
    case 2:
      return 1200;
    case 3:
      return 800;
    case 4:
      return 400;
    case 5:
      return 0;
    case 6:
      return 3600;
    case 7:
      return 3200;
    case 8:
      return 2800;
    case 9:
      return 2400;
    case 10:
      return 2000;
    case 11:
      return 4000;
    case 40:
      return 4400;
    default:
      return -1;
  }
}

// The band's top-left corner cut to the area's size; except for code 40 the picture starts on
// even world coordinates.
void drawBand(int32_t code, const Rect& area) {
  const int32_t top = bandTop(code);
  if (top < 0) return;
  const int64_t width = int64_t{area.right} - area.left;
  const int64_t height = int64_t{area.bottom} - area.top;
  int64_t left = area.left;
  int64_t upper = area.top;
  if (code != 40) {
    if (left % 2 != 0) left++;
    if (upper % 2 != 0) upper++;
  }
  bltClipped(backBuffer, limitCoordinate(left - scrollX), limitCoordinate(upper - scrollY),
             surfaceSlotC, Rect{0, top, limitCoordinate(width), limitCoordinate(top + height)},
             keyed);
}

}  // namespace

void drawUnit(const Actor* unit) {
  if (!drawableKind(unit->kind)) return;
  const bool healthy = unit->hp > unit->hpMax / 2;
  if (unit->kind != kindLeader) {
    const int32_t top = unit->state == unitTaken ? 63 : healthy ? 0 : 21;
    drawAtBody(unit, smallUnitRect(unit->kind, top));
    return;
  }
  if (unit->state == unitTaken) {
    drawAtBody(unit, Rect{241, 84, 301, 144});
    return;
  }
  // The leader's picture of its four-picture cycle (the play frame moves the cycle on).
  const int32_t frame = unit->animFrame >= 0 && unit->animFrame <= 3 ? unit->animFrame : 0;
  const int32_t left = 60 * frame;
  const int32_t top = healthy ? 84 : 145;
  drawAtBody(unit, Rect{left, top, left + 60, top + 60});
}

void drawDeadUnit(const Actor* unit) {
  if (!drawableKind(unit->kind)) return;
  drawAtBody(unit,
             unit->kind == kindLeader ? Rect{0, 206, 60, 266} : smallUnitRect(unit->kind, 42));
}

void drawHoverMarker(const Actor* unit) {
  if (!drawableKind(unit->kind)) return;
  if (unit->kind == kindLeader) {
    drawAtBody(unit, Rect{61, 206, 121, 266});
    return;
  }
  const int32_t left = 84 + 21 * (unit->kind - kindStriker);
  drawAtBody(unit, Rect{left, 63, left + 20, 83});
}

void drawPickedMarker(const Actor* unit) {
  constexpr int32_t arm = 5, gap = 3;
  const int32_t left = screenX(unit->x + unit->box.left) - gap;
  const int32_t top = screenY(unit->y + unit->box.top) - gap;
  const int32_t right = screenX(unit->x + unit->box.right) + gap;
  const int32_t bottom = screenY(unit->y + unit->box.bottom) + gap;
  // Each corner an L of two bars: a black bar one pixel wider all round, then the white one.
  for (int32_t pass = 0; pass < 2; pass++) {
    const int32_t grow = pass == 0 ? 1 : 0;
    const uint8_t colour = pass == 0 ? markOutlineIndex : markInkIndex;
    for (int32_t corner = 0; corner < 4; corner++) {
      const int32_t x = corner % 2 == 0 ? left : right - 2;
      const int32_t y = corner < 2 ? top : bottom - 2;
      const int32_t armX = corner % 2 == 0 ? x : right - arm;
      const int32_t armY = corner < 2 ? y : bottom - arm;
      const Rect across{armX - grow, y - grow, armX + arm + grow, y + 2 + grow};
      const Rect down{x - grow, armY - grow, x + 2 + grow, armY + arm + grow};
      colorFill(backBuffer, &across, colour);
      colorFill(backBuffer, &down, colour);
    }
  }
}

void drawHealerReach(const Actor* unit) {
  int64_t x = truncated(unit->x + unit->reach.left - scrollX);
  int64_t y = truncated(unit->y + unit->reach.top - scrollY);
  if (x % 2 != 0) x++;
  if (y % 2 != 0) y++;
  drawKeyed(limitCoordinate(x), limitCoordinate(y), surfaceSlotB, Rect{490, 60, 550, 120});
}

void drawChargeMarks(Actor unit) {
  const double left = unit.x + unit.reach.left;
  const double right = unit.x + unit.reach.right - 4;
  const double top = unit.y + unit.reach.top;
  const double bottom = unit.y + unit.reach.bottom - 4;
  switch (unit.state) {
    case unitSpell0: {
      const Rect corner{123, 0, 128, 5};
      drawKeyed(screenX(left), screenY(top), surfaceSlotB, corner);
      drawKeyed(screenX(left), screenY(bottom), surfaceSlotB, corner);
      drawKeyed(screenX(right), screenY(top), surfaceSlotB, corner);
      drawKeyed(screenX(right), screenY(bottom), surfaceSlotB, corner);
      break;
    }
    case unitSpell1:
      drawKeyed(screenX(left), screenY(top), surfaceSlotB, Rect{177, 0, 182, 5});
      drawKeyed(screenX(left), screenY(bottom), surfaceSlotB, Rect{177, 6, 182, 11});
      drawKeyed(screenX(right), screenY(top), surfaceSlotB, Rect{183, 0, 188, 5});
      drawKeyed(screenX(right), screenY(bottom), surfaceSlotB, Rect{183, 6, 188, 11});
      drawKeyed(screenX(unit.x - 4), screenY(unit.y - 4), surfaceSlotB, Rect{189, 0, 197, 8});
      break;
    case unitSpell2:
      drawKeyed(screenX(unit.x - 5), screenY(unit.y - 5), surfaceSlotB, Rect{198, 0, 208, 10});
      break;
    case unitSpell3:
      drawKeyed(screenX(unit.x - 5), screenY(unit.y - 5), surfaceSlotB, Rect{209, 0, 219, 10});
      break;
    default:
      break;
  }
  if (assists.shapeCues) drawChargeCue(&unit);
}

void drawAura(const Aura* aura) {
  drawBand(aura->element, aura->area);
  if (assists.shapeCues) drawAuraCue(aura);
}

void drawBlast(const Blast* blast) {
  // Kinds are whole numbers held as floats; anything else far out of range has no band.
  const float kind = blast->kind;
  if (!(kind > -1.0f && kind < 1000.0f)) return;
  drawBand(static_cast<int32_t>(kind), blast->area);
}

namespace {

void drawBlastsOfKind(float kind) {
  for (int32_t b = 0; b < maxBlasts && blasts[b].active == 1; b++) {
    if (blasts[b].kind == kind) drawBlast(&blasts[b]);
  }
}

}  // namespace

void drawBlasts() {
  for (int32_t kind = 1; kind <= 11; kind++) drawBlastsOfKind(static_cast<float>(kind));
  drawBlastsOfKind(40.0f);
  if (!assists.shapeCues) return;
  for (int32_t b = 0; b < maxBlasts && blasts[b].active == 1; b++) drawBlastCues(&blasts[b]);
}
