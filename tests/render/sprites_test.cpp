// The tile window, unit sprites and markers, charge marks, and aura and blast pictures.
#include "render/sprites.h"

#include <cmath>
#include <set>
#include <string>

#include "golden_frames.h"
#include "render/map.h"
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
  // Stepping 3 a column and 7 a row gives neighbouring cells different codes, so a window shifted
  // by a whole tile changes the picture. Cell 1 of row 0 holds 3, for instance, and the cell below
  // it holds 10.
  for (int32_t r = 0; r < mapRows; r++)
    for (int32_t c = 0; c < mapColumns; c++)
      tileMap.cells[r * mapColumns + c] = (r * 7 + c * 3) % 71;
  // Tiles are 30 pixels square, so 45 cuts a tile in half across, while 17 and 29 cut both ways,
  // with 29 leaving a single pixel row of the topmost tiles.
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
  }
  // At scroll 45 the first tile on screen is column 1, entered 15 pixels in.
  scrollX = 45;
  scrollY = 0;
  drawMap();
  const int32_t code = tileMap.cells[1];
  // The sheet holds 18 tiles a row. Cell 1 has code 3, so its picture starts at sheet x 90, y 0,
  // and the screen's first pixel must be sheet pixel (105, 0).
  EXPECT_EQ(backBuffer->pixels[0], patternIndex(code % 18 * 30 + 15, code / 18 * 30));
}

TEST_F(RenderTest, MapLeavesOutCodesWithoutATilePicture) {
  // The codes sit on both sides of the valid range: -5, 90 and INT32_MAX have no picture, while 89
  // is the last that has one, at column 17, row 4 of the sheet.
  tileMap.cells[0] = -5;
  tileMap.cells[1] = 90;
  tileMap.cells[2] = INT32_MAX;
  tileMap.cells[3] = 89;
  drawMap();
  for (int32_t x = 0; x < 90; x++) EXPECT_EQ(backBuffer->pixels[x], background) << "x " << x;
  // The expected pixel is sheet (510, 120), where the pattern gives the key index 254 because 510
  // * 3 + 120 is a multiple of 11. It must arrive all the same, since tiles are copied opaque.
  EXPECT_EQ(backBuffer->pixels[90], patternIndex(17 * 30, 4 * 30));
}

// Chooses which of the three unit drawing functions a case below calls.
enum class Sprite { unit, dead, hover };

TEST_F(RenderTest, UnitSpritesByKindStateAndHealth) {
  // Health is compared around half of hpMax: 251 and 250 of 500 lie on either side of the change.
  // The truncation case gives 5.5 - 10 - 10 = -14.5 across, which must become -14; rounding down
  // would give -15. The leader at x 25 starts at -15, so a quarter of its 60 pixels is cut off.
  struct Case {
    const char* name;
    Sprite sprite;
    int8_t kind, state;
    int32_t hp, hpMax, animFrame;
    double x, y;
    bool drawn;
  } cases[] = {
      {"healthy at hp 251", Sprite::unit, 1, 3, 251, 500, 0, 100.7, 200.2, true},
      {"hurt at hp 250", Sprite::unit, 1, 3, 250, 500, 0, 100.7, 200.2, true},
      {"charged healer", Sprite::unit, 4, 10, 100, 100, 0, 50, 50, true},
      {"taken, though healthy", Sprite::unit, 3, 5, 300, 300, 0, 50, 50, true},
      {"position truncated toward zero", Sprite::unit, 2, 4, 5, 11, 0, 5.5, 35.5, true},
      {"leader frame 2", Sprite::unit, 0, 3, 1000, 1000, 2, 300, 300, true},
      {"leader hurt", Sprite::unit, 0, 20, 500, 1000, 0, 300, 300, true},
      {"leader taken", Sprite::unit, 0, 5, 1000, 1000, 3, 300, 300, true},
      {"leader cut at the left edge", Sprite::unit, 0, 3, 1000, 1000, 1, 25, 300, true},
      {"kind 5 is not drawn", Sprite::unit, 5, 3, 0, 0, 0, 100, 100, false},
      {"kind -1 is not drawn", Sprite::unit, -1, 3, 0, 0, 0, 100, 100, false},
      {"dead leader", Sprite::dead, 0, 2, 0, 1000, 0, 300, 300, true},
      {"dead kind 2", Sprite::dead, 2, 2, 0, 2000, 0, 50, 50, true},
      {"dead kind 6", Sprite::dead, 6, 2, 0, 0, 0, 50, 50, false},
      {"leader hover", Sprite::hover, 0, 3, 1000, 1000, 0, 300, 300, true},
      {"kind 4 hover", Sprite::hover, 4, 3, 100, 100, 0, 50, 50, true},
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
    // The sprite's corner is the position plus the box's left and top, less the scroll. Kinds
    // outside 0 to 4 keep the zeroed box, and their cases expect an untouched screen.
    if (c.kind == 0) unit.box = Rect{-30, -30, 30, 30};
    if (c.kind >= 1 && c.kind <= 4) unit.box = Rect{-10, -10, 10, 10};
    if (c.sprite == Sprite::unit) drawUnit(&unit);
    if (c.sprite == Sprite::dead) drawDeadUnit(&unit);
    if (c.sprite == Sprite::hover) drawHoverMarker(&unit);
    // The drawn flag is checked apart from the golden line, so it still holds when the lines are
    // being written anew.
    EXPECT_EQ(expectGoldenFrame(std::string("UnitSprites/") + c.name).changed > 0, c.drawn);
  }
}

