// The play clock's figures, the unit counts, the spell stocks and the empty panel of the message
// screens.
#include "render/panel.h"

#include <cstring>
#include <string>
#include <utility>

#include "golden_frames.h"
#include "render_fixture.h"

namespace {

using rendertest::expectGoldenFrame;
using rendertest::RenderTest;

class PanelTest : public RenderTest {};

TEST_F(PanelTest, ClockReadsMinutesAndSecondsClampedToTwoDigits) {
  struct Case {
    int32_t seconds;
    const char* shows;
  } cases[] = {
      {0, "00:00"},    {59, "00:59"},   {60, "01:00"},  {600, "10:00"},
      {5999, "99:59"}, {6000, "99:00"}, {-61, "00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s, shown as " << c.shows);
    clearScreen();
    playSeconds = c.seconds;
    drawPlayClock();
    EXPECT_EQ(playSeconds, c.seconds);  // drawing counts no second
    expectGoldenFrame("PlayClock/" + std::to_string(c.seconds) + " s");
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
  // The counts each frame shows: in play / in all, then the same for kinds 1 to 4.
  struct Case {
    const char* name;
    std::vector<Unit> units;
  } cases[] = {
      {"three lost or dead", twelve},                  // 9/12; 3/4 2/3 3/4 0/0
      {"a taken unit stays in the total", withTaken},  // 8/12; 3/4 2/3 2/4 0/0
      {"a full table", full},                          // 50/50; 0/0 0/0 0/0 49/49
      {"no units", {}},                                // 0/0 everywhere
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
    expectGoldenFrame(std::string("UnitList/") + c.name);
  }
}

TEST_F(PanelTest, SpellListShowsStocksAndHighlightsTheSelectedSpell) {
  struct Case {
    int32_t selected;
    SpellStock stocks[4];  // initial, remaining
  } cases[] = {
      {0, {{3, 3}, {5, 0}, {12, 7}, {1, 1}}},
      {3, {{99, 99}, {0, 0}, {150, 120}, {4, -3}}},  // 100 and more show 99, negatives 00
      {-1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.selected);
    clearScreen();
    std::memcpy(spellStocks, c.stocks, sizeof spellStocks);
    drawSpellList(c.selected);
    expectGoldenFrame("SpellList/selected " + std::to_string(c.selected));
    // The gaps between the plates keep what was there; the last plate reaches the bottom row.
    for (int32_t y : {313, 314, 355, 356, 397, 398, 439})
      EXPECT_EQ(backBuffer->pixels[y * backBuffer->pitch + 600], rendertest::background)
          << "row " << y;
    EXPECT_NE(backBuffer->pixels[479 * backBuffer->pitch + 601], rendertest::background);
  }
}

TEST_F(PanelTest, EmptyPanelHasThePlatesOnly) {
  drawEmptyPanel();
  expectGoldenFrame("EmptyPanel");
}

}  // namespace
