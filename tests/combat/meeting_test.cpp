// The element combination rule and the placement of blasts over overlapping auras.
#include "combat/meeting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Unit i in a charged state with an active aura of the element over the area.
void charge(int32_t index, int8_t element, Rect area) {
  // The state makes the record count as used, since an empty unit ends the table for combineAuras.
  // Aura fields not set here keep their value from the last reset.
  units[index].state = unitSpell0;
  auras[index].active = 1;
  auras[index].element = element;
  auras[index].area = area;
}

// Copies in index order, so element 0 is the first blast made. Active must be exactly 1, the same
// rule combineAuras applies to auras.
std::vector<Blast> activeBlasts() {
  std::vector<Blast> made;
  for (const Blast& blast : blasts)
    if (blast.active == 1) made.push_back(blast);
  return made;
}

// Exact comparison of all four edges, which also tells apart areas of zero width.
bool sameRect(Rect a, Rect b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Units, auras and blasts are global, so each test gets a reset world and leaves one behind. The
// setBlastKind tests pass their data in directly and do without it.
class MeetingTest : public ::testing::Test {
 protected:
  void SetUp() override { resetWorld(); }
  void TearDown() override { resetWorld(); }
};

// Two elements of one class give half their sum, rounded down, plus 1, up to that class's top: 1
// and 4 give 3, while 5 and 5 stop at 5 and 10 and 10 at 10. A basic with a strong element gives
// 11. Element 20 raises the other to 5 or 10, two of them give 40, and 40 wins over everything
// else in the table.
TEST(SetBlastKind, CombinationTableOfAllElementPairs) {
  const int8_t elements[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 40};
  // Rows the first aura, columns the second; negative: the blast takes the whole area of the
  // basic or strong aura.
  const int32_t table[12][12] = {
      {2, 2, 3, 3, 4, 11, 11, 11, 11, 11, -5, 40},
      {2, 3, 3, 4, 4, 11, 11, 11, 11, 11, -5, 40},
      {3, 3, 4, 4, 5, 11, 11, 11, 11, 11, -5, 40},
      {3, 4, 4, 5, 5, 11, 11, 11, 11, 11, -5, 40},
      {4, 4, 5, 5, 5, 11, 11, 11, 11, 11, -5, 40},
      {11, 11, 11, 11, 11, 7, 7, 8, 8, 9, -10, 40},
      {11, 11, 11, 11, 11, 7, 8, 8, 9, 9, -10, 40},
      {11, 11, 11, 11, 11, 8, 8, 9, 9, 10, -10, 40},
      {11, 11, 11, 11, 11, 8, 9, 9, 10, 10, -10, 40},
      {11, 11, 11, 11, 11, 9, 9, 10, 10, 10, -10, 40},
      {-5, -5, -5, -5, -5, -10, -10, -10, -10, -10, 40, 40},
      {40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40},
  };
  // Three different areas, so the check can tell which one the blast ended up with.
  const Rect firstArea{0, 0, 100, 100}, secondArea{90, 90, 110, 110}, overlap{90, 90, 100, 100};
  for (int32_t row = 0; row < 12; row++) {
    for (int32_t column = 0; column < 12; column++) {
      Aura first{1, 0, 0, elements[row], firstArea};
      Aura second{1, 0, 0, elements[column], secondArea};
      // The caller puts the intersection in first; setBlastKind sets the kind and replaces the
      // area just in the pairs with a negative entry.
      Blast blast{1, 0.0f, overlap};
      setBlastKind(&blast, first, second);
      const int32_t expected = table[row][column];
      // The sign is a mark for the test alone; the kind itself is expected positive, so -5 stands
      // for kind 5 over the whole area.
      const bool whole = expected < 0;
      EXPECT_EQ(blast.kind, static_cast<float>(whole ? -expected : expected))
          << int(elements[row]) << " with " << int(elements[column]);
      // The whole area is that of the aura whose element is not 20.
      const Rect area = !whole ? overlap : (elements[row] == 20 ? secondArea : firstArea);
      EXPECT_TRUE(sameRect(blast.area, area))
          << int(elements[row]) << " with " << int(elements[column]);
    }
  }
}

// Most rows are plain sums, such as 5 + 30 = 35 and -3 + 2 = -1. Two are not: -10 with 20 gives 5,
// as a basic element would, and 0 with 6 gives 11, like a basic with a strong one. Codes below 1
// can thus still fall under the rules for basic elements.
TEST(SetBlastKind, CodesOutsideTheSpellsFallBackToTheSum) {
  struct Case {
    int8_t a, b;
    float expected;
  } cases[] = {{0, 1, 1},   {0, 0, 0},    {-3, 2, -1}, {-10, 20, 5},
               {5, 30, 35}, {20, 30, 50}, {11, 3, 14}, {0, 6, 11}};
  for (const Case& c : cases) {
    Blast blast{1, 0.0f, Rect{}};
    setBlastKind(&blast, Aura{1, 0, 0, c.a, Rect{}}, Aura{1, 0, 0, c.b, Rect{}});
    EXPECT_EQ(blast.kind, c.expected) << int(c.a) << " with " << int(c.b);
  }
}

// Each placement test that a pair passes adds its own blast, so coinciding edges give several over
// the same area: two for equal top and bottom edges, six for identical areas. A shared edge still
// makes one blast of zero width, while areas that cross like a plus sign pass no test and make
// none.
TEST_F(MeetingTest, CoincidingEdgesPassSeveralTestsAndStrictTestsMissTouches) {
  struct Case {
    const char* name;
    Rect first, second;
    int32_t expectedCount;
    Rect expectedArea;
  } cases[] = {
      {"shared edge only: zero width", {0, 0, 30, 20}, {30, 5, 60, 25}, 1, {30, 5, 30, 20}},
      {"equal top and bottom edges", {0, 0, 40, 20}, {30, 0, 60, 20}, 2, {30, 0, 40, 20}},
      {"identical areas", {10, 10, 50, 50}, {10, 10, 50, 50}, 6, {10, 10, 50, 50}},
      {"first holds second", {0, 0, 100, 100}, {20, 30, 40, 50}, 1, {20, 30, 40, 50}},
      {"second holds first", {20, 30, 40, 50}, {0, 0, 100, 100}, 1, {20, 30, 40, 50}},
      {"crossing like a plus sign", {0, 10, 60, 20}, {20, 0, 40, 30}, 0, {}},
      {"touching the middle of a side", {23, 9, 57, 43}, {28, 43, 48, 63}, 0, {}},
      {"one pixel apart", {0, 0, 30, 20}, {31, 0, 60, 20}, 0, {}},
  };
  for (const Case& c : cases) {
    resetWorld();
    // Elements 3 and 4 give kind 4 in either order, so the rows differ in geometry alone.
    charge(0, 3, c.first);
    charge(1, 4, c.second);
    combineAuras();
    std::vector<Blast> made = activeBlasts();
    // Fatal, so a wrong count is reported once and not followed by checks on the wrong blasts.
    ASSERT_EQ(static_cast<int32_t>(made.size()), c.expectedCount) << c.name;
    for (const Blast& blast : made) {
      EXPECT_TRUE(sameRect(blast.area, c.expectedArea)) << c.name;
      EXPECT_EQ(blast.kind, 4.0f) << c.name;
    }
  }
}

TEST_F(MeetingTest, EveryCornerAndSideOverlapMakesOneBlastOverTheIntersection) {
  // A small area over each corner and into each side of a large one, in both orders.
  const Rect large{100, 100, 200, 200};
  const Rect probes[8] = {{80, 80, 120, 120},   {180, 80, 220, 120}, {80, 180, 120, 220},
                          {180, 180, 220, 220}, {80, 130, 120, 170}, {180, 130, 220, 170},
                          {130, 80, 170, 120},  {130, 180, 170, 220}};
  for (const Rect& probe : probes) {
    // The intersection, worked out independently: the probe 80..120 against 100..200 leaves
    // 100..120 on that axis.
    const Rect overlap{std::max(probe.left, large.left), std::max(probe.top, large.top),
                       std::min(probe.right, large.right), std::min(probe.bottom, large.bottom)};
    // Swapping the two shows that the result does not depend on which aura has the lower index.
    for (bool probeFirst : {true, false}) {
      resetWorld();
      charge(0, 1, probeFirst ? probe : large);
      charge(1, 2, probeFirst ? large : probe);
      combineAuras();
      std::vector<Blast> made = activeBlasts();
      // Exactly one: with no edges in common, a pair must not pass two tests.
      ASSERT_EQ(made.size(), 1u) << probe.left << "," << probe.top << " first " << probeFirst;
      EXPECT_TRUE(sameRect(made[0].area, overlap)) << probe.left << "," << probe.top;
      EXPECT_EQ(made[0].kind, 2.0f);
    }
  }
}

// Runs the whole-area rule through combineAuras. The auras share just 95..100 on each axis, yet
// the blast covers the basic aura's full 0..100, and element 3 is raised to kind 5.
TEST_F(MeetingTest, ABasicAuraMeetingElementTwentyGivesItsWholeArea) {
  charge(0, 20, Rect{95, 95, 105, 105});
  charge(1, 3, Rect{0, 0, 100, 100});
  combineAuras();
  std::vector<Blast> made = activeBlasts();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].kind, 5.0f);
  EXPECT_TRUE(sameRect(made[0].area, Rect{0, 0, 100, 100}));
}

