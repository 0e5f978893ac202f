// The object pass: draws and animates every object and runs the goal, grabbers, blocks, catchers
// and patrollers, and the destruction of broken objects.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "combat/movement.h"
#include "combat/walking.h"
#include "gfx/bitmap.h"
#include "platform/devices.h"
#include "play/play.h"
#include "world/world.h"

namespace {

constexpr Rect grabberFreeBox{-15, -15, 15, 15};
constexpr Rect grabberHoldingBox{-8, -8, 8, 8};
constexpr double grabberReach = 100;
constexpr double catcherReach = 20;

// The catcher's pictures: three phases of four columns.
constexpr Rect catcherPictures[3][4] = {
    {{167, 267, 177, 277}, {177, 267, 187, 277}, {187, 267, 197, 277}, {177, 267, 187, 277}},
    {{198, 267, 208, 277}, {208, 267, 218, 277}, {218, 267, 228, 277}, {208, 267, 218, 277}},
    {{229, 267, 243, 281}, {243, 267, 257, 281}, {257, 267, 271, 281}, {243, 267, 257, 281}},
};

// The three destruction pictures of each object kind.
constexpr Rect destructionPictures[kindCount][3] = {
    {{232, 456, 322, 546}, {323, 456, 413, 546}, {414, 456, 504, 546}},
    {{122, 206, 138, 222}, {138, 206, 154, 222}, {154, 206, 170, 222}},
    {{171, 206, 187, 222}, {187, 206, 203, 222}, {203, 206, 219, 222}},
    {{122, 223, 132, 233}, {132, 223, 142, 233}, {142, 223, 152, 233}},
    {{220, 206, 250, 236}, {250, 206, 280, 236}, {280, 206, 310, 236}},
};

// A row of equal pictures side by side on the sheet, and its animation period.
struct PictureRow {
  int32_t top;
  int32_t size;
  int32_t count;
  int32_t period;
};
constexpr PictureRow goalRow{377, 60, 6, 40};
constexpr PictureRow grabberFreeRow{284, 30, 8, 10};
constexpr PictureRow grabberHoldingRow{267, 16, 4, 30};
constexpr PictureRow blockRow{315, 30, 12, 15};
constexpr PictureRow patrollerRow{346, 30, 4, 40};

constexpr int32_t catcherColumnPeriod = 30;
constexpr int32_t catcherColumns = 4;
constexpr int32_t destructionPeriod = 20;
constexpr int32_t destructionPictureCount = 3;

// A world coordinate less the scroll, in 64 bits and saturated: any scroll a stage file holds.
int32_t onScreen(double world, int32_t scroll) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{integerPart(world)} - scroll, INT32_MIN, INT32_MAX));
}

// Nothing is drawn in a frame that is not shown (a search's).
void drawPicture(const Actor& object, Rect picture) {
  if (!backBuffer) return;
  bltClipped(backBuffer, onScreen(object.x + object.box.left, scrollX),
             onScreen(object.y + object.box.top, scrollY), surfaceSlotB, picture,
             blitSourceColorKey | blitWait);
}

// Draws the current picture of a row, then counts the frame toward the next picture. A grabber
// that lets go keeps the count of its holding row (period 30); a count that reaches or passes
// the free row's period (10) moves on at once, so the animation never stops.
void drawAndAnimate(Actor& object, const PictureRow& row) {
  if (object.animFrame >= 0 && object.animFrame < row.count) {
    const int32_t left = object.animFrame * row.size;
    drawPicture(object, Rect{left, row.top, left + row.size, row.top + row.size});
  }
  object.animTick++;
  if (object.animTick >= row.period) {
    object.animTick = 0;
    object.animFrame++;
    if (object.animFrame == row.count) object.animFrame = 0;
  }
}

bool actorsMeet(const Actor& a, const Actor& b) {
  return boxesMeet(integerPart(a.x), integerPart(a.y), a.box, integerPart(b.x), integerPart(b.y),
                   b.box) == 1;
}