TEST_F(RenderTest, TheLeaderShowsTheFrameItsCycleHolds) {
  Actor leader{};
  leader.kind = 0;
  leader.state = 3;
  leader.hp = leader.hpMax = 1000;
  leader.x = leader.y = 100;
  leader.box = Rect{-30, -30, 30, 30};
  // The leader's 60 x 60 square of the screen (it stands at 70, 70), as a digest.
  auto picture = [this, &leader] {
    clearScreen();
    drawUnit(&leader);
    // XOR followed by multiplication makes the digest depend on the order of the pixels as well as
    // their values. The type is unsigned, so the product wraps with defined behaviour.
    uint64_t digest = 14695981039346656037ull;
    for (int32_t y = 70; y < 130; y++)
      for (int32_t x = 70; x < 130; x++)
        digest = (digest ^ backBuffer->pixels[y * backBuffer->pitch + x]) * 1099511628211ull;
    return digest;
  };
  uint64_t frameDigests[4];
  for (int32_t frame = 0; frame < 4; frame++) {
    leader.animFrame = frame;
    leader.animTick = 50;
    frameDigests[frame] = picture();
    // Drawing moves nothing on: the play frame keeps the cycle.
    EXPECT_EQ(leader.animFrame, frame);
    EXPECT_EQ(leader.animTick, 50);
  }
  // Four distinct digests are needed first: if two pictures were alike, matching frame 0 below
  // would not prove that the first one was chosen.
  ASSERT_EQ(std::set<uint64_t>(frameDigests, frameDigests + 4).size(), 4u) << "two frames alike";
  // A counter out of range shows the first picture.
  for (int32_t frame : {-1, 4, 1000}) {
    leader.animFrame = frame;
    EXPECT_EQ(picture(), frameDigests[0]) << frame;
  }
}

TEST_F(RenderTest, HealerReachStartsOnEvenScreenCoordinates) {
  struct Case {
    double x, y;
    int32_t scrollX, scrollY;
  } cases[] = {
      {100.5, 50, 0, 0},  // 70.5 truncates to 70
      {101.5, 51, 0, 0},  // 71 and 21 are raised
      {100, 50, 1, 3},    // the scroll is part of the truncated value
      {26.5, 30, 0, 0},   // -3.5 truncates to -3, odd, raised to -2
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
    // The reach's corner lies 30 pixels left of and above the healer. In the scrolled case that
    // gives 100 - 30 - 1 = 69 and 50 - 30 - 3 = 17, raised to 70 and 18. Raising before
    // subtracting the scroll would leave the odd 69 and 17.
    healer.reach = Rect{-30, -30, 30, 30};
    drawHealerReach(&healer);
    expectGoldenFrame((testing::Message() << "HealerReach/x " << c.x << " y " << c.y << " scroll "
                                          << c.scrollX << " " << c.scrollY)
                          .GetString());
  }
}

TEST_F(RenderTest, ChargeMarksOfEachSpell) {
  struct Case {
    int8_t state;
    double x, y;
    Rect reach;
    int32_t scrollX, scrollY;
    bool drawn;
  } cases[] = {
      {10, 100, 100, {-5, -5, 5, 5}, 0, 0, true},         // four corner marks
      {20, 100.5, 60.9, {-12, -12, 12, 12}, 0, 0, true},  // four corners and a centre mark
      {30, 50.5, 50.5, {-20, -20, 20, 20}, 3, 7, true},
      {40, 50, 50, {-20, -20, 20, 20}, 0, 0, true},
      {3, 50, 50, {-20, -20, 20, 20}, 0, 0, false},  // not charged
      {5, 50, 50, {-20, -20, 20, 20}, 0, 0, false},
  };
  for (const Case& c : cases) {
    // An int8_t streams as a character, so the state is widened to print as a number.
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
    EXPECT_EQ(expectGoldenFrame("ChargeMarks/state " + std::to_string(c.state)).changed > 0,
              c.drawn);
  }
}

