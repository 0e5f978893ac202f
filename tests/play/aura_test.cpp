// Charged units: how long each spell's aura lives, how it grows and falls, and how it meets.
#include <vector>

#include "play_fixture.h"

namespace {

using AuraTest = PlayTest;

struct AuraLifeCase {
  const char* name;
  int8_t kind;
  int32_t spell;
  int32_t framesCharged;
  int8_t endState;
  int32_t endReach;  // half-width of the reach when the charge is over
  std::vector<int32_t> elements;
};

TEST_F(AuraTest, EachSpellGrowsHoldsAndRunsOutOnTime) {
  const AuraLifeCase cases[] = {
      {"spell 0 on kind 1", 1, 0, 90 + 3 * 240, unitNormal, 65, {3, 2, 1}},
      {"spell 0 on kind 2", 2, 0, 120 + 2 * 300, unitNormal, 85, {2, 1}},
      {"spell 1 on kind 3", 3, 1, 60 + 4 * 150, unitNormal, 45, {9, 8, 7, 6}},
      {"spell 2 on kind 1", 1, 2, 240, unitNormal, 5, {20}},
      {"spell 3 on kind 2", 2, 3, 120 + 150, unitLost, 85, {40}},
  };
  for (const AuraLifeCase& c : cases) {
    SCOPED_TRACE(c.name);
    startFieldStage();
    scrollX = scrollY = 400;
    Actor& unit = addUnit(c.kind, 600, 600);
    // A move order that the charged unit carries out, except under spell 3.
    unit.order = orderMoving;
    unit.targetX = 900;
    unit.targetY = 600;
    unit.targetBox = Rect{-5, -5, 5, 5};
    currentSpell = c.spell;
    mouse(200, 200);
    key(keyRightButton, true);
    playFrame();
    key(keyRightButton, false);
    ASSERT_EQ(unit.state, (c.spell + 1) * 10);
    const double castX = unit.x;

    int32_t charged = 0;
    std::vector<int32_t> elements;
    while (unit.state == (c.spell + 1) * 10 && charged < 2000) {
      if (elements.empty() || elements.back() != auras[0].element)
        elements.push_back(auras[0].element);
      playFrame();
      charged++;
    }
    EXPECT_EQ(charged, c.framesCharged);
    EXPECT_EQ(unit.state, c.endState);
    EXPECT_EQ(unit.reach.left, -c.endReach);
    EXPECT_EQ(unit.reach.right, c.endReach);
    EXPECT_EQ(elements, c.elements);
    EXPECT_EQ(auras[0].active, 0);
    if (c.spell == 3) {
      EXPECT_EQ(unit.x, castX);
      EXPECT_EQ(unit.order, orderMoving);
    } else {
      EXPECT_GT(unit.x, castX);
    }
  }
}

// Every pixel of the aura pictures has index 7, so any aura drawn shows on the screen.
int32_t auraPixels() {
  const uint8_t* pixels = headlessFramePixels();
  int32_t count = 0;
  for (int32_t i = 0; i < screenWidth * screenHeight; i++) count += pixels[i] == 7;
  return count;
}

TEST_F(AuraTest, SpellTwoIsNotDrawnYetMeetsOtherAuras) {
  colorFill(surfaceSlotC, nullptr, 7);
  colorFill(surfaceSlotB, nullptr, 254);
  Actor& invisible = addUnit(kindStriker, 300, 300);
  Actor& growing = addUnit(kindStriker, 310, 300);
  invisible.state = unitSpell2;
  invisible.reach = Rect{-5, -5, 5, 5};
  auras[0] = Aura{1, 0, 0, 20, Rect{0, 0, 0, 0}};
  playFrame();
  EXPECT_EQ(auraPixels(), 0);
  EXPECT_EQ(blasts[0].active, 0);

  growing.state = unitSpell0;
  growing.reach = Rect{-15, -15, 15, 15};
  auras[1] = Aura{1, 0, 0, 3, Rect{0, 0, 0, 0}};
  playFrame();
  EXPECT_GT(auraPixels(), 0);
  // The basic aura's whole area becomes a blast of kind 5; the invisible one holds inside it.
  ASSERT_EQ(blasts[0].active, 1);
  EXPECT_EQ(blasts[0].kind, 5.0f);
  EXPECT_EQ(blasts[0].area.left, 295);
  EXPECT_EQ(blasts[0].area.top, 285);
  EXPECT_EQ(blasts[0].area.right, 325);
  EXPECT_EQ(blasts[0].area.bottom, 315);
  EXPECT_EQ(blasts[1].active, 0);
}

TEST_F(AuraTest, AUnitKilledInTheObjectPassTakesNoPartInThatFramesMeeting) {
  addObject(kindGoal, 500, 300);
  Actor& doomed = addUnit(kindStriker, 460, 300);  // its box touches the goal's
  Actor& other = addUnit(kindStriker, 440, 300);
  doomed.state = unitSpell0;
  doomed.reach = Rect{-30, -30, 30, 30};
  auras[0] = Aura{1, 1, 0, 3, Rect{0, 0, 0, 0}};
  other.state = unitSpell0;
  other.reach = Rect{-30, -30, 30, 30};
  auras[1] = Aura{1, 1, 0, 3, Rect{0, 0, 0, 0}};
  playFrame();
  EXPECT_EQ(doomed.state, unitDead);
  EXPECT_EQ(auras[0].active, 0);
  EXPECT_EQ(blasts[0].active, 0);
}

}  // namespace
