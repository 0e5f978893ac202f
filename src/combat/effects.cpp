// What blasts and auras do to units and objects, and the healers' mending and revival.
#include "combat/effects.h"

#include <cmath>

#include "combat/movement.h"
#include "combat/walking.h"

// The push-free loop after a revival gives up after this many passes. A unit revived right on
// top of another needs about 95 random 2-pixel steps on average to get clear, and under 700 in
// 200,000 trials; the cap only ends the loop for a unit that can never get free, and bounds that
// frame to 4000 passes of at most 50 box tests.
constexpr int32_t pushFreePasses = 4000;

// Where a unit's centre point lies inside an area, edges included.
static bool centreIn(const Actor& unit, Rect area) {
  return boxesMeet(integerPart(unit.x), integerPart(unit.y), Rect{0, 0, 0, 0}, 0, 0, area) == 1;
}

// Where an object's reach at its position meets an area, edges included.
static bool objectReached(const Actor& object, Rect area) {
  return boxesMeet(integerPart(object.x), integerPart(object.y), object.reach, 0, 0, area) == 1;
}

static bool bodiesMeet(const Actor& a, const Actor& b) {
  return boxesMeet(integerPart(a.x), integerPart(a.y), a.box, integerPart(b.x), integerPart(b.y),
                   b.box) == 1;
}

// A blast kind is a float holding a whole number; this tells whether it is one in lo..hi.
static bool kindIn(float kind, int32_t lo, int32_t hi) {
  return kind >= static_cast<float>(lo) && kind <= static_cast<float>(hi) &&
         kind == std::trunc(kind);
}

static void lowerEffect(Actor* object, int32_t candidate) {
  if (candidate < object->blastEffect)
    object->blastEffect = static_cast<int8_t>(candidate < -128 ? -128 : candidate);
}

void lowerEffectA(Actor* object, int32_t strength) {
  lowerEffect(object, object->resistA - strength);
}

void lowerEffectB(Actor* object, int32_t strength) {
  lowerEffect(object, object->resistB - strength);
}

void lowerEffectAB(Actor* object, int32_t strength) {
  int32_t a = object->resistA - strength, b = object->resistB - strength;
  lowerEffect(object, a < b ? a : b);
}

// Random 2-pixel steps until the revived unit overlaps no unit that is alive.
static void pushFree(int32_t revived) {
  Actor& unit = units[revived];
  for (int32_t pass = 0; pass < pushFreePasses; pass++) {
    bool met = false;
    for (int32_t k = 0; k < maxUnits && units[k].state != unitEmpty; k++) {
      if (k == revived || units[k].state == unitLost || units[k].state == unitDead) continue;
      if (bodiesMeet(unit, units[k])) {
        stepActor(nextRandom() % 8, &unit, 2.0);
        met = true;
      }
    }
    if (!met) return;
  }
}

void healUnits() {
  for (int32_t h = 0; h < maxUnits && units[h].state != unitEmpty; h++) {
    const Actor& healer = units[h];
    if (healer.kind != kindHealer || healer.state < unitNormal) continue;
    for (int32_t u = 0; u < maxUnits && units[u].state != unitEmpty; u++) {
      Actor& unit = units[u];
      if (u == h || unit.state == unitLost) continue;
      if (boxesMeet(integerPart(unit.x), integerPart(unit.y), Rect{0, 0, 0, 0},
                    integerPart(healer.x), integerPart(healer.y), healer.reach) != 1) {
        continue;
      }
      unit.hp++;
      if (unit.hp < unit.hpMax) continue;
      unit.hp = unit.hpMax;
      if (unit.state == unitDead) {
        unit.state = unitNormal;
        unit.hp = 1;
        pushFree(u);
      }
    }
  }
}

void blastUnits() {
  for (int32_t u = 0; u < maxUnits && units[u].state != unitEmpty; u++) {
    Actor& unit = units[u];
    if (unit.state == unitLost) continue;
    for (int32_t b = 0; b < maxBlasts && blasts[b].active == 1; b++) {
      const Blast& blast = blasts[b];
      if (blast.kind != 11.0f && blast.kind != 40.0f) continue;
      if (!centreIn(unit, blast.area)) continue;
      if (blast.kind == 11.0f) {
        if (unit.state >= unitNormal && unit.state != unitTaken) {
          unit.hp--;
          if (unit.hp <= 0) killUnit(&unit);
        }
      } else if (unit.state != unitSpell3) {
        unit.state = unitLost;
      }
    }
    for (int32_t a = 0; a < maxUnits; a++) {
      if (units[a].state == unitEmpty) continue;
      const Aura& aura = auras[a];
      if (aura.active != 1 || aura.element != 40) continue;
      if (centreIn(unit, aura.area) && unit.state != unitSpell3) unit.state = unitLost;
    }
  }
}

void blastObjects() {
  for (int32_t o = 0; o < maxObjects; o++) objects[o].blastEffect = 0;

  for (int32_t o = 0; o < maxObjects && objects[o].state != objectEmpty; o++) {
    Actor& object = objects[o];
    if (object.state != objectActive) continue;
    // Neither loop stops once the object has been removed.
    for (int32_t b = 0; b < maxBlasts && blasts[b].active == 1; b++) {
      const Blast& blast = blasts[b];
      if (!objectReached(object, blast.area)) continue;
      if (kindIn(blast.kind, 1, 5)) {
        lowerEffectA(&object, static_cast<int32_t>(blast.kind));
      } else if (kindIn(blast.kind, 6, 10)) {
        lowerEffectB(&object, static_cast<int32_t>(blast.kind) - 5);
      } else if (blast.kind == 11.0f) {
        lowerEffectAB(&object, 5);
      } else if (blast.kind == 40.0f) {
        object.state = objectDestroyed;
      }
    }
    for (int32_t a = 0; a < maxUnits && units[a].state != unitEmpty; a++) {
      const Aura& aura = auras[a];
      if (aura.active != 1 || !objectReached(object, aura.area)) continue;
      if (aura.element >= 1 && aura.element <= 5) {
        lowerEffectA(&object, aura.element);
      } else if (aura.element >= 6 && aura.element <= 10) {
        lowerEffectB(&object, aura.element - 5);
      } else if (aura.element == 20) {
        lowerEffectA(&object, 10);
      } else if (aura.element == 40) {
        object.state = objectDestroyed;
      }
    }
  }

  for (int32_t o = 0; o < maxObjects && objects[o].state != objectEmpty; o++) {
    Actor& object = objects[o];
    if (object.state != objectActive) continue;
    object.hp += object.blastEffect;
    if (object.hp > 0) continue;
    object.state = objectBreaking;
    object.animFrame = 0;
    object.animTick = 0;
    object.blastEffect = 0;
    if (object.kind == kindCatcher && object.order == orderHolding && object.held != nullptr &&
        object.held->state == unitCaught) {
      object.held->state = unitNormal;
    }
    if (object.kind == kindGrabber || object.kind == kindBlock) object.box = Rect{-8, -8, 8, 8};
    if (object.kind == kindGoal) object.box = Rect{-45, -45, 45, 45};
  }
}
