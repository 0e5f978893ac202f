// The tile window, unit sprites and markers, charge marks, and aura and blast pictures.
#include "render/sprites.h"

#include <cmath>
#include <optional>
#include <string>

#include "render/map.h"
#include "golden_frames.h"
#include "render_fixture.h"

namespace {

using rendertest::background;
using rendertest::expectGoldenFrame;
using rendertest::patternIndex;
using rendertest::RenderTest;

TEST_F(RenderTest, MapShowsTheTileUnderEveryFieldPixelAndFillerBeyondTheMap) {
  // Codes 0..70 inside the map, so 71 appears only where the window leaves it. The sheet's key
  // must not matter: tiles are copied opaque.
  setColorKey(surfaceSlotA, 254, 254);
  for (int32_t r = 0; r < mapRows; r++)
    for (int32_t c = 0; c < mapColumns; c++)
      tileMap.cells[r * mapColumns + c] = (r * 7 + c * 3) % 71;
  struct Case {
    int32_t scrollX, scrollY;
  } cases[] = {{0, 0}, {45, 0}, {17, 29}, {1830, 2220}, {2100, 2500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scroll " << c.scrollX << ", " << c.scrollY);
    scrollX = c.scrollX;
    scrollY = c.scrollY;
    clearScreen();
    drawMap();
    expectGoldenFrame("Map/scroll " + std::to_string(c.scrollX) + " " + std::to_string(c.scrollY));
    int32_t mismatches = 0;
    for (int32_t y = 0; y < screenHeight; y++) {
      for (int32_t x = 0; x < 540; x++) {
        const int32_t wx = x + scrollX, wy = y + scrollY;
        const int32_t row = wy / tileSize, column = wx / tileSize;
        const int32_t code =
            row < mapRows && column < mapColumns ? tileMap.cells[row * mapColumns + column] : 71;
        const uint8_t want = patternIndex(code % 18 * 30 + wx % 30, code / 18 * 30 + wy % 30);
        if (backBuffer->pixels[y * backBuffer->pitch + x] != want) mismatches++;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
  // At scroll 45 the first tile on screen is column 1, entered 15 pixels in.
  scrollX = 45;
  scrollY = 0;
  drawMap();
  const int32_t code = tileMap.cells[1];
  EXPECT_EQ(backBuffer->pixels[0], patternIndex(code % 18 * 30 + 15, code / 18 * 30));
}

TEST_F(RenderTest, MapLeavesOutCodesWithoutATilePicture) {
  tileMap.cells[0] = -5;
  tileMap.cells[1] = 90;
  tileMap.cells[2] = INT32_MAX;
  tileMap.cells[3] = 89;
  drawMap();
  for (int32_t x = 0; x < 90; x++) EXPECT_EQ(backBuffer->pixels[x], background) << "x " << x;
  EXPECT_EQ(backBuffer->pixels[90], patternIndex(17 * 30, 4 * 30));
}

enum class Sprite { unit, dead, hover };

TEST_F(RenderTest, UnitSpritesByKindStateAndHealth) {
  struct Case {
    const char* name;
    Sprite sprite;
    int8_t kind, state;
    int32_t hp, hpMax, animFrame;
    double x, y;
    std::optional<Rect> picture;
    int32_t atX, atY;  // screen position of the picture's top-left corner
  } cases[] = {
      {"healthy at hp 251", Sprite::unit, 1, 3, 251, 500, 0, 100.7, 200.2, Rect{0, 0, 20, 20}, 80,
       170},
      {"hurt at hp 250", Sprite::unit, 1, 3, 250, 500, 0, 100.7, 200.2, Rect{0, 21, 20, 41}, 80,
       170},
      {"charged healer", Sprite::unit, 4, 10, 100, 100, 0, 50, 50, Rect{63, 0, 83, 20}, 30, 20},
      {"taken, though healthy", Sprite::unit, 3, 5, 300, 300, 0, 50, 50, Rect{42, 63, 62, 83}, 30,
       20},
      {"position truncated toward zero", Sprite::unit, 2, 4, 5, 11, 0, 5.5, 35.5,
       Rect{21, 21, 41, 41}, -14, 5},
      {"leader frame 2", Sprite::unit, 0, 3, 1000, 1000, 2, 300, 300, Rect{120, 84, 180, 144}, 260,
       250},
      {"leader hurt", Sprite::unit, 0, 20, 500, 1000, 0, 300, 300, Rect{0, 145, 60, 205}, 260, 250},
      {"leader taken", Sprite::unit, 0, 5, 1000, 1000, 3, 300, 300, Rect{241, 84, 301, 144}, 260,
       250},
      {"leader cut at the left edge", Sprite::unit, 0, 3, 1000, 1000, 1, 25, 300,
       Rect{60, 84, 120, 144}, -15, 250},
      {"kind 5 is not drawn", Sprite::unit, 5, 3, 0, 0, 0, 100, 100, std::nullopt, 0, 0},
      {"kind -1 is not drawn", Sprite::unit, -1, 3, 0, 0, 0, 100, 100, std::nullopt, 0, 0},
      {"dead leader", Sprite::dead, 0, 2, 0, 1000, 0, 300, 300, Rect{0, 206, 60, 266}, 260, 250},
      {"dead kind 2", Sprite::dead, 2, 2, 0, 2000, 0, 50, 50, Rect{21, 42, 41, 62}, 30, 20},
      {"dead kind 6", Sprite::dead, 6, 2, 0, 0, 0, 50, 50, std::nullopt, 0, 0},
      {"leader hover", Sprite::hover, 0, 3, 1000, 1000, 0, 300, 300, Rect{61, 206, 121, 266}, 260,
       250},
      {"kind 4 hover", Sprite::hover, 4, 3, 100, 100, 0, 50, 50, Rect{147, 63, 167, 83}, 30, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearScreen();
    scrollX = 10;
    scrollY = 20;
    Actor unit{};
    unit.kind = c.kind;
    unit.state = c.state;
    unit.hp = c.hp;
    unit.hpMax = c.hpMax;
    unit.animFrame = c.animFrame;
    unit.x = c.x;
    unit.y = c.y;
    if (c.kind == 0) unit.box = Rect{-30, -30, 30, 30};
    if (c.kind >= 1 && c.kind <= 4) unit.box = Rect{-10, -10, 10, 10};
    if (c.sprite == Sprite::unit) drawUnit(&unit);
    if (c.sprite == Sprite::dead) drawDeadUnit(&unit);
    if (c.sprite == Sprite::hover) drawHoverMarker(&unit);
    if (c.picture) paintKeyed(*c.picture, c.atX, c.atY);
    expectGoldenFrame(std::string("UnitSprites/") + c.name);
    EXPECT_EQ(screenMismatches(), 0);
  }
}

TEST_F(RenderTest, LeaderAdvancesItsFrameOnlyWhenDrawnByDrawUnit) {
  Actor leader{};
  leader.kind = 0;
  leader.state = 3;
  leader.hp = leader.hpMax = 1000;
  leader.x = leader.y = 100;
  leader.box = Rect{-30, -30, 30, 30};
  for (int32_t call = 0; call < 890; call++) {
    const int32_t frame = call / 110 % 4;
    ASSERT_EQ(leader.animFrame, frame) << "call " << call;
    ASSERT_EQ(leader.animTick, call % 110) << "call " << call;
    drawUnit(&leader);
    // The picture drawn is the frame the counters held before the call.
    int32_t wrong = 0;
    for (int32_t y = 0; y < 60; y++)
      for (int32_t x = 0; x < 60; x++) {
        const uint8_t want = patternIndex(60 * frame + x, 84 + y);
        if (want != 254 && backBuffer->pixels[(70 + y) * backBuffer->pitch + 70 + x] != want)
          wrong++;
      }
    ASSERT_EQ(wrong, 0) << "call " << call;
    if (call == 300) {
      // Taken or dead pictures leave the counters as they are.
      leader.state = 5;
      drawUnit(&leader);
      leader.state = 2;
      drawDeadUnit(&leader);
      drawHoverMarker(&leader);
      leader.state = 3;
    }
  }
  EXPECT_EQ(leader.animFrame, 0);
  EXPECT_EQ(leader.animTick, 890 % 110);
}

TEST_F(RenderTest, HealerReachStartsOnEvenScreenCoordinates) {
  struct Case {
    double x, y;
    int32_t scrollX, scrollY;
    int32_t atX, atY;
  } cases[] = {
      {100.5, 50, 0, 0, 70, 20},  // 70.5 truncates to 70
      {101.5, 51, 0, 0, 72, 22},  // 71 and 21 are raised
      {100, 50, 1, 3, 70, 18},    // the scroll is part of the truncated value
      {26.5, 30, 0, 0, -2, 0},    // -3.5 truncates to -3, odd, raised to -2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
    clearScreen();
    scrollX = c.scrollX;
    scrollY = c.scrollY;
    Actor healer{};
    healer.kind = 4;
    healer.state = 3;
    healer.x = c.x;
    healer.y = c.y;
    healer.reach = Rect{-30, -30, 30, 30};
    drawHealerReach(&healer);
    paintKeyed(Rect{490, 60, 550, 120}, c.atX, c.atY);
    expectGoldenFrame((testing::Message() << "HealerReach/x " << c.x << " y " << c.y << " scroll "
                                          << c.scrollX << " " << c.scrollY)
                          .GetString());
    EXPECT_EQ(screenMismatches(), 0);
  }
}

TEST_F(RenderTest, ChargeMarksOfEachSpell) {
  struct Mark {
    Rect picture;
    int32_t atX, atY;
  };
  struct Case {
    int8_t state;
    double x, y;
    Rect reach;
    int32_t scrollX, scrollY;
    std::vector<Mark> marks;
  } cases[] = {
      // Corners at (-5, -5), (-5, 1), (1, -5), (1, 1) from the centre.
      {10,
       100,
       100,
       {-5, -5, 5, 5},
       0,
       0,
       {{{123, 0, 128, 5}, 95, 95},
        {{123, 0, 128, 5}, 95, 101},
        {{123, 0, 128, 5}, 101, 95},
        {{123, 0, 128, 5}, 101, 101}}},
      {20,
       100.5,
       60.9,
       {-12, -12, 12, 12},
       0,
       0,
       {{{177, 0, 182, 5}, 88, 48},
        {{177, 6, 182, 11}, 88, 68},
        {{183, 0, 188, 5}, 108, 48},
        {{183, 6, 188, 11}, 108, 68},
        {{189, 0, 197, 8}, 96, 56}}},
      {30, 50.5, 50.5, {-20, -20, 20, 20}, 3, 7, {{{198, 0, 208, 10}, 42, 38}}},
      {40, 50, 50, {-20, -20, 20, 20}, 0, 0, {{{209, 0, 219, 10}, 45, 45}}},
      {3, 50, 50, {-20, -20, 20, 20}, 0, 0, {}},
      {5, 50, 50, {-20, -20, 20, 20}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << int{c.state});
    clearScreen();
    scrollX = c.scrollX;
    scrollY = c.scrollY;
    Actor unit{};
    unit.kind = 1;
    unit.state = c.state;
    unit.x = c.x;
    unit.y = c.y;
    unit.reach = c.reach;
    drawChargeMarks(unit);
    for (const Mark& m : c.marks) paintKeyed(m.picture, m.atX, m.atY);
    expectGoldenFrame("ChargeMarks/state " + std::to_string(c.state));
    EXPECT_EQ(screenMismatches(), 0);
  }
}

TEST_F(RenderTest, EveryCodeTakesItsOwnSpellBand) {
  struct Band {
    int32_t code, top;
  } bands[] = {{1, 1600}, {2, 1200}, {3, 800},  {4, 400},   {5, 0},     {6, 3600},
               {7, 3200}, {8, 2800}, {9, 2400}, {10, 2000}, {11, 4000}, {40, 4400}};
  for (const Band& b : bands) {
    SCOPED_TRACE(testing::Message() << "code " << b.code);
    clearScreen();
    Blast blast{1, static_cast<float>(b.code), {100, 100, 140, 130}};
    drawBlast(&blast);
    paint(surfaceSlotC, Rect{0, b.top, 40, b.top + 30}, 100, 100, true);
    expectGoldenFrame("SpellBands/code " + std::to_string(b.code));
    EXPECT_EQ(screenMismatches(), 0);
  }
}

TEST_F(RenderTest, AurasAndBlastsShowTheBandCornerOnEvenCoordinatesExceptCode40) {
  struct Case {
    const char* name;
    bool blast;
    float code;
    Rect area;
    int32_t scrollX, scrollY;
    std::optional<Rect> picture;
    int32_t atX, atY;
  } cases[] = {
      {"odd left is raised", false, 3, {13, 20, 33, 40}, 0, 0, Rect{0, 800, 20, 820}, 14, 20},
      {"scroll after the raise", false, 5, {13, 21, 33, 41}, 4, 6, Rect{0, 0, 20, 20}, 10, 16},
      {"aura of element 40 stays put",
       false,
       40,
       {13, 21, 33, 41},
       0,
       0,
       Rect{0, 4400, 20, 4420},
       13,
       21},
      {"blast of kind 40 at odd x",
       true,
       40,
       {101, 51, 111, 61},
       0,
       0,
       Rect{0, 4400, 10, 4410},
       101,
       51},
      {"negative odd counts as odd",
       true,
       11,
       {-7, 5, 3, 15},
       0,
       0,
       Rect{0, 4000, 10, 4010},
       -6,
       6},
      {"kind truncated", true, 1.9f, {100, 100, 110, 110}, 0, 0, Rect{0, 1600, 10, 1610}, 100, 100},
      {"kind 0 has no band", true, 0, {100, 100, 110, 110}, 0, 0, std::nullopt, 0, 0},
      {"kind 12 has no band", true, 12, {100, 100, 110, 110}, 0, 0, std::nullopt, 0, 0},
      {"kind 20 has no band", true, 20, {100, 100, 110, 110}, 0, 0, std::nullopt, 0, 0},
      {"negative kind", true, -3, {100, 100, 110, 110}, 0, 0, std::nullopt, 0, 0},
      {"kind not a number", true, std::nanf(""), {100, 100, 110, 110}, 0, 0, std::nullopt, 0, 0},
      {"kind far out of range", true, 3e9f, {100, 100, 110, 110}, 0, 0, std::nullopt, 0, 0},
      {"element 0 has no band", false, 0, {100, 100, 110, 110}, 0, 0, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearScreen();
    scrollX = c.scrollX;
    scrollY = c.scrollY;
    if (c.blast) {
      Blast blast{1, c.code, c.area};
      drawBlast(&blast);
    } else {
      Aura aura{1, 0, 0, static_cast<int8_t>(c.code), c.area};
      drawAura(&aura);
    }
    if (c.picture) paint(surfaceSlotC, *c.picture, c.atX, c.atY, true);
    expectGoldenFrame(std::string("AurasAndBlasts/") + c.name);
    EXPECT_EQ(screenMismatches(), 0);
  }
}

TEST_F(RenderTest, ExtremeRecordsDrawNothingAndStayInsideTheSheets) {
  Actor unit{};
  unit.kind = 0;
  unit.state = 3;
  unit.x = 1e300;
  unit.y = -1e300;
  unit.animFrame = 1000;
  unit.animTick = INT32_MAX;
  unit.reach = Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  drawUnit(&unit);
  drawHealerReach(&unit);
  unit.state = 20;
  drawChargeMarks(unit);
  unit.x = std::nan("");
  drawDeadUnit(&unit);
  Aura aura{1, 0, 0, 3, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}};
  drawAura(&aura);
  Blast blast{1, 40, {INT32_MAX - 1, 0, INT32_MIN, 10}};
  drawBlast(&blast);
  EXPECT_EQ(screenMismatches(), 0);
  EXPECT_GE(unit.animFrame, 0);
  EXPECT_LE(unit.animFrame, 3);
}

}  // namespace
