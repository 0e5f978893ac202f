// What blasts and auras do to objects and units, and the healers' mending and revival.
#include "combat/effects.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "combat/movement.h"
#include "combat/walking.h"
#include "tests/support/stage_actors.h"

namespace {

// An object or a unit with what a stage load gives its kind.
Actor& placeObject(int32_t index, int8_t kind, double x, double y) {
  // The assignment yields the table's own record, so the reference lets a test see what a later
  // pass does to it.
  return objects[index] = makeObject(kind, x, y);
}

// The state defaults to a living, uncharged unit. As with objects, the result refers to the record
// in the table and not to a copy.
Actor& placeUnit(int32_t index, int8_t kind, double x, double y, int8_t state = unitNormal) {
  return units[index] = makeUnit(kind, x, y, state);
}

// Fills the blast table from index 0 with blasts of the given kinds over one area.
void setBlasts(std::initializer_list<float> kinds, Rect area) {
  int32_t b = 0;
  // Written in list order, which tests use to check that the order of blasts does not matter.
  // Records behind the last kind keep what they held, so a reset should come first.
  for (float kind : kinds) blasts[b++] = Blast{1, kind, area};
}

void setAura(int32_t index, int8_t element, Rect area) {
  // The object pass ends its aura scan at an empty unit, so an owner without a state gets a
  // charged one. A state set beforehand is kept.
  if (units[index].state == unitEmpty) units[index].state = unitSpell0;
  auras[index] = Aura{1, 0, 0, element, area};
}

// The passes work on global tables, so the world is reset before each test and again afterwards,
// leaving nothing behind for other suites in the same program.
class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorld();
  }
  void TearDown() override { resetWorld(); }
};

// Each blast or aura proposes an effect, tolerance minus strength, and the lowest stays. The
// grabber rows fit tolerances of 1 for basic and 2 for strong kinds: kind 2 gives 1 - 2 = -1, kind
// 10 has strength 5 and gives 2 - 5 = -3, and mixed kind 11 takes the worse of 1 - 5 and 2 - 5,
// which is -4.
TEST_F(EffectsTest, ObjectsTakeTheWorstCandidateOfAllThatReachThem) {
  const Rect over{250, 250, 350, 350};
  struct Case {
    const char* name;
    int8_t kind;
    std::initializer_list<float> blastKinds;
    int8_t auraElement;  // 0: no aura
    int8_t expectedEffect;
  } cases[] = {
      {"kinds 5 and 3 together take 5", 0, {5, 3}, 0, -5},
      {"kinds 3 and 5 in the other order", 0, {3, 5}, 0, -5},
      {"grabber under kind 2", 1, {2}, 0, -1},
      {"grabber under kind 1", 1, {1}, 0, 0},
      {"grabber under strong kind 7", 1, {7}, 0, 0},
      {"grabber under mixed kind 11", 1, {11}, 0, -4},
      {"grabber under strong kind 10", 1, {10}, 0, -3},
      {"a kind outside every class does nothing", 2, {12, 0}, 0, 0},
      {"goal under an aura of element 20", 0, {}, 20, -10},
      {"grabber under a strong aura of element 8", 1, {}, 8, -1},
      {"aura and blast: the lower wins", 2, {2}, 4, -4},
      {"an aura of element 0 does nothing", 2, {}, 0, 0},
  };
  for (const Case& c : cases) {
    resetWorld();
    Actor& object = placeObject(0, c.kind, 300, 300);
    // Since effects only go down, a -7 left standing would hide a result such as -5.
    object.blastEffect = -7;  // last frame's value is cleared first
    setBlasts(c.blastKinds, over);
    if (c.auraElement != 0) setAura(0, c.auraElement, over);
    // Taken from the object because the kinds need not start with the same hit points.
    const int32_t hpBefore = object.hp;
    blastObjects();
    EXPECT_EQ(object.blastEffect, c.expectedEffect) << c.name;
    // The effect is negative or 0 and is added once per pass, after the lowest has been found:
    // blasts of 5 and 3 together cost 5 hit points and not 8.
    EXPECT_EQ(object.hp, hpBefore + c.expectedEffect) << c.name;
    EXPECT_EQ(object.state, objectActive) << c.name;
  }
}

