// The world's fixed rules: the angle tables, the random generator's sequence, headings and the map's
// edge.
#include <gtest/gtest.h>

#include "world/world.h"

namespace {

TEST(World, AngleTablesUseTheShortPiFactor) {
  EXPECT_EQ(sinTable[0], 0.0);
  EXPECT_EQ(cosTable[0], 1.0);
  EXPECT_NEAR(sinTable[180], 6.5e-7, 0.1e-7);
  EXPECT_NEAR(cosTable[90], 3.3e-7, 0.1e-7);
  EXPECT_GT(sinTable[180], 0.0);
}

TEST(World, RandomSequenceForKnownSeeds) {
  struct Case {
    uint32_t seed;
    int32_t first[5];
  } cases[] = {{1, {41, 18467, 6334, 26500, 19169}}, {0, {38, 7719, 21238, 2437, 8855}}};
  for (const Case& c : cases) {
    seedRandom(c.seed);
    for (int32_t expected : c.first) EXPECT_EQ(nextRandom(), expected) << "seed " << c.seed;
  }
}

TEST(World, HeadingsInWholeDegrees) {
  EXPECT_EQ(headingToward(0, 0, 0, 0), 0);
  EXPECT_EQ(headingToward(0, 0, 0, -10), 90);  // straight up the screen
  EXPECT_EQ(headingToward(0, 0, 0, 10), 270);  // straight down
  EXPECT_EQ(headingToward(0, 0, -10, 0), 180);
  EXPECT_EQ(tileAt(-1, 0), 71);
  EXPECT_EQ(tileAt(0, 80), 71);
}

}  // namespace
