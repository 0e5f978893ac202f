// A small stage set up directly in the world tables, with headless devices and play surfaces.
#pragma once

#include <gtest/gtest.h>

#include "app/program_reset.h"
#include "app/scenes.h"
#include "gfx/sheets.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "play/play.h"
#include "render/panel.h"
#include "stage/kinds.h"
#include "tests/support/stage_actors.h"
#include "world/world.h"

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessOptions options;
    options.captureAudio = false;
    startHeadlessDevices(options);
    installScenes();
    startFieldStage();
  }

  void TearDown() override { resetProgram(); }

  // The empty fixture stage; cases of one test call it again to start afresh.
  static void startFieldStage() {
    inputReset();
    resetWorld();
    // An open field walled in by solid tiles on the map's border.
    for (int32_t row = 0; row < mapRows; row++) {
      for (int32_t column = 0; column < mapColumns; column++) {
        bool border = row == 0 || column == 0 || row == mapRows - 1 || column == mapColumns - 1;
        tileMap.cells[row * mapColumns + column] = border ? 60 : 0;
      }
    }
    scrollMaxX = 1860;
    scrollMaxY = 2220;
    // No loss count can equal unitCount - 1 and no clock reading the limit unless a test says.
    timeLimit = -1;
    for (SpellStock& stock : spellStocks) stock = SpellStock{9, 9};
    stageCount = 8;  // as many stages as the shipped content
    createPlaySurfaces();
    goToScene(SceneId::playFrame);
    playClock.lastSecondTick = millisecondClock();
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