TEST_F(MeetingTest, AtMostFiftyBlastsInLowIndexOrder) {
  // Ten identical areas: each pair passes six tests. The pairs of aura 0 with auras 1..8 fill 48
  // records with kind 2, and its pair with aura 9 (a strong element) gets only the last two.
  for (int32_t i = 0; i < 10; i++) charge(i, i == 9 ? 6 : 1, Rect{0, 0, 20, 20});
  combineAuras();
  // Kinds tell the pairs apart: 1 with 1 gives 2 and 1 with 6 gives 11. Records 48 and 49 being 11
  // shows that all pairs of aura 0 come before those of aura 1, and that a pair can be cut off
  // partway through its six.
  for (int32_t b = 0; b < maxBlasts; b++) {
    EXPECT_EQ(blasts[b].active, 1) << b;
    EXPECT_EQ(blasts[b].kind, b < 48 ? 2.0f : 11.0f) << b;
  }
}

TEST_F(MeetingTest, OnlyActiveAurasOfTheTableTakePart) {
  struct Case {
    const char* name;
    int32_t secondIndex;
    int8_t gapState;  // state of unit 1 when the second aura is further on
    int32_t secondActive;
    int32_t expectedCount;
  } cases[] = {
      {"neighbours meet", 1, unitNormal, 1, 1},
      {"an empty unit record ends the table", 2, unitEmpty, 1, 0},
      {"a dead unit between them does not", 2, unitDead, 1, 1},
      {"an inactive aura takes no part", 1, unitNormal, 0, 0},
      {"active must be exactly 1", 1, unitNormal, 2, 0},
  };
  for (const Case& c : cases) {
    resetWorld();
    charge(0, 3, Rect{0, 0, 40, 40});
    // Set before charge, which puts a charged state over it when the second aura belongs to unit
    // 1. With index 2 the gap state stays.
    units[1].state = c.gapState;
    charge(c.secondIndex, 4, Rect{20, 20, 60, 60});
    // Replaces the 1 that charge has just written, so the inactive rows differ in this field
    // alone.
    auras[c.secondIndex].active = c.secondActive;
    combineAuras();
    EXPECT_EQ(static_cast<int32_t>(activeBlasts().size()), c.expectedCount) << c.name;
  }
}

TEST_F(MeetingTest, EachRebuildStartsFromAClearTable) {
  // A leftover at index 10, beyond the single blast this pair makes, so overwriting from the front
  // would not remove it.
  blasts[10] = Blast{1, 5.0f, Rect{0, 0, 1, 1}};
  charge(0, 3, Rect{0, 0, 40, 40});
  charge(1, 4, Rect{20, 20, 60, 60});
  combineAuras();
  // The pair overlaps at one corner, from 20 to 40, and gives one blast; a second would be the
  // leftover.
  EXPECT_EQ(activeBlasts().size(), 1u);
  EXPECT_EQ(blasts[10].active, 0);
}

}  // namespace
