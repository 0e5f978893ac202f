// The play frame: one step of the whole stage in nineteen steps, the end-of-stage test and the
// stage-jump keys.
#include <cstring>

#include "assist/assist.h"
#include "combat/effects.h"
#include "combat/meeting.h"
#include "combat/movement.h"
#include "combat/walking.h"
#include "gfx/bitmap.h"
#include "gfx/sheet_pictures.h"
#include "platform/devices.h"
#include "platform/input.h"
#include "play/play.h"
#include "render/map.h"
#include "render/panel.h"
#include "render/sprites.h"
#include "scene/scene.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

constexpr Rect panelStrip{playField.right, 0, screenWidth, screenHeight};
constexpr uint8_t panelColor = 255;

bool isCharged(int8_t state) {
  return state == unitSpell0 || state == unitSpell1 || state == unitSpell2 || state == unitSpell3;
}

void moveIdleUnits() {
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    if (units[i].state == unitNormal || units[i].state == unitCaught) moveUnit(i);
  }
}

void drawDeadUnits() {
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    if (units[i].state == unitDead) drawDeadUnit(&units[i]);
  }
}

// The leader's four-picture cycle: 110 frames a picture; a counter out of range starts over.
void keepLeaderCycle(Actor& unit) {
  if (unit.animFrame < 0 || unit.animFrame > 3) unit.animFrame = 0;
}

void advanceLeaderCycle(Actor& unit) {
  if (unit.animTick < 109) {
    unit.animTick++;
  } else {
    unit.animTick = 0;
    unit.animFrame++;
    if (unit.animFrame >= 4) unit.animFrame = 0;
  }
}

// The living units: each drawn (when the frame is), the leader's cycle moved on, each charged
// unit's aura placed around it.
void liveUnitsFrame(bool drawn) {
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    Actor& unit = units[i];
    if (unit.state == unitTaken) {
      if (drawn) drawUnit(&unit);
      continue;
    }
    if (unit.state != unitNormal && unit.state != unitCaught && !isCharged(unit.state)) continue;
    const bool cycling = unit.kind == kindLeader;
    if (cycling) keepLeaderCycle(unit);
    if (drawn) {
      drawUnit(&unit);
      if (unitHover[i] == 1) drawHoverMarker(&unit);
      if (assists.sendByClick && unit.order == orderSelected) drawPickedMarker(&unit);
    }
    if (cycling) advanceLeaderCycle(unit);
    if (isCharged(unit.state)) {
      const int32_t x = integerPart(unit.x);
      const int32_t y = integerPart(unit.y);
      auras[i].area = Rect{x + unit.reach.left, y + unit.reach.top, x + unit.reach.right,
                           y + unit.reach.bottom};
    }
  }
}

void drawHealerReaches() {
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    if (units[i].kind == kindHealer && units[i].state == unitNormal) drawHealerReach(&units[i]);
  }
}

void drawSidePanel() {
  colorFill(backBuffer, &panelStrip, panelColor);
  drawPlayClock();
  drawUnitList();
  drawSpellList(currentSpell);
}

// Marks the first living unit whose body holds the cursor's world point.
void markHoveredUnit(int32_t worldX, int32_t worldY) {
  std::memset(unitHover, 0, sizeof unitHover);
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    const Actor& unit = units[i];
    if (unit.state < unitNormal) continue;
    if (boxesMeet(integerPart(unit.x), integerPart(unit.y), unit.box, worldX, worldY,
                  Rect{0, 0, 0, 0}) == 1) {
      unitHover[i] = 1;
      return;
    }
  }
}

// The cursor's hot spot is 8 pixels in; the large cursor (cursor = large) doubles the picture
// round the same point.
void drawCursor(int32_t cursorX, int32_t cursorY) {
  if (cursorX >= playField.right) return;
  if (assists.largeCursor)
    bltDoubled(backBuffer, cursorX - 16, cursorY - 16, surfaceSlotB, cursorPicture);
  else
    bltClipped(backBuffer, cursorX - 8, cursorY - 8, surfaceSlotB, cursorPicture,
               blitSourceColorKey | blitWait);
}

void testEndOfStage() {
  if ((clearRule & 0xFF) == clearByGoal) {
    for (int32_t i = 0; i < maxObjects && objects[i].state != objectEmpty; i++) {
      if (objects[i].kind == kindGoal && objects[i].state == objectDestroyed) {
        stageResult = stageCleared;
        break;
      }
    }
  }
  int32_t losses = 0;
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    const bool lost = units[i].state == unitDead || units[i].state == unitLost;
    if (!lost) continue;
    if (units[i].kind == kindLeader) {
      stageResult = stageFailed;
      break;
    }
    losses++;
  }
  if (losses == unitCount - 1) stageResult = stageFailed;
  if (playSeconds == timeLimit) stageResult = stageFailed;

  if (stageResult == stageCleared) {
    resetWorld(worldControls);
    goToScene(SceneId::leavePlay);
  } else if (stageResult == stageFailed) {
    resetWorld(worldControls);
    leavePlay();
    goToScene(SceneId::enterStageFailed);
  }
}

// "0" ends the run; "1" to "6" start stages 0 to 5, when the content has them.
void testStageJumpKeys() {
  if (asyncKeyState(firstStageJumpKey) & 0x8000) {
    leavePlay();
    finishGame();
  }
  for (int32_t stage = 0; stage < stageJumpKeyCount - 1; stage++) {
    if (!(asyncKeyState(firstStageJumpKey + 1 + stage) & 0x8000)) continue;
    if (!stageAvailable(stage)) continue;
    stageIndex = stage;
    leavePlay();
    goToScene(SceneId::enterStageStart);
  }
}

}  // namespace

// Without a back buffer (a search's frames, never shown) nothing is drawn; the rules between the
// drawing (the leader's cycle, the auras' places, the object pass, the play clock) run either
// way, so the frame's state is the same.
void playFrame() {
  const bool drawn = backBuffer != nullptr;
  if (drawn) drawMap();
  Point cursor{0, 0};
  getCursorPos(&cursor);
  moveIdleUnits();
  healUnits();
  blastUnits();
  blastObjects();
  if (drawn) drawDeadUnits();
  liveUnitsFrame(drawn);
  if (drawn) drawHealerReaches();
  runObjectPass();
  clearIdleAuras();
  runAuraPass();
  combineAuras();
  if (drawn) drawBlasts();
  scrollView();
  readButtonsAndSpellKeys(cursor.x, cursor.y);
  // The clock is a rule of play: it ticks whether the panel is drawn or not.
  tickPlayClock();
  if (drawn) drawSidePanel();
  markHoveredUnit(static_cast<int32_t>(int64_t{cursor.x} + scrollX),
                  static_cast<int32_t>(int64_t{cursor.y} + scrollY));
  if (drawn) drawCursor(cursor.x, cursor.y);
  testEndOfStage();
  testStageJumpKeys();
  flip(primarySurface);
}
