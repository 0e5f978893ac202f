// Unit walking, the grabber's chase of its held unit, and a unit's death.
#include "combat/walking.h"

#include "combat/movement.h"

double unitSpeed(int32_t kind) {
  static const double speeds[kindCount] = {1.0, 3.0, 1.5, 5.0, 2.0};
  if (kind < 0 || kind >= kindCount) return 0.0;
  return speeds[kind];
}

void moveUnit(int32_t index) {
  if (index < 0 || index >= maxUnits) return;
  const Actor& unit = units[index];
  if (unit.order != orderMoving) return;

  Actor copy = unit;
  if (copy.kind >= 0 && copy.kind < kindCount) walkToTarget(&copy, unitSpeed(copy.kind));

  // A living unit in the way ends the order and undoes the step; the scan goes on from there.
  for (int32_t j = 0; j < maxUnits && units[j].state != unitEmpty; j++) {
    if (j == index || units[j].state < unitNormal) continue;
    const Actor& other = units[j];
    if (boxesMeet(integerPart(copy.x), integerPart(copy.y), copy.box, integerPart(other.x),
                  integerPart(other.y), other.box) == 1) {
      copy.order = orderNone;
      copy.x = unit.x;
      copy.y = unit.y;
    }
  }
  units[index] = copy;
}

void chaseHeldUnit(Actor* unit, Actor* object, double speed) {
  const Actor* aim = object->held != nullptr ? object->held : unit;
  if (aim != nullptr) object->heading = headingToward(object->x, object->y, aim->x, aim->y);
  int32_t heading = ((object->heading % 360) + 360) % 360;
  double dx = speed * cosTable[heading];
  double dy = speed * sinTable[heading];

  if (unit != nullptr && unit->state >= unitNormal) {
    moveActor(object, dx, -dy);
    return;
  }

  // The unit is dead, lost or missing: let go and step away from every live object met.
  object->order = orderFree;
  object->box = Rect{-15, -15, 15, 15};
  for (int32_t k = 0; k < maxObjects && objects[k].state != objectEmpty; k++) {
    const Actor& other = objects[k];
    if (&other == object || other.state != objectActive) continue;
    if (boxesMeet(integerPart(object->x), integerPart(object->y), object->box, integerPart(other.x),
                  integerPart(other.y), other.box) == 1) {
      stepActor(nextRandom() % 8, object, 5.0);
    }
  }
}

void killUnit(Actor* actor) {
  actor->state = unitDead;
  actor->animTick = 0;
  actor->animFrame = 0;
  actor->hp = 0;
  actor->heading = 0;
  actor->reach = Rect{0, 0, 0, 0};
  actor->order = orderNone;
  actor->targetBox = Rect{0, 0, 0, 0};
  actor->targetX = 0;
  actor->targetY = 0;
}
