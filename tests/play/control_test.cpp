// Player control: move orders by drag and release, casting, the spell keys, scrolling, hover.
#include "play_fixture.h"

namespace {

using ControlTest = PlayTest;

// One walk from (200, 300) to a point at the same height, so the outcome shows in x alone.
// Positions here are world pixels, while the mouse takes screen pixels, so the test subtracts the
// scroll: with scroll 100 a target of 450 is released at screen x 350.
struct MoveCase {
  const char* name;
  int32_t scroll;      // the view's x and y
  double targetX;      // world point of the release
  bool wall;           // a solid column at world x 390..419
  bool blocker;        // a living unit at (400, 300)
  double expectStopX;  // where the walker ends
};

// Takes one order through its stages: selected while the button is down, moving from the frame
// that sees it released, none once the walk has ended for whichever cause.
TEST_F(ControlTest, DragAndReleaseSendsTheUnitUntilItArrivesHitsAWallOrIsBlocked) {
  const MoveCase cases[] = {
      // Its box first meets the target box 15 pixels short of the point.
      {"arrival", 0, 450, false, false, 435},
      {"arrival at a scrolled view", 100, 450, false, false, 435},
      // The step that would enter the wall is cut 3 pixels short of it.
      {"wall", 0, 500, true, false, 377},
      // The step that would touch the other unit is taken back.
      {"blocked by a living unit", 0, 500, false, true, 375},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    startFieldStage();
    scrollX = scrollY = c.scroll;
    if (c.wall) {
      // Tiles are 30 pixels wide, so column 13 starts at 390. It is filled in every row, which
      // leaves no way round the wall.
      for (int32_t row = 0; row < mapRows; row++) tileMap.cells[row * mapColumns + 13] = 54;
    }
    Actor& walker = addUnit(kindScout, 200, 300);
    if (c.blocker) addUnit(kindGuard, 400, 300);

    mouse(200 - c.scroll, 300 - c.scroll);
    key(keyLeftButton, true);
    playFrame();
    EXPECT_EQ(walker.order, orderSelected);
    mouse(static_cast<int32_t>(c.targetX) - c.scroll, 300 - c.scroll);  // drag with the button held
    playFrame();
    EXPECT_EQ(walker.order, orderSelected);
    key(keyLeftButton, false);
    playFrame();
    ASSERT_EQ(walker.order, orderMoving);
    // The target is stored in world pixels, so the frame has to add back the scroll that was taken
    // off for the mouse.
    EXPECT_EQ(walker.targetX, c.targetX);
    EXPECT_EQ(walker.targetY, 300);
    EXPECT_EQ(walker.heading, 0);

    int32_t frameCount = 0;
    // The cap keeps a walk that never ends from hanging the test; the check on the order then
    // fails instead.
    while (walker.order == orderMoving && frameCount < 200) {
      playFrame();
      frameCount++;
    }
    EXPECT_EQ(walker.order, orderNone);
    EXPECT_NEAR(walker.x, c.expectStopX, 1e-9);
    EXPECT_EQ(walker.y, 300);
  }
}

// The selection outlives a release outside the field. The next frame with the cursor in the field
// finds the button up and the unit still selected, and that is enough to send it, without a second
// press.
TEST_F(ControlTest, ReleaseOverThePanelKeepsTheSelectionForTheNextFrameInTheField) {
  Actor& first = addUnit(kindStriker, 100, 100);
  Actor& second =
      addUnit(kindStriker, 105, 100);  // overlaps the first: only the lower index is picked
  // x 103 lies in both boxes, 90 to 110 and 95 to 115.
  mouse(103, 100);
  key(keyLeftButton, true);
  playFrame();
  EXPECT_EQ(first.order, orderSelected);
  EXPECT_EQ(second.order, orderNone);
  mouse(600, 100);
  key(keyLeftButton, false);
  playFrame();
  EXPECT_EQ(first.order, orderSelected);
  mouse(300, 250);
  playFrame();
  EXPECT_EQ(first.order, orderMoving);
  EXPECT_EQ(first.targetX, 300);
  EXPECT_EQ(first.targetY, 250);
}

// One right click on a lone unit. A row whose expectState equals its state is a refusal, which
// must cost no charge and start no aura.
struct CastCase {
  const char* name;
  int32_t spell;
  int8_t kind;
  int8_t state;
  int32_t charges;
  int8_t expectState;  // the unit's state after the click
  // For spell 0 the starting element depends on the kind: 3 for kind 1, 4 for kind 3. A refusal
  // leaves it 0.
  int8_t expectElement;
};

TEST_F(ControlTest, RightClickCastsTheCurrentSpellOnlyWhereAllowed) {
  const CastCase cases[] = {
      {"spell 0 on kind 1", 0, 1, unitNormal, 3, unitSpell0, 3},
      {"spell 0 on kind 3", 0, 3, unitNormal, 3, unitSpell0, 4},
      {"spell 1 on kind 2", 1, 2, unitNormal, 3, unitSpell1, 7},
      {"spell 2 on kind 3", 2, 3, unitNormal, 3, unitSpell2, 20},
      {"spell 3 on kind 1", 3, 1, unitNormal, 1, unitSpell3, 40},
      {"the leader", 0, 0, unitNormal, 3, unitNormal, 0},
      {"a healer", 0, 4, unitNormal, 3, unitNormal, 0},
      {"no charges left", 1, 1, unitNormal, 0, unitNormal, 0},
      // Counts the content check refuses: none is a charge, and nothing counts past the edge.
      {"a count below zero", 0, 1, unitNormal, -1, unitNormal, 0},
      {"the smallest count", 0, 1, unitNormal, INT32_MIN, unitNormal, 0},
      {"a caught unit", 0, 1, unitCaught, 3, unitCaught, 0},
      {"an unknown kind", 0, 7, unitNormal, 3, unitNormal, 0},
  };
  for (const CastCase& c : cases) {
    SCOPED_TRACE(c.name);
    startFieldStage();
    Actor& unit = addUnit(c.kind > 4 ? 1 : c.kind, 300, 300);
    unit.kind = c.kind;
    unit.state = c.state;
    unit.reach = Rect{-40, -40, 40, 40};
    unit.animFrame = 17;  // left over from a charge that ended early
    unit.animTick = 2;
    currentSpell = c.spell;
    spellStocks[c.spell] = SpellStock{5, c.charges};
    mouse(304, 296);
    key(keyRightButton, true);
    playFrame();
    key(keyRightButton, false);
    const bool cast = c.expectState != c.state;
    EXPECT_EQ(unit.state, c.expectState);
    EXPECT_EQ(spellStocks[c.spell].remaining, cast ? c.charges - 1 : c.charges);
    EXPECT_EQ(auras[0].element, c.expectElement);
    EXPECT_EQ(auras[0].active, cast ? 1 : 0);
    if (cast) {
      EXPECT_EQ(unit.reach.left, -5);
      EXPECT_EQ(unit.reach.bottom, 5);
      EXPECT_EQ(unit.animFrame, 0);
      EXPECT_EQ(unit.animTick, 0);
    }
  }
}

// The cursor is inside both boxes throughout. Five held frames cost one charge, 9 to 8. The second
// press passes over the first unit, which is already charged, and reaches the other.
TEST_F(ControlTest, OnePressCastsOnOneUnitHoweverLongItIsHeld) {
  Actor& first = addUnit(kindStriker, 300, 300);
  Actor& second = addUnit(kindStriker, 302, 300);
  mouse(301, 300);
  key(keyRightButton, true);
  frames(5);
  EXPECT_EQ(first.state, unitSpell0);
  EXPECT_EQ(second.state, unitNormal);
  EXPECT_EQ(spellStocks[0].remaining, 8);
  key(keyRightButton, false);
  playFrame();
  key(keyRightButton, true);
  playFrame();
  EXPECT_EQ(second.state, unitSpell0);
  EXPECT_EQ(spellStocks[0].remaining, 7);
}

TEST_F(ControlTest, SpellKeysStepOncePerPressAndWrapAround) {
  struct {
    int32_t start;
    int32_t key;
    int32_t expect;
  } cases[] = {{0, keyZ, 1}, {3, keyZ, 0}, {0, keyX, 3}, {2, keyX, 1}};
  for (const auto& c : cases) {
    currentSpell = c.start;
    key(c.key, true);
    frames(4);
    EXPECT_EQ(currentSpell, c.expect) << "from " << c.start << " with key " << c.key;
    // The cases share one stage, so a frame must see the key up before the next press can count as
    // new.
    key(c.key, false);
    playFrame();
  }
}

// The last step is cut at the limit: 1855 + 7 would be 1862 and becomes 1860, and 6 - 7 becomes 0.
// With a limit of 0 the view cannot move at all.
TEST_F(ControlTest, ArrowKeysScrollSevenPixelsAFrameWithinTheLimits) {
  struct {
    int32_t key;
    int32_t start;
    int32_t limit;
    int32_t frameCount;
    int32_t expect;
    bool vertical;
  } cases[] = {
      {keyRight, 0, 1860, 3, 21, false},
      {keyRight, 1850, 1860, 1, 1857, false},
      {keyRight, 1855, 1860, 4, 1860, false},
      {keyLeft, 10, 1860, 5, 0, false},
      {keyDown, 100, 120, 9, 120, true},
      {keyUp, 6, 2220, 1, 0, true},
      {keyDown, 0, 0, 5, 0, true},
  };
  for (const auto& c : cases) {
    int32_t& scroll = c.vertical ? scrollY : scrollX;
    (c.vertical ? scrollMaxY : scrollMaxX) = c.limit;
    scroll = c.start;
    key(c.key, true);
    frames(c.frameCount);
    key(c.key, false);
    EXPECT_EQ(scroll, c.expect) << "key " << c.key << " from " << c.start;
  }
}

// Units 1 and 2 both cover the cursor and the lower index wins, while the dead unit 0 is passed
// over. Box borders count as inside: 100 + 10 is 110.
TEST_F(ControlTest, HoverMarksTheFirstLivingUnitUnderTheCursorEvenOverThePanel) {
  addUnit(kindStriker, 100, 100).state = unitDead;
  addUnit(kindStriker, 100, 100);
  addUnit(kindStriker, 105, 100);
  addUnit(kindGuard, 700, 100);
  mouse(110, 100);  // on the border of the second unit's box
  playFrame();
  EXPECT_EQ(unitHover[0], 0);
  EXPECT_EQ(unitHover[1], 1);
  EXPECT_EQ(unitHover[2], 0);
  // Screen x 600 is over the panel and becomes world x 700, where the guard stands. The old mark
  // on unit 1 must also be cleared.
  scrollX = 100;
  mouse(600, 100);
  playFrame();
  EXPECT_EQ(unitHover[1], 0);
  EXPECT_EQ(unitHover[3], 1);
}

}  // namespace