// Calls the helpers directly with tolerances of 3 and 1. Strength 5 gives 3 - 5 = -2 for the
// first, 1 - 5 = -4 for the second and the lower of the two, -4, for both together. Strength 2
// against 3 would give +1, which must not raise the effect above 0, and -2 must not replace an
// earlier -3.
TEST_F(EffectsTest, EffectsOnlyLowerAndMixedTakesTheWorseTolerance) {
  struct Case {
    void (*lower)(Actor*, int32_t);
    int32_t strength;
    int8_t before, expected;
  } cases[] = {
      {lowerEffectA, 5, 0, -2}, {lowerEffectB, 5, 0, -4},  {lowerEffectAB, 5, 0, -4},
      {lowerEffectA, 2, 0, 0},  {lowerEffectA, 5, -3, -3}, {lowerEffectB, 3, -1, -2},
  };
  for (const Case& c : cases) {
    // A record outside the table is enough, since the helpers work on the actor they are given.
    Actor object{};
    object.resistA = 3;
    object.resistB = 1;
    object.blastEffect = c.before;
    c.lower(&object, c.strength);
    EXPECT_EQ(object.blastEffect, c.expected) << c.strength << " from " << int(c.before);
  }

  // The same through a mixed blast on an object whose second tolerance is the lower one.
  Actor& object = placeObject(0, kindBlock, 300, 300);
  // Replaces the tolerances the block came with. In the table above the grabber's first tolerance
  // decided; here it is the second, so a rule that looked at one of them alone would fail one of
  // the tests.
  object.resistA = 3;
  object.resistB = 1;
  setBlasts({11}, Rect{290, 290, 310, 310});
  blastObjects();
  EXPECT_EQ(object.blastEffect, -4);
}

// A goal at 300 is reached by an area starting at 310 but not at 311, so its reach extends 10 to
// the right. For a block the centre point alone counts: 300 is in and 301 is out.
TEST_F(EffectsTest, ReachIsTestedWithInclusiveEdges) {
  struct Case {
    const char* name;
    int8_t kind;
    Rect area;
    bool reached;
  } cases[] = {
      {"goal's reach touches the area", 0, {310, 250, 400, 350}, true},
      {"goal's reach one pixel short", 0, {311, 250, 400, 350}, false},
      {"block's centre on the area's edge", 2, {300, 250, 400, 350}, true},
      {"block's centre one pixel outside", 2, {301, 250, 400, 350}, false},
  };
  for (const Case& c : cases) {
    resetWorld();
    // Rounding 300.9 up to 301 would bring both of the rows that are one pixel short into reach.
    Actor& object = placeObject(0, c.kind, 300.9, 300);  // the integer part counts
    setBlasts({5}, c.area);
    blastObjects();
    EXPECT_EQ(object.blastEffect, c.reached ? -5 : 0) << c.name;
  }
}

// Both rows fit a goal of 180 hit points: 36 frames at 5 each, or 18 frames at 10 each.
TEST_F(EffectsTest, DestructionStartsOnTheFrameHitPointsRunOut) {
  struct Case {
    const char* name;
    float blastKind;     // 0: none
    int8_t auraElement;  // 0: none
    int32_t expectedFrame;
  } cases[] = {
      {"goal under a steady kind-5 blast", 5, 0, 36},
      {"goal under an aura of element 20", 0, 20, 18},
  };
  for (const Case& c : cases) {
    resetWorld();
    Actor& goal = placeObject(0, kindGoal, 300, 300);
    if (c.blastKind != 0) setBlasts({c.blastKind}, Rect{290, 290, 310, 310});
    if (c.auraElement != 0) setAura(0, c.auraElement, Rect{290, 290, 310, 310});
    int32_t frame = 0;
    // The limit turns a goal that never breaks into a failed check instead of an endless loop.
    while (goal.state == objectActive && frame < 1000) {
      blastObjects();
      // Counted after the pass, so the number includes the frame on which the goal breaks.
      frame++;
    }
    EXPECT_EQ(frame, c.expectedFrame) << c.name;
    EXPECT_EQ(goal.state, objectBreaking) << c.name;
    // The pass that starts the destruction also clears the effect, so the -5 or -10 of that frame
    // is gone.
    EXPECT_EQ(goal.blastEffect, 0) << c.name;
    // A breaking goal has a box that reaches 45 from its centre; a catcher, in the next test, does
    // not get this.
    EXPECT_EQ(goal.box.left, -45) << c.name;
    EXPECT_EQ(goal.box.bottom, 45) << c.name;
  }
}