TEST_F(RenderTest, EveryCodeTakesItsOwnSpellBand) {
  const int32_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 40};
  std::set<uint64_t> pictures;
  for (int32_t code : codes) {
    SCOPED_TRACE(testing::Message() << "code " << code);
    clearScreen();
    // Every code gets the same area with even left and top, so code 40, which skips the raise to
    // even coordinates, lands in the same place as the others. Only the band can then make the
    // digests differ.
    Blast blast{1, static_cast<float>(code), {100, 100, 140, 130}};
    drawBlast(&blast);
    const rendertest::FrameDigest drawn =
        expectGoldenFrame("SpellBands/code " + std::to_string(code));
    EXPECT_GT(drawn.changed, 0);
    EXPECT_TRUE(pictures.insert(drawn.digest).second) << "the same picture as an earlier code";
  }
}

TEST_F(RenderTest, AurasAndBlastsShowTheBandCornerOnEvenCoordinatesExceptCode40) {
  // An odd left or top goes up by one before the scroll is taken off: 13 and 21 with scroll 4 and
  // 6 land at 10 and 16. For -7 the result is -6; in C++ -7 % 2 is -1, so a test for a remainder
  // of 1 would miss it. NaN and 3e9 do not fit an int32_t, and converting them is undefined, so
  // the range has to be settled while the kind is still a float.
  struct Case {
    const char* name;
    bool blast;
    float code;
    Rect area;
    int32_t scrollX, scrollY;
    bool drawn;
  } cases[] = {
      {"odd left is raised", false, 3, {13, 20, 33, 40}, 0, 0, true},
      {"scroll after the raise", false, 5, {13, 21, 33, 41}, 4, 6, true},
      {"aura of element 40 stays put", false, 40, {13, 21, 33, 41}, 0, 0, true},
      {"blast of kind 40 at odd x", true, 40, {101, 51, 111, 61}, 0, 0, true},
      {"negative odd counts as odd", true, 11, {-7, 5, 3, 15}, 0, 0, true},
      {"kind truncated", true, 1.9f, {100, 100, 110, 110}, 0, 0, true},
      {"kind 0 has no band", true, 0, {100, 100, 110, 110}, 0, 0, false},
      {"kind 12 has no band", true, 12, {100, 100, 110, 110}, 0, 0, false},
      {"kind 20 has no band", true, 20, {100, 100, 110, 110}, 0, 0, false},
      {"negative kind", true, -3, {100, 100, 110, 110}, 0, 0, false},
      {"kind not a number", true, std::nanf(""), {100, 100, 110, 110}, 0, 0, false},
      {"kind far out of range", true, 3e9f, {100, 100, 110, 110}, 0, 0, false},
      {"element 0 has no band", false, 0, {100, 100, 110, 110}, 0, 0, false},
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
      // An aura's element is an int8_t, unlike a blast's float kind, so fractions, NaN and huge
      // values appear only in blast rows.
      Aura aura{1, 0, 0, static_cast<int8_t>(c.code), c.area};
      drawAura(&aura);
    }
    EXPECT_EQ(expectGoldenFrame(std::string("AurasAndBlasts/") + c.name).changed > 0, c.drawn);
  }
}

TEST_F(RenderTest, ExtremeRecordsDrawNothingAndStayInsideTheSheets) {
  Actor unit{};
  unit.kind = 0;
  unit.state = 3;
  // Neither coordinate fits an int32_t, and the width of the reach below overflows one too, so
  // converting or subtracting these values unchecked would be undefined.
  unit.x = 1e300;
  unit.y = -1e300;
  unit.animFrame = 1000;
  unit.animTick = INT32_MAX;
  unit.reach = Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  drawUnit(&unit);
  drawHealerReach(&unit);
  // State 3 has no charge marks, so the unit needs a charged state for the extreme reach to
  // matter.
  unit.state = 20;
  drawChargeMarks(unit);
  unit.x = std::nan("");
  drawDeadUnit(&unit);
  // Element 3 here and kind 40 below both have a band, which leaves the area as the only reason to
  // draw nothing.
  Aura aura{1, 0, 0, 3, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}};
  drawAura(&aura);
  Blast blast{1, 40, {INT32_MAX - 1, 0, INT32_MIN, 10}};
  drawBlast(&blast);
  // The screen is not cleared between the calls, so this one count covers them all.
  EXPECT_EQ(rendertest::digestBackBuffer().changed, 0);
}

}  // namespace
