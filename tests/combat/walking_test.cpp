// Unit walking against walls and other units, the grabber's chase and let-go, and death.
#include "combat/walking.h"

#include <gtest/gtest.h>

#include "combat/movement.h"
#include "tests/support/stage_actors.h"

namespace {

// A unit of the kind's boxes with 100 hit points.
Actor& placeUnit(int32_t index, int8_t kind, double x, double y, int8_t state = unitNormal) {
  // The assignment yields the array element itself, so the returned reference edits units[index]
  // and not a copy. The whole record is replaced, whatever the slot held before.
  Actor& unit = units[index] = makeUnit(kind, x, y, state);
  unit.hp = unit.hpMax = 100;
  return unit;
}

// Gives a unit a move order toward a point, aimed as the move order does.
void sendTo(Actor& unit, double x, double y) {
  unit.order = orderMoving;
  unit.targetX = x;
  unit.targetY = y;
  unit.targetBox = Rect{-5, -5, 5, 5};
  // The heading is worked out once, from where the unit stands now, so a unit has to be placed
  // before it is sent.
  unit.heading = headingToward(unit.x, unit.y, x, y);
}

// units, objects and tileMap are shared between tests, so the world is reset on both sides of each
// one.
class WalkingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorld();
  }
  void TearDown() override { resetWorld(); }
};

TEST_F(WalkingTest, EachKindWalksAtItsSpeed) {
  struct Case {
    int8_t kind;
    int32_t frames;
    // The distance after all frames, not per call: kind 2 covers 30 in 20 calls, 1.5 a call on
    // average, while kind 3 covers 5.0 a call.
    double distance;
  } cases[] = {{0, 100, 100}, {1, 10, 30}, {2, 20, 30}, {3, 20, 100}, {4, 50, 100}, {5, 10, 0}};
  for (const Case& c : cases) {
    resetWorld();
    Actor& unit = placeUnit(0, c.kind, 300, 300);
    // The longest walk ends at x 400, far from this target, so arrival cannot end the order early.
    sendTo(unit, 2000, 300);
    for (int32_t frame = 0; frame < c.frames; frame++) moveUnit(0);
    EXPECT_DOUBLE_EQ(units[0].x, 300 + c.distance) << int(c.kind);
    EXPECT_DOUBLE_EQ(units[0].y, 300) << int(c.kind);
    // Kind 5 never moves and still keeps its order: standing still does not end one.
    EXPECT_EQ(units[0].order, orderMoving) << int(c.kind);
  }
}

TEST_F(WalkingTest, LivingUnitsBlockAndOthersDoNot) {
  // A kind-3 unit at x 100 walks right at 5.0 toward a point inside the unit at x 140. Bodies
  // touch when the walker reaches x 120, in its fourth step.
  struct Case {
    const char* name;
    int8_t otherState;
    double otherX;
    int32_t frames;
    double expectedX;
    // 1 while the order stands, 0 once a blocked step has ended it. A walker that reaches 120 has
    // its right edge at 130, short of the target box at 135, so it has not arrived yet.
    int8_t expectedOrder;
  } cases[] = {
      {"three steps stay clear", unitNormal, 140, 3, 115, 1},
      {"stops one step short of a living unit", unitNormal, 140, 4, 115, 0},
      {"a caught unit blocks too", unitCaught, 140, 4, 115, 0},
      {"a charged unit blocks too", unitSpell3, 140, 4, 115, 0},
      {"a dead unit does not block", unitDead, 140, 4, 120, 1},
      {"a lost unit does not block", unitLost, 140, 4, 120, 1},
      {"walks off a dead unit beneath it", unitDead, 100, 4, 120, 1},
      {"cannot walk off a living unit beneath it", unitNormal, 100, 4, 100, 0},
  };
  for (const Case& c : cases) {
    resetWorld();
    Actor& walker = placeUnit(0, kindScout, 100, 300);
    placeUnit(1, kindStriker, c.otherX, 300, c.otherState);
    sendTo(walker, 140, 300);
    // Calls after a blocked step do nothing, since the order is gone. A living unit beneath the
    // walker ends it in the first call: the new place still overlaps, even though the step leads
    // away.
    for (int32_t frame = 0; frame < c.frames; frame++) moveUnit(0);
    EXPECT_DOUBLE_EQ(units[0].x, c.expectedX) << c.name;
    EXPECT_EQ(units[0].order, c.expectedOrder) << c.name;
  }
}