// One random step of the given length for every other live object this one overlaps.
void pushApart(int32_t index, double speed) {
  Actor& object = objects[index];
  for (int32_t k = 0; k < maxObjects && objects[k].state != objectEmpty; k++) {
    if (k == index || objects[k].state != objectActive) continue;
    if (actorsMeet(object, objects[k])) stepActor(nextRandom() % 8, &object, speed);
  }
}

// The unit an object holds, or null when its pointer is not one of the unit records.
Actor* heldUnit(const Actor& object) {
  if (object.held < units || object.held >= units + maxUnits) return nullptr;
  return object.held;
}

bool withinReach(const Actor& unit, const Actor& object, double reach) {
  return std::fabs(unit.x - object.x) <= reach && std::fabs(unit.y - object.y) <= reach;
}

void runGoal(Actor& goal) {
  drawAndAnimate(goal, goalRow);
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    if (units[i].state >= unitNormal && actorsMeet(units[i], goal)) killUnit(&units[i]);
  }
}

void letGo(int32_t index, double pushSpeed) {
  objects[index].order = orderFree;
  objects[index].box = grabberFreeBox;
  pushApart(index, pushSpeed);
}

// A random step of the unit, undone when it lands on another unit (up to the first lost one).
void shakeUnit(Actor& unit, double speed) {
  const double oldX = unit.x;
  const double oldY = unit.y;
  stepActor(nextRandom() % 8, &unit, speed);
  unit.heading = headingToward(unit.x, unit.y, unit.targetX, unit.targetY);
  for (int32_t j = 0; j < maxUnits && units[j].state > unitLost; j++) {
    if (&units[j] == &unit) continue;
    if (actorsMeet(unit, units[j])) {
      unit.x = oldX;
      unit.y = oldY;
      return;
    }
  }
}

// The chase speed falls with this frame's blast harm; a harder hit leaves only a jitter.
void followUnit(Actor* unit, Actor& grabber) {
  switch (grabber.blastEffect) {
    case 0:
      chaseHeldUnit(unit, &grabber, 2.0);
      break;
    case -1:
      chaseHeldUnit(unit, &grabber, 1.0);
      break;
    case -2:
      chaseHeldUnit(unit, &grabber, 0.5);
      break;
    default:
      stepActor(nextRandom() % 8, &grabber, 1.0);
      break;
  }
}

void runHoldingGrabber(int32_t index, Actor* unit) {
  Actor& grabber = objects[index];
  drawAndAnimate(grabber, grabberHoldingRow);
  if (actorsMeet(grabber, *unit)) {
    if (unit->hp < 1) {
      killUnit(unit);
      letGo(index, 5.0);
      return;
    }
    if (grabber.blastEffect >= -2) {
      unit->hp--;
      if (unit->kind == kindStriker) shakeUnit(*unit, 1.5);
      if (unit->kind == kindScout) shakeUnit(*unit, 3.0);
    }
    followUnit(unit, grabber);
    pushApart(index, 1.5);
  } else if (std::fabs(unit->x - grabber.x) > grabberReach ||
             std::fabs(unit->y - grabber.y) > grabberReach) {
    letGo(index, 5.0);
  } else {
    followUnit(unit, grabber);
    pushApart(index, 1.5);
  }
}

void runFreeGrabber(Actor& grabber) {
  drawAndAnimate(grabber, grabberFreeRow);
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    Actor& unit = units[i];
    if (unit.state < unitNormal || unit.state == unitCaught || unit.state == unitTaken) continue;
    if (!withinReach(unit, grabber, grabberReach)) continue;
    grabber.order = orderHolding;
    grabber.animFrame = 0;
    grabber.animTick = 0;
    grabber.held = &unit;
    grabber.box = grabberHoldingBox;
    return;
  }
}

void runGrabber(int32_t index) {
  Actor& grabber = objects[index];
  Actor* unit = grabber.order == orderHolding ? heldUnit(grabber) : nullptr;
  if (grabber.order == orderHolding && !unit) grabber.order = orderFree;
  // A catcher has the unit: let go and look for another one in this same frame.
  if (unit && (unit->state == unitCaught || unit->state == unitTaken)) {
    grabber.order = orderFree;
    pushApart(index, 2.0);
    grabber.box = grabberFreeBox;
    unit = nullptr;
  }
  if (unit) {
    runHoldingGrabber(index, unit);
  } else {
    runFreeGrabber(grabber);
  }
}

