// resetWorld: each part takes a freshly made record's value and nothing else changes; the record
// copies as a whole.
#include <gtest/gtest.h>

#include <cstring>

#include "world/world.h"

namespace {

// A record whose every field differs from a fresh one's: what a reset must leave or set back.
// Bytes of 1 make every field differ (a bool reads true, the generator 0x01010101) while staying
// a valid value of its type.
WorldState scribbled() {
  WorldState scribble;
  std::memset(static_cast<void*>(&scribble), 1, sizeof scribble);
  return scribble;
}

TEST(ResetWorld, EachPartTakesTheFreshRecordsValueAndNothingElseChanges) {
  const struct Case {
    const char* name;
    uint32_t parts;
  } cases[] = {
      {"stage load", worldStage},  {"end of a stage", worldControls},
      {"view", worldView},         {"stage counter", worldCounter},
      {"random", worldRandom},     {"play clock", worldClock},
      {"whole world", wholeWorld}, {"the editor's load", worldStage | worldView},
  };
  const WorldState fresh{};
  const WorldState before = scribbled();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world = before;
    resetWorld(c.parts);
    // Compared part by part through the record's own equality, so a field added to a part is
    // checked here without a word of this test changing.
    auto expected = [&](uint32_t part) { return (c.parts & part) ? fresh : before; };
    EXPECT_TRUE(world.stage == expected(worldStage).stage);
    EXPECT_TRUE(world.controls == expected(worldControls).controls);
    EXPECT_TRUE(world.view == expected(worldView).view);
    EXPECT_EQ(world.stageIndex, expected(worldCounter).stageIndex);
    EXPECT_EQ(world.generator, expected(worldRandom).generator);
    EXPECT_TRUE(world.clock == expected(worldClock).clock);
  }
  resetWorld();
  EXPECT_TRUE(world == fresh);
  EXPECT_EQ(randomState(), 1u);  // the generator's state before any seed
}

TEST(ResetWorld, TheGameNamesAreTheRecordsFields) {
  resetWorld();
  units[3].hp = 5;
  tileMap.cells[7] = 60;
  spellStocks[2].remaining = 4;
  playClock.lastSecondTick = 1234;
  stageIndex = 6;
  EXPECT_EQ(world.stage.units[3].hp, 5);
  EXPECT_EQ(world.view.tileMap.cells[7], 60);
  EXPECT_EQ(world.view.spellStocks[2].remaining, 4);
  EXPECT_EQ(world.clock.lastSecondTick, 1234u);
  EXPECT_EQ(world.stageIndex, 6);

  // A saved record is the whole state: restoring it undoes every change since.
  seedRandom(99);
  const WorldState saved = world;
  units[3].hp = 1;
  nextRandom();
  scrollX = 30;
  world = saved;
  EXPECT_TRUE(world == saved);
  EXPECT_EQ(units[3].hp, 5);
  EXPECT_EQ(randomState(), 99u);
  resetWorld();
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