TEST_F(WalkingTest, BlockingScanPassesLostUnitsAndEndsAtAnEmptyRecord) {
  // The unit behind the empty record at index 2 would block, but the scan never reaches it.
  Actor& walker = placeUnit(0, kindScout, 100, 300);
  // A distant unit fills index 1, which makes index 2 the first empty record.
  placeUnit(1, kindStriker, 500, 500);
  // A step to 105 puts the walker's right edge at 115, and this body starts at 108, so it would
  // block if the scan looked at it.
  placeUnit(3, kindStriker, 118, 300);
  sendTo(walker, 1000, 300);
  moveUnit(0);
  EXPECT_DOUBLE_EQ(units[0].x, 105);
  EXPECT_EQ(units[0].order, orderMoving);

  // A lost unit does not end the scan: the living one behind it blocks.
  resetWorld();
  Actor& second = placeUnit(0, kindScout, 100, 300);
  placeUnit(1, kindStriker, 500, 500, unitLost);
  // This body starts at x 115, exactly where the walker's right edge would land, and touching is
  // enough to block.
  placeUnit(2, kindStriker, 125, 300);
  sendTo(second, 1000, 300);
  moveUnit(0);
  EXPECT_DOUBLE_EQ(units[0].x, 100);
  EXPECT_EQ(units[0].order, orderNone);
}

TEST_F(WalkingTest, AStepIntoANarrowGapStopsAtTheWall) {
  // Column 2 (x 60..89) solid: the right edge at 55 steps 5.0 into it and is pushed back 3.
  for (int32_t row = 0; row < mapRows; row++) tileMap.cells[row * mapColumns + 2] = 60;
  Actor& unit = placeUnit(0, kindScout, 45, 300);
  sendTo(unit, 500, 300);
  moveUnit(0);
  // A wall only shortens the step, from 5.0 to 2.0, and the rest is kept. A step into another unit
  // is undone completely.
  EXPECT_DOUBLE_EQ(units[0].x, 47);
  EXPECT_EQ(units[0].order, orderNone);
  moveUnit(0);  // the order has ended: no further step
  EXPECT_DOUBLE_EQ(units[0].x, 47);
}

TEST_F(WalkingTest, ChaseAimsAtTheHeldUnit) {
  struct Case {
    const char* name;
    double unitX, unitY;
    // Whole degrees, 0 to the right and growing upward. The fraction is cut toward zero: 100 right
    // and 50 down is -26.57 degrees, which becomes -26 and so 334.
    int32_t expectedHeading;
    // The step follows the whole-degree heading, not the exact line to the unit: 2 cos 26 =
    // 1.79759 and 2 sin 26 = 0.87674.
    double expectedDx, expectedDy;
  } cases[] = {
      {"on the unit's centre", 300, 300, 0, 2, 0},
      {"straight above", 300, 200, 90, 0, -2},
      {"straight below", 300, 400, 270, 0, 2},
      {"straight left", 200, 300, 180, -2, 0},
      {"up and right", 400, 200, 45, 1.41421, -1.41421},
      {"just below the axis truncates to 0", 400, 301, 0, 2, 0},
      {"down and right", 400, 350, 334, 1.79759, 0.87674},
  };
  for (const Case& c : cases) {
    resetWorld();
    Actor& unit = placeUnit(0, kindStriker, c.unitX, c.unitY);
    Actor& grabber = objects[0];
    grabber.state = objectActive;
    grabber.kind = 1;
    grabber.x = 300;
    grabber.y = 300;
    grabber.box = Rect{-15, -15, 15, 15};
    grabber.order = orderHolding;
    grabber.held = &unit;
    chaseHeldUnit(&unit, &grabber, 2.0);
    EXPECT_EQ(grabber.heading, c.expectedHeading) << c.name;
    EXPECT_NEAR(grabber.x - 300, c.expectedDx, 1e-4) << c.name;
    EXPECT_NEAR(grabber.y - 300, c.expectedDy, 1e-4) << c.name;
    // The unit is alive, so the hold must last, even at distance 0, where the grabber still steps
    // to the right.
    EXPECT_EQ(grabber.order, orderHolding) << c.name;
  }
}

