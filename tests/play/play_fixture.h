// A small stage set up directly in the world tables, with headless devices and play surfaces.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "app/scenes.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "play/play.h"
#include "render/panel.h"
#include "world/world.h"

// Hit points, body boxes and reaches of unit and object kinds 0..4 as a stage load gives them.
inline Actor makeUnit(int8_t kind, double x, double y) {
  static const int32_t hp[5] = {1000, 500, 2000, 300, 100};
  Actor unit{};
  unit.x = x;
  unit.y = y;
  unit.kind = kind;
  unit.state = unitNormal;
  unit.hp = unit.hpMax = hp[kind];
  unit.box = kind == 0 ? Rect{-30, -30, 30, 30} : Rect{-10, -10, 10, 10};
  if (kind == 4) unit.reach = Rect{-30, -30, 30, 30};
  return unit;
}

inline Actor makeObject(int8_t kind, double x, double y) {
  static const int32_t hp[5] = {180, 600, 20, 1, 10};
  static const Rect box[5] = {{-30, -30, 30, 30},
                              {-15, -15, 15, 15},
                              {-15, -15, 15, 15},
                              {-5, -5, 5, 5},
                              {-15, -15, 15, 15}};
  Actor object{};
  object.x = x;
  object.y = y;
  object.kind = kind;
  object.state = objectActive;
  object.hp = object.hpMax = hp[kind];
  object.box = box[kind];
  if (kind == 0) object.reach = Rect{-10, -10, 10, 10};
  if (kind == 1) object.resistA = 1, object.resistB = 2;
  if (kind == 3) object.resistA = 4, object.resistB = 4;
  if (kind == 4) {
    object.targetX = x;
    object.targetY = y;
    object.targetBox = Rect{-15, -15, 15, 15};
  }
  return object;
}

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessOptions options;
    options.captureAudio = false;
    startHeadlessDevices(options);
    installScenes();
    fillAngleTables();
    resetWorld();
  }

  void TearDown() override { stopHeadlessDevices(); }

  // The empty fixture stage; cases of one test call it again to start afresh.
  static void resetWorld() {
    inputReset();
    std::memset(units, 0, sizeof units);
    std::memset(objects, 0, sizeof objects);
    std::memset(auras, 0, sizeof auras);
    std::memset(blasts, 0, sizeof blasts);
    // An open field walled in by solid tiles on the map's border.
    for (int32_t row = 0; row < mapRows; row++) {
      for (int32_t column = 0; column < mapColumns; column++) {
        bool border = row == 0 || column == 0 || row == mapRows - 1 || column == mapColumns - 1;
        tileMap.cells[row * mapColumns + column] = border ? 60 : 0;
      }
    }
    scrollX = scrollY = 0;
    scrollMaxX = 1860;
    scrollMaxY = 2220;
    // No loss count can equal unitCount - 1 and no clock reading the limit unless a test says.
    unitCount = 0;
    objectCount = 0;
    timeLimit = -1;
    clearRule = 0;
    playSeconds = 0;
    for (SpellStock& stock : spellStocks) stock = SpellStock{9, 9};
    currentSpell = 0;
    std::memset(unitHover, 0, sizeof unitHover);
    stageResult = 0;
    playFrameResult = 0;
    leftButtonLatch = rightButtonLatch = zKeyLatch = xKeyLatch = 0;
    stageIndex = 0;
    stageCount = 5;
    seedRandom(1);
    if (!surfaceSlotA) createSlotSurface(surfaceSlotA, 540, 150, surfaceOffscreenPlain, false);
    if (!surfaceSlotB) createSlotSurface(surfaceSlotB, 640, 600, surfaceOffscreenPlain, true);
    if (!surfaceSlotC)
      createSlotSurface(surfaceSlotC, 400, 4800, surfaceOffscreenPlain | surfaceSystemMemory, true);
    goToScene(SceneId::playFrame);
    lastSecondTick = millisecondClock();
  }

  static Actor& addUnit(int8_t kind, double x, double y) {
    int32_t i = 0;
    while (i < maxUnits - 1 && units[i].state != unitEmpty) i++;
    units[i] = makeUnit(kind, x, y);
    return units[i];
  }

  static Actor& addObject(int8_t kind, double x, double y) {
    int32_t i = 0;
    while (i < maxObjects - 1 && objects[i].state != objectEmpty) i++;
    objects[i] = makeObject(kind, x, y);
    return objects[i];
  }

  static void frames(int32_t count) {
    for (int32_t i = 0; i < count; i++) playFrame();
  }

  static void key(int32_t code, bool down) { inputKeyEvent(code, down); }
  static void mouse(int32_t x, int32_t y) { inputMouseMotion(x, y); }

  // A click of a button at a screen point: one frame down, one frame up.
  static void click(int32_t button, int32_t x, int32_t y) {
    mouse(x, y);
    key(button, true);
    playFrame();
    key(button, false);
    playFrame();
  }
};
