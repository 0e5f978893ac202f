// The box test, the edge tests of moveActor, the eight step codes and the walking step.
#include "combat/movement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Places one actor on the global tileMap, calls the function under test and compares the actor's
// new position and result with numbers worked out by hand. Tiles are 30 pixels square, so column c
// covers x 30c to 30c + 29. setColumn and setRow build walls and actorAt builds the actor. The
// fixture clears the map before and after a test, because a wall stands until its cells are
// overwritten. The box test needs no map and therefore no fixture.
constexpr int32_t openTile = 0;
// The case with tile 53 below passes through while this code blocks, so 54 is the lowest code
// these tests show to be solid.
constexpr int32_t wallTile = 54;

void clearMap() {
  for (int32_t& cell : tileMap.cells) cell = openTile;
}

// Cells lie row by row, so a column is every mapColumns-th cell. The column must be below
// mapColumns, or the writes land in the next row.
void setColumn(int32_t column, int32_t code) {
  for (int32_t row = 0; row < mapRows; row++) tileMap.cells[row * mapColumns + column] = code;
}

void setRow(int32_t row, int32_t code) {
  for (int32_t column = 0; column < mapColumns; column++)
    tileMap.cells[row * mapColumns + column] = code;
}

// The empty braces zero all fields not set here, so the tests that call walkToTarget set order,
// heading and target themselves.
Actor actorAt(double x, double y, Rect box) {
  Actor actor{};
  actor.x = x;
  actor.y = y;
  actor.box = box;
  return actor;
}

class MovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearMap();
  }
  // The map is global, so a wall left here would still stand for the next test in the same
  // program.
  void TearDown() override { clearMap(); }
};