// When the held unit is dead or lost, the grabber drops its hold and its box becomes 15 to each
// side. It steps aside only if it overlaps an active object.
TEST_F(WalkingTest, GrabberLetsGoOfAUnitNoLongerAlive) {
  struct Case {
    const char* name;
    int8_t unitState;
    int8_t neighbourState;  // an object overlapping the grabber
    bool steps;
  } cases[] = {
      {"dead unit, no neighbour", unitDead, objectEmpty, false},
      {"lost unit, active neighbour", unitLost, objectActive, true},
      {"dead unit, neighbour being destroyed", unitDead, objectBreaking, false},
  };
  for (const Case& c : cases) {
    resetWorld();
    Actor& unit = placeUnit(0, kindStriker, 320, 300, c.unitState);
    Actor& grabber = objects[0];
    grabber.state = objectActive;
    grabber.kind = 1;
    grabber.x = 300;
    grabber.y = 300;
    // Smaller than the box expected afterwards, so the change is visible. Its right edge at 308
    // already overlaps the neighbour, which starts at 295.
    grabber.box = Rect{-8, -8, 8, 8};
    grabber.order = orderHolding;
    grabber.held = &unit;
    objects[1].state = c.neighbourState;
    objects[1].x = 310;
    objects[1].y = 300;
    objects[1].box = Rect{-15, -15, 15, 15};

    seedRandom(12345);
    // Draws the direction in advance. Seeding again with the same value makes the tested call draw
    // the same number.
    const int32_t direction = nextRandom() % 8;
    seedRandom(12345);
    chaseHeldUnit(&unit, &grabber, 2.0);

    Actor expected{};
    expected.x = 300;
    expected.y = 300;
    expected.box = Rect{-15, -15, 15, 15};
    // Stepping aside uses 5.0, not the chase speed of 2.0 passed to the call.
    if (c.steps) stepActor(direction, &expected, 5.0);
    EXPECT_EQ(grabber.order, orderFree) << c.name;
    EXPECT_EQ(grabber.box.left, -15) << c.name;
    EXPECT_EQ(grabber.box.bottom, 15) << c.name;
    EXPECT_DOUBLE_EQ(grabber.x, expected.x) << c.name;
    EXPECT_DOUBLE_EQ(grabber.y, expected.y) << c.name;
    // The state equals the seed until a number is drawn, so this shows that a draw happens only
    // when the grabber steps. A needless draw would shift all later random results.
    EXPECT_EQ(randomState() != 12345u, c.steps) << c.name;
  }
}

TEST_F(WalkingTest, KillUnitStopsAndClearsALife) {
  // The fields expected to be zero afterwards start with other values, or the checks would prove
  // nothing.
  Actor& unit = placeUnit(0, kindStriker, 300, 300, unitSpell0);
  unit.reach = Rect{-40, -40, 40, 40};
  unit.animFrame = 5;
  unit.animTick = 2;
  unit.hp = 37;
  // 700 across and 50 up gives a heading of 4 degrees, so its reset to 0 can be seen.
  sendTo(unit, 1000, 250);
  killUnit(&unit);
  EXPECT_EQ(unit.state, unitDead);
  EXPECT_EQ(unit.hp, 0);
  // Death empties the current hit points but keeps the maximum.
  EXPECT_EQ(unit.hpMax, 100);
  EXPECT_EQ(unit.order, orderNone);
  EXPECT_EQ(unit.heading, 0);
  EXPECT_EQ(unit.animFrame, 0);
  EXPECT_EQ(unit.animTick, 0);
  EXPECT_EQ(unit.targetX, 0);
  EXPECT_EQ(unit.targetY, 0);
  EXPECT_EQ(unit.reach.right, 0);
  EXPECT_EQ(unit.targetBox.right, 0);
  // With the order gone, even a direct call leaves the body where it fell.
  moveUnit(0);
  EXPECT_DOUBLE_EQ(units[0].x, 300);
}

}  // namespace