// The catcher's picture column moves on every 30 frames.
void advanceCatcherColumn(Actor& catcher) {
  catcher.targetY += 1;
  if (catcher.targetY == catcherColumnPeriod) {
    catcher.targetY = 0;
    catcher.targetX += 1;
    if (catcher.targetX == catcherColumns) catcher.targetX = 0;
  }
}

void runCatcher(Actor& catcher) {
  const int32_t phase = catcher.animFrame;
  const int32_t column = integerPart(catcher.targetX);
  if (phase >= 0 && phase < 3 && column >= 0 && column < catcherColumns)
    drawPicture(catcher, catcherPictures[phase][column]);

  Actor* unit = catcher.order == orderHolding ? heldUnit(catcher) : nullptr;
  if (unit) {
    catcher.x = unit->x;
    catcher.y = unit->y;
    advanceCatcherColumn(catcher);
    catcher.animTick++;
    if (catcher.animTick == 400) catcher.animFrame = 1;
    if (catcher.animTick == 800) {
      catcher.animFrame = 2;
      catcher.box = Rect{-7, -7, 7, 7};
    }
    if (catcher.animTick >= 1200) unit->state = unitTaken;
    return;
  }

  advanceCatcherColumn(catcher);
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    Actor& candidate = units[i];
    if (candidate.state < unitNormal || candidate.state == unitCaught ||
        candidate.state == unitTaken || candidate.state == unitSpell2)
      continue;
    if (!withinReach(candidate, catcher, catcherReach)) continue;
    catcher.order = orderHolding;
    catcher.held = &candidate;
    candidate.state = unitCaught;
    catcher.animTick = 0;
    catcher.animFrame = 0;
    catcher.targetX = 0;
    catcher.targetY = 0;
    return;
  }
}

// Walks back toward the anchor; patrollers that crowd each other scatter.
void runPatroller(int32_t index) {
  Actor& patroller = objects[index];
  drawAndAnimate(patroller, patrollerRow);
  patroller.heading = headingToward(patroller.x, patroller.y, patroller.targetX, patroller.targetY);
  Actor copy = patroller;
  walkToTarget(&copy, 1.5);
  for (int32_t k = 0; k < maxObjects && objects[k].state != objectEmpty; k++) {
    if (k == index || objects[k].kind != kindPatroller || objects[k].state != objectActive)
      continue;
    if (actorsMeet(copy, objects[k])) stepActor(nextRandom() % 8, &copy, 3.0);
  }
  patroller = copy;
}

void runActiveObject(int32_t index) {
  switch (objects[index].kind) {
    case kindGoal:
      runGoal(objects[index]);
      break;
    case kindGrabber:
      runGrabber(index);
      break;
    case kindBlock:
      drawAndAnimate(objects[index], blockRow);
      break;
    case kindCatcher:
      runCatcher(objects[index]);
      break;
    case kindPatroller:
      runPatroller(index);
      break;
    default:
      break;
  }
}

// Three pictures of 20 frames each, then the object is gone.
void runBreakingObject(Actor& object) {
  const int32_t kind = object.kind;
  if (kind >= 0 && kind < kindCount && object.animFrame >= 0 &&
      object.animFrame < destructionPictureCount)
    drawPicture(object, destructionPictures[kind][object.animFrame]);
  object.animTick++;
  if (object.animTick == destructionPeriod) {
    object.animTick = 0;
    object.animFrame++;
    if (object.animFrame == destructionPictureCount) {
      object.animFrame = 0;
      object.state = objectDestroyed;
    }
  }
}

}  // namespace

void runObjectPass() {
  for (int32_t i = 0; i < maxObjects && objects[i].state != objectEmpty; i++) {
    if (objects[i].state == objectActive) {
      runActiveObject(i);
    } else if (objects[i].state == objectBreaking) {
      runBreakingObject(objects[i]);
    }
  }
}
