// Charged units: clearing idle auras, and the growth, hold and end of every charged unit's aura.
#include "combat/walking.h"
#include "play/play.h"
#include "render/sprites.h"
#include "world/world.h"

namespace {

constexpr int32_t framesPerGrowthStep = 3;
constexpr int32_t growthPerStep = 2;

// Growth steps and steady period of spells 0 and 1 for strikers, guards and scouts.
constexpr int32_t growthSteps[3] = {30, 40, 20};
constexpr int32_t steadyPeriods[3] = {240, 300, 150};

constexpr int32_t spell2Period = 240;
constexpr int32_t spell3GrowthSteps = 40;
constexpr int32_t spell3Period = 150;

void endCharge(Actor& unit, Aura& aura, int8_t nextState) {
  unit.state = nextState;
  aura.active = 0;
  aura.area = Rect{0, 0, 0, 0};
}

// One frame of growth: every third frame the reach widens by 2 on each side.
void grow(Actor& unit, Aura& aura, int32_t steps) {
  unit.animTick++;
  if (unit.animTick != framesPerGrowthStep) return;
  unit.animTick = 0;
  unit.animFrame++;
  if (unit.animFrame == steps) {
    unit.animFrame = 0;
    aura.phase = 1;
  }
  unit.reach.left -= growthPerStep;
  unit.reach.top -= growthPerStep;
  unit.reach.right += growthPerStep;
  unit.reach.bottom += growthPerStep;
}

// Spells 0 and 1: grow, then lower the element once per period until it reaches the last one.
void runElementCharge(int32_t index, int8_t lastElement) {
  Actor& unit = units[index];
  Aura& aura = auras[index];
  drawAura(&aura);
  drawChargeMarks(unit);
  if (unit.kind < kindStriker || unit.kind > kindScout) {
    // No numbers exist for such a kind; its charge ends rather than growing without end.
    endCharge(unit, aura, unitNormal);
  } else if (aura.phase == 0) {
    grow(unit, aura, growthSteps[unit.kind - kindStriker]);
  } else {
    aura.timer++;
    if (aura.timer == steadyPeriods[unit.kind - kindStriker]) {
      aura.element--;
      aura.timer = 0;
      if (aura.element == lastElement) endCharge(unit, aura, unitNormal);
    }
  }
  moveUnit(index);
}

void runInvisibleCharge(int32_t index) {
  Actor& unit = units[index];
  Aura& aura = auras[index];
  drawChargeMarks(unit);
  aura.timer++;
  if (aura.timer == spell2Period) {
    aura.timer = 0;
    endCharge(unit, aura, unitNormal);
  }
  moveUnit(index);
}

// Spell 3 holds its unit in place and costs it at the end.
void runLastCharge(int32_t index) {
  Actor& unit = units[index];
  Aura& aura = auras[index];
  drawAura(&aura);
  drawChargeMarks(unit);
  if (aura.phase == 0) {
    grow(unit, aura, spell3GrowthSteps);
  } else {
    aura.timer++;
    if (aura.timer == spell3Period) {
      aura.timer = 0;
      endCharge(unit, aura, unitLost);
    }
  }
}

}  // namespace

void clearIdleAuras() {
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    if (units[i].state < unitSpell0) auras[i] = Aura{0, 0, 0, 0, Rect{0, 0, 0, 0}};
  }
}

void runAuraPass() {
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    switch (units[i].state) {
      case unitSpell0:
        runElementCharge(i, 0);
        break;
      case unitSpell1:
        runElementCharge(i, 5);
        break;
      case unitSpell2:
        runInvisibleCharge(i);
        break;
      case unitSpell3:
        runLastCharge(i);
        break;
      default:
        break;
    }
  }
}
