// resetWorld: each part sets back exactly its own tables and globals, and nothing else.
#include <gtest/gtest.h>

#include <cstring>

#include "world/world.h"

namespace {

// Every byte of the world that a reset may touch, set to something other than its start value.
void fillWorld() {
  std::memset(units, 0x5a, sizeof units);
  std::memset(objects, 0x5a, sizeof objects);
  std::memset(auras, 0x5a, sizeof auras);
  std::memset(blasts, 0x5a, sizeof blasts);
  unitCount = objectCount = timeLimit = clearRule = playSeconds = 7;
  stageResult = stageFailed;
  currentSpell = 3;
  leftButtonLatch = rightButtonLatch = zKeyLatch = xKeyLatch = 1;
  std::memset(unitHover, 1, sizeof unitHover);
  scrollX = scrollY = scrollMaxX = scrollMaxY = 9;
  std::memset(&tileMap, 0x33, sizeof tileMap);
  for (SpellStock& stock : spellStocks) stock = SpellStock{4, 2};
  stageIndex = 3;
  seedRandom(12345);
}

template <typename T>
bool allZero(const T& table) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&table);
  for (size_t i = 0; i < sizeof table; i++)
    if (bytes[i] != 0) return false;
  return true;
}

bool stageAtStart() {
  return allZero(units) && allZero(objects) && allZero(auras) && allZero(blasts) &&
         unitCount == 0 && objectCount == 0 && timeLimit == 0 && clearRule == 0 && playSeconds == 0;
}
bool stageUntouched() {
  return units[0].hp == 0x5a5a5a5a && objects[99].hp == 0x5a5a5a5a &&
         auras[49].timer == 0x5a5a5a5a && blasts[49].active == 0x5a5a5a5a && unitCount == 7 &&
         objectCount == 7 && timeLimit == 7 && clearRule == 7 && playSeconds == 7;
}
bool controlsAtStart() {
  return stageResult == stagePlaying && currentSpell == 0 && leftButtonLatch == 0 &&
         rightButtonLatch == 0 && zKeyLatch == 0 && xKeyLatch == 0 && allZero(unitHover);
}
bool controlsUntouched() {
  return stageResult == stageFailed && currentSpell == 3 && leftButtonLatch == 1 &&
         rightButtonLatch == 1 && zKeyLatch == 1 && xKeyLatch == 1 && unitHover[49] == 1;
}
bool viewAtStart() {
  return scrollX == 0 && scrollY == 0 && scrollMaxX == 0 && scrollMaxY == 0 && allZero(tileMap) &&
         allZero(spellStocks);
}
bool viewUntouched() {
  return scrollX == 9 && scrollMaxY == 9 && tileMap.cells[mapRows * mapColumns - 1] == 0x33333333 &&
         spellStocks[3].initial == 4 && spellStocks[3].remaining == 2;
}

TEST(ResetWorld, EachPartSetsBackItsOwnFieldsOnly) {
  const struct Case {
    const char* name;
    uint32_t parts;
  } cases[] = {
      {"stage load", worldStage},
      {"end of a stage", worldControls},
      {"view", worldView},
      {"stage counter", worldCounter},
      {"random", worldRandom},
      {"whole world", wholeWorld},
      {"load and end", worldStage | worldControls},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fillWorld();
    resetWorld(c.parts);
    EXPECT_TRUE((c.parts & worldStage) ? stageAtStart() : stageUntouched());
    EXPECT_TRUE((c.parts & worldControls) ? controlsAtStart() : controlsUntouched());
    EXPECT_TRUE((c.parts & worldView) ? viewAtStart() : viewUntouched());
    EXPECT_EQ(stageIndex, (c.parts & worldCounter) ? 0 : 3);
    EXPECT_EQ(randomState(), (c.parts & worldRandom) ? 1u : 12345u);
  }
}

// The configuration is read once a run; no reset of the world forgets it.
TEST(ResetWorld, KeepsTheConfiguration) {
  stageCount = 4;
  std::strcpy(stageFileNames[2], "unit.txt");
  resetWorld();
  EXPECT_EQ(stageCount, 4);
  EXPECT_STREQ(stageFileNames[2], "unit.txt");
  stageCount = 0;
  std::memset(stageFileNames, 0, sizeof stageFileNames);
}

}  // namespace
