// The play clock's figures, the unit counts, the spell stocks and the empty panel of the message
// screens.
#include "render/panel.h"

#include <cstring>
#include <utility>

#include "platform/clock.h"
#include "render_fixture.h"

namespace {

using rendertest::RenderTest;

Rect clockDigit(int32_t d) {
  return Rect{20 * d, 456, 20 * d + 20, 486};
}
Rect panelDigit(int32_t d) {
  return Rect{12 * d, 569, 12 * d + 12, 589};
}
constexpr Rect clockPlate{0, 487, 100, 527};
constexpr Rect listPlate{540, 317, 640, 588};
constexpr Rect slash{126, 569, 135, 589};
constexpr Rect spellPlate{0, 528, 100, 568};
constexpr int32_t blockTops[4] = {315, 357, 399, 440};

class PanelTest : public RenderTest {
 protected:
  // The clock showing the digits m1 m2 : s1 s2.
  void paintClock(int32_t m1, int32_t m2, int32_t s1, int32_t s2) {
    paintOpaque(clockPlate, 540, 0);
    paintKeyed(clockDigit(m1), 545, 5);
    paintKeyed(clockDigit(m2), 565, 5);
    paintKeyed(Rect{200, 456, 215, 486}, 585, 5);
    paintKeyed(clockDigit(s1), 595, 5);
    paintKeyed(clockDigit(s2), 615, 5);
  }

  // Two two-digit figures with the slash between them (left digits at x and x + 12).
  void paintPair(int32_t left, int32_t right, int32_t x, int32_t y, int32_t slashX,
                 int32_t rightX) {
    paintKeyed(panelDigit(left / 10), x, y);
    paintKeyed(panelDigit(left % 10), x + 12, y);
    paintKeyed(slash, slashX, y);
    paintKeyed(panelDigit(right / 10), rightX, y);
    paintKeyed(panelDigit(right % 10), rightX + 12, y);
  }
};

TEST_F(PanelTest, ClockReadsMinutesAndSecondsClampedToTwoDigits) {
  struct Case {
    int32_t seconds;
    int32_t digits[4];
  } cases[] = {
      {0, {0, 0, 0, 0}},    {59, {0, 0, 5, 9}},   {60, {0, 1, 0, 0}},  {600, {1, 0, 0, 0}},
      {5999, {9, 9, 5, 9}}, {6000, {9, 9, 0, 0}}, {-61, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s");
    clearScreen();
    playSeconds = c.seconds;
    drawPlayClock();
    EXPECT_EQ(playSeconds, c.seconds);
    paintClock(c.digits[0], c.digits[1], c.digits[2], c.digits[3]);
    EXPECT_EQ(screenMismatches(), 0);
  }
}

TEST_F(PanelTest, UnitListCountsInPlayAndTotalByKind) {
  using Unit = std::pair<int8_t, int8_t>;  // kind, state
  const std::vector<Unit> twelve = {{0, 3}, {1, 3},  {1, 2},  {1, 10}, {1, 3}, {2, 20},
                                    {2, 1}, {2, 30}, {3, 40}, {3, 1},  {3, 4}, {3, 3}};
  std::vector<Unit> withTaken = twelve;
  withTaken[11].second = 5;
  std::vector<Unit> full(49, Unit{4, 3});
  full.push_back({9, 3});  // a kind outside 1..4 counts in the totals only
  struct Case {
    const char* name;
    std::vector<Unit> units;
    int32_t inPlay, total;
    int32_t kindInPlay[4], kindTotal[4];
  } cases[] = {
      {"three lost or dead", twelve, 9, 12, {3, 2, 3, 0}, {4, 3, 4, 0}},
      {"a taken unit stays in the total", withTaken, 8, 12, {3, 2, 2, 0}, {4, 3, 4, 0}},
      {"a full table", full, 50, 50, {0, 0, 0, 49}, {0, 0, 0, 49}},
      {"no units", {}, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearScreen();
    resetWorld(worldStage);
    for (size_t i = 0; i < c.units.size(); i++) {
      units[i].kind = c.units[i].first;
      units[i].state = c.units[i].second;
    }
    drawUnitList();
    paintKeyed(listPlate, 540, 42);
    paintPair(c.inPlay, c.total, 565, 55, 589, 598);
    for (int32_t k = 0; k < 4; k++) {
      const int32_t y = 85 + 30 * k;
      paintKeyed(Rect{21 * k, 0, 21 * k + 20, 20}, 550, y);
      paintPair(c.kindInPlay[k], c.kindTotal[k], 575, y, 599, 608);
    }
    EXPECT_EQ(screenMismatches(), 0);
  }
}

TEST_F(PanelTest, SpellListShowsStocksAndHighlightsTheSelectedSpell) {
  const Rect icons[4] = {
      {130, 12, 140, 22}, {177, 12, 187, 22}, {188, 12, 198, 22}, {199, 12, 209, 22}};
  struct Case {
    int32_t selected;
    SpellStock stocks[4];  // initial, remaining
  } cases[] = {
      {0, {{3, 3}, {5, 0}, {12, 7}, {1, 1}}},
      {3, {{99, 99}, {0, 0}, {150, 120}, {4, -3}}},  // 100 and more show 99, negatives 00
      {-1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
  };
  auto clamp = [](int32_t n) { return n < 0 ? 0 : n > 99 ? 99 : n; };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.selected);
    clearScreen();
    std::memcpy(spellStocks, c.stocks, sizeof spellStocks);
    drawSpellList(c.selected);
    for (int32_t k = 0; k < 4; k++) {
      const int32_t shift = k == c.selected ? 2 : 0;
      const int32_t top = blockTops[k];
      paintOpaque(shift ? Rect{101, 528, 201, 568} : spellPlate, 540, top);
      paintOpaque(icons[k], 550 + shift, top + 15 + shift);
      paintPair(clamp(c.stocks[k].remaining), clamp(c.stocks[k].initial), 565 + shift,
                top + 9 + shift, 594 + shift, 609 + shift);
    }
    EXPECT_EQ(screenMismatches(), 0);
    // The gaps between the plates keep what was there; the last plate reaches the bottom row.
    for (int32_t y : {313, 314, 355, 356, 397, 398, 439})
      EXPECT_EQ(backBuffer->pixels[y * backBuffer->pitch + 600], rendertest::background)
          << "row " << y;
    EXPECT_NE(backBuffer->pixels[479 * backBuffer->pitch + 601], rendertest::background);
  }
}

TEST_F(PanelTest, EmptyPanelHasThePlatesOnly) {
  drawEmptyPanel();
  paintOpaque(clockPlate, 540, 0);
  paintKeyed(listPlate, 540, 42);
  for (int32_t top : blockTops) paintOpaque(spellPlate, 540, top);
  EXPECT_EQ(screenMismatches(), 0);
}

}  // namespace
