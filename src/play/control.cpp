// Player control: scrolling the view, selecting units and sending them, casting, choosing spells.
#include "combat/movement.h"
#include "platform/input.h"
#include "play/play.h"
#include "world/world.h"

namespace {

constexpr int32_t scrollStep = 7;

// Element codes given by spells 0 and 1 to strikers, guards and scouts.
constexpr int8_t basicElements[3] = {3, 2, 4};
constexpr int8_t strongElements[3] = {8, 7, 9};

// The element a spell gives a unit of this kind; 0 where the spell has none for the kind.
int8_t castElement(int32_t spell, int32_t kind) {
  if (spell == 2) return 20;
  if (spell == 3) return 40;
  if (kind < kindStriker || kind > kindScout) return 0;
  return spell == 0 ? basicElements[kind - kindStriker] : strongElements[kind - kindStriker];
}

bool unitMeetsHit(const Actor& unit, int32_t worldX, int32_t worldY, Rect hit) {
  return boxesMeet(integerPart(unit.x), integerPart(unit.y), unit.box, worldX, worldY, hit) == 1;
}

void selectUnitAt(int32_t worldX, int32_t worldY) {
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    if (units[i].state >= unitNormal && unitMeetsHit(units[i], worldX, worldY, {-7, -7, 7, 7})) {
      units[i].order = orderSelected;
      return;
    }
  }
}

// Sends the first selected unit of all 50 records (empty ones included) to the point.
void sendSelectedUnit(int32_t worldX, int32_t worldY) {
  for (Actor& unit : units) {
    if (unit.order != orderSelected) continue;
    unit.order = orderMoving;
    unit.targetX = worldX;
    unit.targetY = worldY;
    unit.targetBox = Rect{-5, -5, 5, 5};
    unit.heading = headingToward(unit.x, unit.y, unit.targetX, unit.targetY);
    return;
  }
}

void castAt(int32_t worldX, int32_t worldY) {
  if (currentSpell < 0 || currentSpell > 3) return;
  SpellStock& stock = spellStocks[currentSpell];
  // No charge left; a count below zero (which the content check refuses) is none either.
  if (stock.remaining <= 0) return;
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    Actor& unit = units[i];
    if (unit.state != unitNormal || unit.kind == kindLeader || unit.kind == kindHealer) continue;
    if (!unitMeetsHit(unit, worldX, worldY, {-5, -5, 5, 5})) continue;
    // A kind outside striker..scout has no element for spells 0 and 1: such a cast would never end.
    int8_t element = castElement(currentSpell, unit.kind);
    if (element == 0) return;
    unit.reach = Rect{-5, -5, 5, 5};
    unit.state = static_cast<int8_t>((currentSpell + 1) * 10);
    // A charge may have ended early in the middle of its growth; every charge grows from zero.
    unit.animFrame = 0;
    unit.animTick = 0;
    stock.remaining--;
    Aura& aura = auras[i];
    aura.active = 1;
    aura.phase = 0;
    aura.timer = 0;
    aura.element = element;
    return;
  }
}

}  // namespace

// Each arrow key moves the view 7 pixels; sums are wide so a limit near the 32-bit edge holds.
void scrollView() {
  if (isKeyDown(keyDown)) {
    int64_t next = int64_t{scrollY} + scrollStep;
    scrollY = next >= scrollMaxY ? scrollMaxY : static_cast<int32_t>(next);
  }
  if (isKeyDown(keyUp)) {
    int64_t next = int64_t{scrollY} - scrollStep;
    scrollY = next <= 0 ? 0 : static_cast<int32_t>(next);
  }
  if (isKeyDown(keyRight)) {
    int64_t next = int64_t{scrollX} + scrollStep;
    scrollX = next >= scrollMaxX ? scrollMaxX : static_cast<int32_t>(next);
  }
  if (isKeyDown(keyLeft)) {
    int64_t next = int64_t{scrollX} - scrollStep;
    scrollX = next <= 0 ? 0 : static_cast<int32_t>(next);
  }
}

void readButtonsAndSpellKeys(int32_t cursorX, int32_t cursorY) {
  // The world point under the cursor, with the scroll as this frame's keys left it (the sum
  // wraps rather than overflows).
  const int32_t worldX = static_cast<int32_t>(int64_t{cursorX} + scrollX);
  const int32_t worldY = static_cast<int32_t>(int64_t{cursorY} + scrollY);

  // Each latch is tested, then cleared while its key is up, in the same frame; a released left
  // button sends the selected unit on every frame it stays up.
  if (takeKeyPress(keyLeftButton, leftButtonLatch)) selectUnitAt(worldX, worldY);
  if (releaseKeyLatch(keyLeftButton, leftButtonLatch) && cursorX <= playField.right)
    sendSelectedUnit(worldX, worldY);

  if (takeKeyPress(keyRightButton, rightButtonLatch)) castAt(worldX, worldY);
  releaseKeyLatch(keyRightButton, rightButtonLatch);

  if (takeKeyPress(keyZ, zKeyLatch)) {
    currentSpell++;
    if (currentSpell > 3) currentSpell = 0;
  }
  releaseKeyLatch(keyZ, zKeyLatch);

  if (takeKeyPress(keyX, xKeyLatch)) {
    currentSpell--;
    if (currentSpell < 0) currentSpell = 3;
  }
  releaseKeyLatch(keyX, xKeyLatch);
}