// Kinds 5, 10 and 11 all act with strength 5 and destroy the catcher in one pass, while 4 and 9,
// one step weaker, leave it and its hold untouched.
TEST_F(EffectsTest, CatcherFallsOnlyToStrengthFiveAndLetsItsUnitGo) {
  struct Case {
    float blastKind;
    bool destroyed;
  } cases[] = {{5, true}, {10, true}, {11, true}, {4, false}, {9, false}};
  for (const Case& c : cases) {
    resetWorld();
    Actor& unit = placeUnit(0, kindStriker, 300, 300, unitCaught);
    Actor& catcher = placeObject(0, kindCatcher, 300, 300);
    catcher.order = orderHolding;
    // The hold has two sides, this pointer and the unit's unitCaught state. Both are set by hand,
    // and both belong to a valid hold.
    catcher.held = &unit;
    // Not 0, so that the restart of the animation on destruction can be seen.
    catcher.animFrame = 2;
    catcher.animTick = 500;
    setBlasts({c.blastKind}, Rect{290, 290, 310, 310});
    blastObjects();
    EXPECT_EQ(catcher.state, c.destroyed ? objectBreaking : objectActive) << c.blastKind;
    // Breaking must free the unit in the same pass, or it would stay caught by a catcher that is
    // gone.
    EXPECT_EQ(unit.state, c.destroyed ? unitNormal : unitCaught) << c.blastKind;
    EXPECT_EQ(catcher.animFrame, c.destroyed ? 0 : 2) << c.blastKind;
    EXPECT_EQ(catcher.box.left, -5) << c.blastKind;  // a catcher keeps its box
  }
}

// Kind or element 40 removes an object without the breaking stage. The scans still go on, so the
// removed block can collect an effect: {40, 5} leaves -5 on it although its hit points stay at 20.
TEST_F(EffectsTest, VanishingBlastsAndAurasRemoveObjectsAtOnce) {
  struct Case {
    const char* name;
    std::initializer_list<float> blastKinds;
    int8_t auraElement;
    int8_t expectedEffect;
  } cases[] = {
      {"kind-40 blast", {40}, 0, 0},
      {"element-40 aura", {}, 40, 0},
      {"the blast scan goes on after the removal", {40, 5}, 0, -5},
      {"the aura scan runs after a removing blast", {40}, 3, -3},
  };
  for (const Case& c : cases) {
    resetWorld();
    Actor& block = placeObject(0, kindBlock, 300, 300);
    // Far outside the area, to show that the removal is limited to what the blast or aura covers.
    Actor& other = placeObject(1, kindBlock, 900, 900);
    setBlasts(c.blastKinds, Rect{290, 290, 310, 310});
    if (c.auraElement != 0) setAura(0, c.auraElement, Rect{290, 290, 310, 310});
    blastObjects();
    EXPECT_EQ(block.state, objectDestroyed) << c.name;
    EXPECT_EQ(block.hp, 20) << c.name;  // no destruction, no hit points taken
    EXPECT_EQ(block.blastEffect, c.expectedEffect) << c.name;
    EXPECT_EQ(other.state, objectActive) << c.name;
  }
}

