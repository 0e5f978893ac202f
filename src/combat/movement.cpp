// Movement against the tile map: the box test, the four edge tests and the walking step.
#include "combat/movement.h"

#include <cmath>

// 32-bit addition that wraps instead of overflowing.
static int32_t wrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t boxesMeet(int32_t ax, int32_t ay, Rect aBox, int32_t bx, int32_t by, Rect bBox) {
  int32_t aLeft = wrapAdd(ax, aBox.left), aTop = wrapAdd(ay, aBox.top);
  int32_t aRight = wrapAdd(ax, aBox.right), aBottom = wrapAdd(ay, aBox.bottom);
  int32_t bLeft = wrapAdd(bx, bBox.left), bTop = wrapAdd(by, bBox.top);
  int32_t bRight = wrapAdd(bx, bBox.right), bBottom = wrapAdd(by, bBox.bottom);
  if (aLeft <= bRight && aRight >= bLeft && aTop <= bBottom && aBottom >= bTop) return 1;
  return 0;
}

static bool solidAt(int32_t row, int32_t column) {
  return tileSolid(tileAt(row, column));
}

int32_t moveActor(Actor* actor, double dx, double dy) {
  // The edges at the starting position; the scans below all use them.
  const int32_t left = integerPart(actor->x + actor->box.left);
  const int32_t right = integerPart(actor->x + actor->box.right);
  const int32_t top = integerPart(actor->y + actor->box.top);
  const int32_t bottom = integerPart(actor->y + actor->box.bottom);
  int32_t side = 0;

  // Each solid tile met pushes the move back; later rows or columns see the new displacement.
  if (dx < 0) {
    for (int32_t row = top / tileSize; row <= bottom / tileSize; row++) {
      if (solidAt(row, integerPart((left + dx) / tileSize))) {
        dx = (left + dx) / tileSize * tileSize - left + 3;
        side = 1;
      }
    }
  }
  if (dx > 0) {
    for (int32_t row = top / tileSize; row <= bottom / tileSize; row++) {
      if (solidAt(row, integerPart((right + dx) / tileSize))) {
        dx = (right + dx) / tileSize * tileSize - right - 3;
        side = 2;
      }
    }
  }
  if (dy < 0) {
    for (int32_t column = left / tileSize; column <= right / tileSize; column++) {
      if (solidAt(integerPart((top + dy) / tileSize), column)) {
        dy = (top + dy) / tileSize * tileSize - top + 1;
        side = 3;
      }
    }
  }
  if (dy > 0) {
    for (int32_t column = left / tileSize; column <= right / tileSize; column++) {
      if (solidAt(integerPart((bottom + dy) / tileSize), column)) {
        dy = (bottom + dy) / tileSize * tileSize - bottom - 3;
        side = 4;
      }
    }
  }
  actor->x += dx;
  actor->y += dy;
  return side;
}

void stepActor(int32_t direction, Actor* actor, double speed) {
  // dx and dy in units of the speed for the codes up, down, left, right and the diagonals.
  static const int8_t stepX[8] = {0, 0, -1, 1, -1, -1, 1, 1};
  static const int8_t stepY[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
  if (direction < 0 || direction > 7) return;
  double dx = stepX[direction] == 0 ? 0.0 : stepX[direction] * speed;
  double dy = stepY[direction] == 0 ? 0.0 : stepY[direction] * speed;
  moveActor(actor, dx, dy);
}

void walkToTarget(Actor* actor, double speed) {
  // A heading outside 0..359 never comes from the aiming code; fold it into the table.
  int32_t heading = ((actor->heading % 360) + 360) % 360;
  double dx = speed * cosTable[heading];
  double dy = -(speed * sinTable[heading]);
  if (moveActor(actor, dx, dy) != 0) {
    actor->order = orderNone;
    return;
  }
  if (boxesMeet(integerPart(actor->targetX), integerPart(actor->targetY), actor->targetBox,
                integerPart(actor->x), integerPart(actor->y), actor->box) == 1) {
    actor->order = orderNone;
  }
}