TEST(BoxesMeet, EdgesAndCornersAreInclusive) {
  // Boxes are offsets from a position and both ends count: at x 0 this one covers -10 to 10. A
  // second one at x 20 starts on 10 and meets it; at x 21 it starts on 11 and does not.
  const Rect unit{-10, -10, 10, 10};
  const Rect point{0, 0, 0, 0};
  struct Case {
    const char* name;
    int32_t ax, ay;
    Rect aBox;
    int32_t bx, by;
    Rect bBox;
    int32_t expected;
  } cases[] = {
      {"shared vertical edge", 0, 0, unit, 20, 0, unit, 1},
      {"shared horizontal edge", 0, 0, unit, 5, -20, unit, 1},
      {"shared corner", 0, 0, unit, 20, 20, unit, 1},
      {"one pixel apart in x", 0, 0, unit, 21, 0, unit, 0},
      {"one pixel apart in y", 0, 0, unit, 0, -21, unit, 0},
      {"one pixel apart diagonally", 0, 0, unit, 21, 21, unit, 0},
      {"point on the border", 10, -3, point, 0, 0, unit, 1},
      {"point on a corner", -10, 10, point, 0, 0, unit, 1},
      {"point just outside", 11, 0, point, 0, 0, unit, 0},
      {"world rectangle at the origin", 35, 47, point, 0, 0, Rect{30, 40, 35, 50}, 1},
      {"world rectangle of zero width", 30, 47, point, 0, 0, Rect{30, 40, 30, 50}, 1},
      {"point left of a zero-width rectangle", 29, 47, point, 0, 0, Rect{30, 40, 30, 50}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(boxesMeet(c.ax, c.ay, c.aBox, c.bx, c.by, c.bBox), c.expected) << c.name;
    // The answer must not depend on which box is given first.
    EXPECT_EQ(boxesMeet(c.bx, c.by, c.bBox, c.ax, c.ay, c.aBox), c.expected)
        << c.name << " swapped";
  }
}

TEST_F(MovementTest, WallsPushBackByTheRuleOfEachEdge) {
  const Rect body{-10, -10, 10, 10};
  // Column 0 and row 0 are real walls in the table, so only a negative number can mean no wall.
  const int32_t none = -1;
  struct Case {
    const char* name;
    int32_t column, secondColumn, row;  // walls of the map (none: -1)
    bool cornerTile;                    // the one tile (0, 0) solid
    int32_t code;                       // the walls' tile code
    double x, y;
    Rect box;
    // A wall on the left adds 3 to dx, and one on the right or below takes 3 off dx or dy: left
    // 3.0 ends at 0, left 1.0 becomes -1 + 3 = 2. A wall above adds only 1 for each solid column
    // the box spans.
    double dx, dy;
    double expectedX, expectedY;
    // 1 left, 2 right, 3 up, 4 down, 0 when no wall was met. A later test overwrites an earlier
    // one, so left and up together give 3.
    int32_t expectedSide;
  } cases[] = {
      // Left at 3.0 against a wall over both rows, left edge 0..2 pixels right of it.
      {"left 3.0, edge on the wall", 0, none, none, false, wallTile, 40, 30, body, -3, 0, 40, 30,
       1},
      {"left 3.0, edge 1 right", 0, none, none, false, wallTile, 41, 30, body, -3, 0, 41, 30, 1},
      {"left 3.0, edge 2 right", 0, none, none, false, wallTile, 42, 30, body, -3, 0, 42, 30, 1},
      // Left at 1.0 with the edge on the wall's edge: dx turns into +2.0...
      {"left 1.0 turns into +2", 0, none, none, false, wallTile, 40, 30, body, -1, 0, 42, 30, 1},
      // ...and the right test then runs too; the last test met gives the code.
      {"left 1.0 turned, then right wall", 0, 2, none, false, wallTile, 40, 30,
       Rect{-10, -10, 19, 10}, -1, 0, 39, 30, 2},
      {"right 3.0 into a wall", 2, none, none, false, wallTile, 49, 45, body, 3, 0, 49, 45, 2},
      {"down 3.0 into a wall", none, none, 2, false, wallTile, 45, 49, body, 0, 3, 45, 49, 4},
      // Up at 3.0 from a row boundary across two columns: -3 to -2 to -1, 1 pixel inside.
      {"up 3.0 across two columns", none, none, 0, false, wallTile, 30, 40, body, 0, -3, 30, 39, 3},
      {"up 3.0 within one column", none, none, 0, false, wallTile, 45, 40, body, 0, -3, 45, 38, 3},
      // The corner tile beyond the box is in no scanned row or column.
      {"diagonal past a corner tile", none, none, none, true, wallTile, 40, 40, body, -3, -3, 37,
       37, 0},
      {"left and up both blocked", 0, none, 0, false, wallTile, 40, 40, body, -1, -1, 42, 40, 3},
      {"left blocked, down free", 0, none, none, false, wallTile, 40, 40, body, -1, 1, 42, 41, 1},
      {"tile 53 is passable", 0, none, none, false, 53, 40, 30, body, -3, 0, 37, 30, 0},
      {"zero displacement tests nothing", 0, none, 0, false, wallTile, 40, 40, body, 0, 0, 40, 40,
       0},
      // Just left of the map a column index truncates to 0; one tile further it reads as solid.
      {"left of x 0 still reads column 0", none, none, none, false, wallTile, 10, 45, body, -3, 0,
       7, 45, 0},
      {"left beyond the map's edge", none, none, none, false, wallTile, -19, 45, body, -3, 0, -19,
       45, 1},
  };
  for (const Case& c : cases) {
    // Walls of the previous case would otherwise block this one.
    clearMap();
    if (c.column != none) setColumn(c.column, c.code);
    if (c.secondColumn != none) setColumn(c.secondColumn, c.code);
    if (c.row != none) setRow(c.row, c.code);
    if (c.cornerTile) tileMap.cells[0] = c.code;
    Actor actor = actorAt(c.x, c.y, c.box);
    EXPECT_EQ(moveActor(&actor, c.dx, c.dy), c.expectedSide) << c.name;
    EXPECT_NEAR(actor.x, c.expectedX, 1e-9) << c.name;
    EXPECT_NEAR(actor.y, c.expectedY, 1e-9) << c.name;
  }
}

// A diagonal code moves the full 2.5 on both axes, so its path is about 3.54 long. Codes outside 0
// to 7, here 8 and -1, leave the actor in place.
TEST_F(MovementTest, StepCodesMoveAlongTheirDirections) {
  struct Case {
    int32_t direction;
    double dx, dy;
  } cases[] = {{0, 0, -2.5},   {1, 0, 2.5},    {2, -2.5, 0},  {3, 2.5, 0}, {4, -2.5, -2.5},
               {5, -2.5, 2.5}, {6, 2.5, -2.5}, {7, 2.5, 2.5}, {8, 0, 0},   {-1, 0, 0}};
  for (const Case& c : cases) {
    Actor actor = actorAt(300, 300, Rect{-10, -10, 10, 10});
    stepActor(c.direction, &actor, 2.5);
    EXPECT_DOUBLE_EQ(actor.x, 300 + c.dx) << c.direction;
    EXPECT_DOUBLE_EQ(actor.y, 300 + c.dy) << c.direction;
  }
}

TEST_F(MovementTest, WalkEndsAtAWallOrAtTheTarget) {
  setColumn(9, wallTile);  // x 270..299
  struct Case {
    const char* name;
    double x;
    int32_t heading;
    double targetX;
    double expectedX;
    // 1 while the order stands, 0 once a wall or the target has ended it. Arrival is judged after
    // the step: from 180 the right edge gets to 194, one short of the target box at 195.
    int8_t expectedOrder;
  } cases[] = {
      {"open ground keeps walking", 100, 0, 200, 104, 1},
      {"the body reaches the target box", 181, 0, 200, 185, 0},  // right 195 meets left 195
      {"one pixel short of the target box", 180, 0, 200, 184, 1},
      {"a wall ends the order", 256, 0, 1000, 257, 0},  // right 266 + 4 enters column 9
      {"walking left", 100, 180, 0, 96, 1},
  };
  for (const Case& c : cases) {
    Actor actor = actorAt(c.x, 100, Rect{-10, -10, 10, 10});
    actor.heading = c.heading;
    actor.order = orderMoving;
    actor.targetX = c.targetX;
    actor.targetY = 100;
    actor.targetBox = Rect{-5, -5, 5, 5};
    walkToTarget(&actor, 4.0);
    EXPECT_NEAR(actor.x, c.expectedX, 1e-5) << c.name;
    EXPECT_EQ(actor.order, c.expectedOrder) << c.name;
    // A step must not turn the actor, even when it ends at a wall.
    EXPECT_EQ(actor.heading, c.heading) << c.name;
  }
}

// Heading 90 points up, toward smaller y. For a step of 3.0 the drift must lie between 9.0e-7 and
// 1.08e-6. The cosine of a right angle in full double precision is about 6e-17, far below that
// band, so a more exact conversion from degrees would fail here.
TEST_F(MovementTest, HeadingNinetyAlsoDriftsInX) {
  Actor actor = actorAt(300, 300, Rect{-10, -10, 10, 10});
  actor.heading = 90;
  actor.order = orderMoving;
  actor.targetX = 300;
  actor.targetY = 0;
  walkToTarget(&actor, 3.0);
  EXPECT_NEAR(actor.y, 297.0, 1e-9);
  EXPECT_GT(actor.x - 300, 3.0 * 3.0e-7);
  EXPECT_LT(actor.x - 300, 3.0 * 3.6e-7);
}

}  // namespace