TEST_F(EffectsTest, ObjectPassesEndAtAnEmptyRecordAndAuraScanAtAnEmptyUnit) {
  placeObject(0, kindBlock, 100, 100);
  placeObject(2, kindBlock, 300, 300);  // behind the empty record 1: never reached
  // The area covers both blocks, so position cannot be what spares the second one.
  setBlasts({5}, Rect{0, 0, 400, 400});
  // A leftover in the unreachable record: clearing is a separate step that does not stop at the
  // gap.
  objects[2].blastEffect = -3;
  blastObjects();
  // A block has 20 hit points and no tolerance against kind 5, which leaves 15.
  EXPECT_EQ(objects[0].hp, 15);
  EXPECT_EQ(objects[2].hp, 20);
  EXPECT_EQ(objects[2].blastEffect, 0);  // the clearing covers all 100 records

  resetWorld();
  placeObject(0, kindBlock, 100, 100);
  setAura(2, 5, Rect{0, 0, 400, 400});  // unit 1 is empty: the aura scan stops before it
  units[1].state = unitEmpty;
  blastObjects();
  EXPECT_EQ(objects[0].hp, 20);
}

// Each mixed blast takes one hit point from a unit, so here they add up, unlike on objects: two
// bring 500 down to 498. With 1 hit point left and two blasts the unit ends dead at 0 and not at
// -1.
TEST_F(EffectsTest, MixedAndVanishingBlastsOnUnits) {
  const Rect over{290, 290, 310, 310};
  struct Case {
    const char* name;
    int8_t state;
    int32_t hp;
    std::initializer_list<float> blastKinds;
    int8_t auraElement;
    int8_t expectedState;
    int32_t expectedHp;
  } cases[] = {
      {"two mixed blasts take 2", unitNormal, 500, {11, 11}, 0, unitNormal, 498},
      {"a taken unit loses nothing", unitTaken, 500, {11}, 0, unitTaken, 500},
      {"a charged unit is worn down", unitSpell1, 500, {11}, 0, unitSpell1, 499},
      {"the last hit point kills", unitNormal, 1, {11, 11}, 0, unitDead, 0},
      {"basic and strong blasts spare units", unitNormal, 500, {5, 10}, 0, unitNormal, 500},
      {"a kind-40 blast makes a unit lost", unitNormal, 500, {40}, 0, unitLost, 500},
      {"a dead unit in a kind-40 blast is lost", unitDead, 0, {40}, 0, unitLost, 0},
      {"a kind-40 blast spares state 40", unitSpell3, 500, {40}, 0, unitSpell3, 500},
      {"an element-40 aura makes a unit lost", unitNormal, 500, {}, 40, unitLost, 500},
      {"an element-40 aura spares state 40", unitSpell3, 500, {}, 40, unitSpell3, 500},
      {"a lost unit is skipped", unitLost, 500, {11}, 0, unitLost, 500},
  };
  for (const Case& c : cases) {
    resetWorld();
    // Cut to 300 and 310, which is just inside the lower edge; 310.9 rounded to 311 would miss the
    // area.
    Actor& unit = placeUnit(0, kindStriker, 300.5, 310.9, c.state);
    unit.hp = c.hp;
    setBlasts(c.blastKinds, over);
    // The aura belongs to unit 2, listed after an empty record: that scan skips, not stops.
    if (c.auraElement != 0) {
      // Set before setAura, which would otherwise fill the empty record with unitSpell0.
      units[2].state = unitSpell3;
      setAura(2, c.auraElement, over);
    }
    blastUnits();
    EXPECT_EQ(unit.state, c.expectedState) << c.name;
    EXPECT_EQ(unit.hp, c.expectedHp) << c.name;
  }
}

// The healers stand at 300 and mend 1 hit point each per pass. A unit at 330 is reached and one at
// 331 is not. Two healers would bring 499 to 501, but the maximum of 500 holds.
TEST_F(EffectsTest, HealersMendUnitsInTheirReach) {
  struct Case {
    const char* name;
    int32_t healers;
    int8_t healerState;
    double unitX;
    int32_t hp;
    int32_t expectedHp;
  } cases[] = {
      {"one healer heals 1", 1, unitNormal, 330, 400, 401},
      {"two healers heal 2", 2, unitNormal, 330, 400, 402},
      {"healing stops at the maximum", 2, unitNormal, 330, 499, 500},
      {"outside the reach", 1, unitNormal, 331, 400, 400},
      {"a dead healer does not heal", 1, unitDead, 330, 400, 400},
      {"a charged healer heals", 1, unitSpell2, 330, 400, 401},
  };
  for (const Case& c : cases) {
    resetWorld();
    Actor& unit = placeUnit(0, kindStriker, c.unitX, 300);
    unit.hp = c.hp;
    // The patient has record 0, so the healers start at 1. They share one spot and therefore lie
    // in each other's reach.
    for (int32_t h = 1; h <= c.healers; h++) {
      Actor& healer = placeUnit(h, kindHealer, 300, 300, c.healerState);
      // Low enough that healing among the healers would show.
      healer.hp = 50;
    }
    healUnits();
    EXPECT_EQ(unit.hp, c.expectedHp) << c.name;
    for (int32_t h = 1; h <= c.healers; h++) {
      // Healers overlap each other's reach but a healer never heals itself.
      EXPECT_EQ(units[h].hp, 50 + (c.healers - 1) * (c.healerState >= unitNormal)) << c.name;
    }
  }
}

// A dead unit gathers hit points from 0 at 1 per pass, hidden behind its dead state, and is
// revived when it has 500. It then starts again with a single hit point.
TEST_F(EffectsTest, ADeadUnitComesBackWhenItsHitPointsReachTheMaximum) {
  Actor& unit = placeUnit(0, kindStriker, 300, 300);
  // Overlapping bodies are what makes the push at revival necessary.
  placeUnit(1, kindHealer, 320, 300);  // its reach holds the unit's centre and the bodies touch
  // Too far off to help: with two healers in reach the count would be 250 frames and not 500.
  placeUnit(2, kindHealer, 600, 600);
  killUnit(&unit);
  int32_t frames = 0;
  while (unit.state == unitDead && frames < 1000) {
    healUnits();
    frames++;
  }
  EXPECT_EQ(frames, 500);
  EXPECT_EQ(unit.state, unitNormal);
  EXPECT_EQ(unit.hp, 1);
  // Pushed free of every living unit it overlapped.
  for (int32_t k = 1; k < 3; k++) {
    // The passes compare whole-pixel positions, hence the casts. A result of 0 means that the
    // bodies are apart.
    EXPECT_EQ(boxesMeet(int32_t(unit.x), int32_t(unit.y), unit.box, int32_t(units[k].x),
                        int32_t(units[k].y), units[k].box),
              0);
  }
  // Once alive it gains 1 per frame while it stays in reach.
  if (boxesMeet(int32_t(unit.x), int32_t(unit.y), Rect{}, 320, 300, units[1].reach) == 1) {
    // Where the push ends is not fixed, so this is checked only if the unit's centre, given as an
    // empty box, still lies in the healer's reach.
    healUnits();
    EXPECT_EQ(unit.hp, 2);
  }
}

TEST_F(EffectsTest, LostUnitsAreNeverBroughtBack) {
  Actor& unit = placeUnit(0, kindStriker, 300, 300, unitLost);
  unit.hp = 0;
  placeUnit(1, kindHealer, 330, 300);
  // Longer than the 500 passes that would bring back a dead unit at the same distance.
  for (int32_t frame = 0; frame < 600; frame++) healUnits();
  EXPECT_EQ(unit.state, unitLost);
  EXPECT_EQ(unit.hp, 0);
}

TEST_F(EffectsTest, RevivalUnderAUnitThatCannotBeLeftStillEnds) {
  // No random step gets free of a body that covers the whole map: the push-free passes end.
  Actor& unit = placeUnit(0, kindStriker, 300, 300, unitDead);
  // One short of the maximum, so the first pass triggers the revival.
  unit.hp = 499;
  placeUnit(1, kindHealer, 300, 300);
  Actor& wall = placeUnit(2, kindGuard, 1200, 1350);
  // Wide enough to cover the patient at 300, 300 from its own place at 1200, 1350, wherever the
  // push moves it.
  wall.box = Rect{-5000, -5000, 5000, 5000};
  healUnits();
  // The revival must complete even though the unit still stands inside the wall's body.
  EXPECT_EQ(unit.state, unitNormal);
  EXPECT_EQ(unit.hp, 1);
}

}  // namespace
