// The sprites of char.BMP: units, the leader, the cursor, charge marks, objects and their breaking.
#include <algorithm>
#include <cmath>

#include "tools/gen/art.h"

namespace {

// Draws the moving figures of the sheet and their states: units, leader, cursor, charge marks,
// objects and their bursts. drawCharSheet runs the groups one after another on one canvas, adds
// the panel pictures and clears the clip. Each figure is built from back to front out of discs,
// shaded balls and lines, and a rim, where it has one, is put round the finished shape. The hurt
// and taken states reuse the healthy figure with less light, then add cuts, or recolour it and
// thin it out. Animation comes from the frame number alone, mostly as an angle.
constexpr double pi = 3.141592653589793;
const uint8_t rim = 0;  // black rim around every sprite

// Indexed by kind - 1, so a kind must lie between 1 and 4.
const Ramp unitRamps[4] = {rampCrimson, rampAzure, rampGold, rampMint};

// A thick line as a row of discs.
void thickLine(Canvas* canvas, double x0, double y0, double x1, double y1, double r,
               uint8_t index) {
  const int32_t steps = std::max(1, static_cast<int32_t>(std::hypot(x1 - x0, y1 - y0) * 2));
  for (int32_t i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    fillDisc(canvas, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, index);
  }
}

// Keeps only every other pixel of the rectangle, in a chequer: a see-through ghost.
void ghost(Canvas* canvas, SheetRect r) {
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      if ((x + y) % 2 == 0) putPixel(canvas, x, y, transparentIndex);
}

// Recolours the drawn pixels of the rectangle into another ramp, keeping their brightness.
void recolour(Canvas* canvas, SheetRect r, Ramp ramp, int32_t shift) {
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) {
      const uint8_t v = pixelAt(*canvas, x, y);
      // Empty pixels must stay empty, and the rim keeps its black so the figure's outline survives
      // the change of colour.
      if (v == transparentIndex || v == rim) continue;
      // The ramp at 1 to 15 starts one index after the rim, the others at multiples of 16. Index 5
      // is therefore level 4, and index 37 is (37 - 16) % 16 = 5.
      const int32_t level = v >= 1 && v <= 15 ? (v - 1) : (v - 16) % 16;
      putPixel(canvas, x, y, shade(ramp, level + shift));
    }
}

void cornerBrackets(Canvas* canvas, SheetRect r, int32_t length, int32_t width, uint8_t index) {
  for (int32_t i = 0; i < length; ++i)
    for (int32_t w = 0; w < width; ++w) {
      // Each pair of lines draws one corner, an arm along the row and an arm down the column. The
      // far sides count back from right - 1 and bottom - 1, as those bounds lie just outside the
      // picture.
      putPixel(canvas, r.left + i, r.top + w, index);
      putPixel(canvas, r.left + w, r.top + i, index);
      putPixel(canvas, r.right - 1 - i, r.top + w, index);
      putPixel(canvas, r.right - 1 - w, r.top + i, index);
      putPixel(canvas, r.left + i, r.bottom - 1 - w, index);
      putPixel(canvas, r.left + w, r.bottom - 1 - i, index);
      putPixel(canvas, r.right - 1 - i, r.bottom - 1 - w, index);
      putPixel(canvas, r.right - 1 - w, r.bottom - 1 - i, index);
    }
}

void drawSmallUnit(Canvas* canvas, SheetRect r, int32_t kind, double light) {
  const double cx = r.left + 10.0;
  const double cy = r.top + 10.5;
  const Ramp ramp = unitRamps[kind - 1];
  switch (kind) {
    case 1:  // striker: a blade over the shoulder
      // The blade goes in before the body, which then covers its lower end, so it seems to come
      // from behind the shoulder.
      thickLine(canvas, cx + 3, cy + 2, cx + 8, cy - 7, 0.8,
                shade(rampGrey, static_cast<int32_t>(13 * light)));
      shadeBall(canvas, cx, cy + 1, 7.0, ramp, light);
      break;
    case 2:  // guard: broad and shielded
      // Here the order is reversed: the shield follows the body because it is held in front.
      shadeBall(canvas, cx, cy + 1, 8.2, ramp, light);
      fillEllipse(canvas, cx - 5, cy + 3, 2.6, 3.6,
                  shade(rampSteel, static_cast<int32_t>(12 * light)));
      break;
    case 3:  // scout: small and quick, with speed streaks
      // Streaks at rows 7, 10 and 13 on the left side. They keep their level whatever the light
      // is, as does the healer's cross.
      for (int32_t i = 0; i < 3; ++i)
        drawLine(canvas, r.left + 1, static_cast<int32_t>(cy) - 3 + 3 * i, r.left + 4,
                 static_cast<int32_t>(cy) - 3 + 3 * i, shade(rampGold, 9));
      shadeBall(canvas, cx + 1, cy + 1, 6.0, ramp, light);
      break;
    default:  // healer: white robe with a mint cross
      shadeBall(canvas, cx, cy + 1, 7.5, rampGrey, light);
      fillRect(canvas, {r.left + 9, r.top + 11, r.left + 11, r.top + 18}, shade(rampMint, 10));
      fillRect(canvas, {r.left + 7, r.top + 13, r.left + 13, r.top + 15}, shade(rampMint, 10));
      break;
  }
  // The head comes after the body to overlap it, and moves one pixel right for the scout, whose
  // body is shifted by the same amount.
  shadeBall(canvas, cx + (kind == 3 ? 1 : 0), cy - 3.5, 3.6, rampSand, light);
  outlineRect(canvas, r, rim);
}

void drawUnits(Canvas* canvas) {
  // Kinds count from 1 and frames from 0, hence kind - 1 in every picture.
  for (int32_t kind = 1; kind <= 4; ++kind) {
    SheetRect r = beginPicture(canvas, picUnitHealthy, kind - 1);
    drawSmallUnit(canvas, r, kind, 1.0);

    r = beginPicture(canvas, picUnitHurt, kind - 1);
    // The lower light darkens the shaded parts: the guard's shield drops from level 12 to 8, as 12
    // * 0.7 = 8.4 is cut to a whole number. The two cuts are drawn after the figure's rim, so they
    // lie over it.
    drawSmallUnit(canvas, r, kind, 0.7);
    drawLine(canvas, r.left + 5, r.top + 9, r.left + 11, r.top + 17, shade(rampCrimson, 4));
    drawLine(canvas, r.left + 13, r.top + 8, r.left + 9, r.top + 14, shade(rampCrimson, 4));

    r = beginPicture(canvas, picUnitDead, kind - 1);
    // A dead unit looks the same for every kind; kind just picks the frame here.
    fillEllipse(canvas, r.left + 10.0, r.top + 12.0, 8.5, 5.0, shade(rampGrey, 6));
    fillEllipse(canvas, r.left + 10.0, r.top + 11.0, 6.5, 3.5, shade(rampGrey, 8));
    drawLine(canvas, r.left + 7, r.top + 9, r.left + 13, r.top + 14, shade(rampGrey, 2));
    drawLine(canvas, r.left + 13, r.top + 9, r.left + 7, r.top + 14, shade(rampGrey, 2));
    outlineRect(canvas, r, rim);

    r = beginPicture(canvas, picUnitTaken, kind - 1);
    // The figure is drawn whole with its rim, then moved to the void ramp two levels brighter, and
    // finally loses every other pixel, rim included.
    drawSmallUnit(canvas, r, kind, 0.9);
    recolour(canvas, r, rampVoid, 2);
    ghost(canvas, r);

    r = beginPicture(canvas, picUnitHover, kind - 1);
    // Nothing but the brackets is drawn, so the middle of the picture stays free for the unit it
    // frames.
    cornerBrackets(canvas, r, 6, 2, shade(rampGold, 15));
  }
}

void drawLeaderFigure(Canvas* canvas, SheetRect r, int32_t frame, double light) {
  const double cx = r.left + 30.0;
  const double cy = r.top + 31.0;
  // The turning rune ring around the leader.
  for (int32_t k = 0; k < 12; ++k) {
    // The twelve dots stand 30 degrees apart and move on by three quarters of that per frame. Four
    // frames add up to three whole gaps, so the dots fall into place when the animation starts
    // again.
    const double a = (k + frame * 0.75) * pi / 6.0;
    fillDisc(canvas, cx + std::cos(a) * 26.0, cy + std::sin(a) * 26.0, 1.6,
             shade(rampGold, static_cast<int32_t>((k % 3 == frame % 3 ? 15 : 10) * light)));
  }
  // Cape, body and hood.
  fillEllipse(canvas, cx, cy + 6, 17.0, 15.0, shade(rampViolet, static_cast<int32_t>(4 * light)));
  // The body is smaller than the cape behind it, so the cape shows as a darker border. The flat
  // ellipse drawn after the head covers its upper part as a hood.
  shadeBall(canvas, cx, cy + 4, 14.0, rampViolet, light);
  shadeBall(canvas, cx, cy - 8, 8.5, rampSand, light);
  fillEllipse(canvas, cx, cy - 12, 9.5, 5.0, shade(rampViolet, static_cast<int32_t>(9 * light)));
  // The staff and its orb, pulsing over the four frames.
  thickLine(canvas, cx + 14, cy + 16, cx + 18, cy - 14, 1.3,
            shade(rampWood, static_cast<int32_t>(9 * light)));
  // The orb's radius runs 4, 5, 6, 5 over the frames, so it swells and shrinks without a jump back
  // to the first.
  const double glow = 4.0 + (frame == 1 || frame == 3 ? 1.0 : 0.0) + (frame == 2 ? 2.0 : 0.0);
  // A darker disc 1.5 wider lies behind the orb as its halo, which grows with it.
  fillDisc(canvas, cx + 18, cy - 16, glow + 1.5, shade(rampSpark, static_cast<int32_t>(6 * light)));
  shadeBall(canvas, cx + 18, cy - 16, glow, rampSpark, light);
  outlineRect(canvas, r, rim);
}

void drawLeader(Canvas* canvas) {
  for (int32_t f = 0; f < 4; ++f) {
    SheetRect r = beginPicture(canvas, picLeaderHealthy, f);
    drawLeaderFigure(canvas, r, f, 1.0);
    r = beginPicture(canvas, picLeaderHurt, f);
    drawLeaderFigure(canvas, r, f, 0.65);
    // Three parallel slashes, 9 pixels apart, laid over the finished figure and therefore not
    // dimmed by its light.
    for (int32_t k = 0; k < 3; ++k)
      drawLine(canvas, r.left + 18 + 9 * k, r.top + 24, r.left + 24 + 9 * k, r.top + 40,
               shade(rampCrimson, 5));
  }
  SheetRect r = beginPicture(canvas, picLeaderDead, 0);
  fillEllipse(canvas, r.left + 30.0, r.top + 34.0, 24.0, 13.0, shade(rampGrey, 5));
  fillEllipse(canvas, r.left + 28.0, r.top + 32.0, 18.0, 9.0, shade(rampGrey, 8));
  fillDisc(canvas, r.left + 12.0, r.top + 30.0, 6.0, shade(rampGrey, 9));
  thickLine(canvas, r.left + 8, r.top + 48, r.left + 54, r.top + 44, 1.2, shade(rampWood, 4));
  outlineRect(canvas, r, rim);

  r = beginPicture(canvas, picLeaderTaken, 0);
  // There is one taken picture, so the figure is fixed at frame 0; the passes are the same as for
  // a taken unit.
  drawLeaderFigure(canvas, r, 0, 0.9);
  recolour(canvas, r, rampVoid, 2);
  ghost(canvas, r);

  r = beginPicture(canvas, picLeaderHover, 0);
  cornerBrackets(canvas, r, 14, 3, shade(rampGold, 15));
}

void drawCursor(Canvas* canvas) {
  const SheetRect r = beginPicture(canvas, picCursor, 0);
  const double c = r.left + 8.5;
  const double m = r.top + 8.5;
  drawRing(canvas, c, m, 6.5, 1.6, shade(rampGrey, 14));
  // Four ticks grow inward from the middle of each side. The cursor is 17 pixels across, so 16 - i
  // mirrors i and pixel 8 is the exact middle.
  for (int32_t i = 0; i < 4; ++i) {
    putPixel(canvas, r.left + 8, r.top + i, shade(rampGrey, 14));
    putPixel(canvas, r.left + 8, r.top + 16 - i, shade(rampGrey, 14));
    putPixel(canvas, r.left + i, r.top + 8, shade(rampGrey, 14));
    putPixel(canvas, r.left + 16 - i, r.top + 8, shade(rampGrey, 14));
  }
  putPixel(canvas, r.left + 8, r.top + 8, shade(rampGold, 15));
  outlineRect(canvas, r, rim);
}

void drawMarks(Canvas* canvas) {
  SheetRect r = beginPicture(canvas, picMarkSpell0, 0);
  // The whole square is filled dark first, and the lighter fill one pixel in leaves that as its
  // border.
  fillRect(canvas, r, shade(rampFire, 6));
  fillRect(canvas, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, shade(rampFire, 12));
  putPixel(canvas, r.left + 2, r.top + 2, shade(rampFire, 15));

  // The loop works out the side from the position in this list: odd entries are bottom corners and
  // the last two are right ones. Reordering the list would turn the brackets the wrong way.
  const PictureId corners[4] = {picMarkSpell1TopLeft, picMarkSpell1BottomLeft,
                                picMarkSpell1TopRight, picMarkSpell1BottomRight};
  for (int32_t k = 0; k < 4; ++k) {
    r = beginPicture(canvas, corners[k], 0);
    const bool bottom = k == 1 || k == 3;
    const bool right = k >= 2;
    for (int32_t i = 0; i < 5; ++i)
      for (int32_t w = 0; w < 2; ++w) {
        // w = 0 is the outermost row or column and the brighter one; w = 1 lies just inside it.
        const int32_t edgeY = bottom ? r.bottom - 1 - w : r.top + w;
        const int32_t edgeX = right ? r.right - 1 - w : r.left + w;
        putPixel(canvas, r.left + i, edgeY, shade(rampSpark, w == 0 ? 14 : 10));
        putPixel(canvas, edgeX, r.top + i, shade(rampSpark, w == 0 ? 14 : 10));
      }
  }
  r = beginPicture(canvas, picMarkSpell1Centre, 0);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      // d takes whole values here: 1 is the bright centre, 2 the middle tone, and 3 and 4 the dark
      // border.
      const double d = std::fabs(x - 3.5) + std::fabs(y - 3.5);
      if (d <= 4.0)
        putPixel(canvas, r.left + x, r.top + y, shade(rampSpark, d < 1.5 ? 15 : d < 3 ? 12 : 7));
    }
  r = beginPicture(canvas, picMarkSpell2, 0);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) {
      const double dx = std::fabs(x - 4.5);
      const double dy = std::fabs(y - 4.5);
      // The limit of 2.6 lets the points reach pixels 1 and 8 (1.87 + 0.71 = 2.58), which leaves a
      // free pixel at either end for the gold outline that follows.
      if (std::sqrt(dx) + std::sqrt(dy) <= 2.6)
        putPixel(canvas, r.left + x, r.top + y, shade(rampGold, dx + dy < 2 ? 15 : 11));
    }
  outlineRect(canvas, r, shade(rampGold, 3));
  r = beginPicture(canvas, picMarkSpell3, 0);
  fillDisc(canvas, r.left + 5.0, r.top + 5.0, 4.9, shade(rampVoid, 13));
  fillDisc(canvas, r.left + 5.0, r.top + 5.0, 3.2, shade(rampVoid, 1));
  putPixel(canvas, r.left + 4, r.top + 4, shade(rampViolet, 14));

  r = beginPicture(canvas, picHealerReach, 0);
  for (int32_t k = 0; k < 48; ++k) {
    // The circle has 48 places, 7.5 degrees apart. Leaving out every fourth one gives 12 dashes of
    // three dots each.
    if (k % 4 == 3) continue;
    const double a = k * pi / 24.0;
    fillDisc(canvas, r.left + 30.0 + std::cos(a) * 27.5, r.top + 30.0 + std::sin(a) * 27.5, 1.3,
             shade(rampMint, 13));
  }
  cornerBrackets(canvas, r, 4, 1, shade(rampMint, 9));
}

void burst(Canvas* canvas, SheetRect r, int32_t frame, Ramp ramp, uint32_t seed) {
  const double w = r.right - r.left;
  const double cx = r.left + w / 2.0;
  const double cy = r.top + (r.bottom - r.top) / 2.0;
  // The burst grows from 45 to 99 percent of half the width over frames 0 to 2. A picture 30 wide
  // gives radii of 6.75, 10.8 and 14.85.
  const double radius = w / 2.0 * (0.45 + 0.27 * frame);
  // Pixels whose dither level reaches keep are dropped; the limit goes 16, 11, 6, so the cloud
  // thins while it spreads.
  const int32_t keep = 16 - frame * 5;  // fewer pixels as it fades
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d > radius || ditherLevel(x, y) >= keep) continue;
      const double a = std::atan2(y - cy, x - cx);
      // The edge varies between half and all of the radius in seven points, and the seed turns
      // them so that the objects do not burst alike.
      const double spike = 0.75 + 0.25 * std::sin(a * 7.0 + seed);
      if (d > radius * spike) continue;
      // 1 at the centre and 0 at the edge. The first frame is fire for every object; the later
      // ones take the object's own ramp and get darker.
      const double hot = 1.0 - d / radius;
      putPixel(canvas, x, y,
               shadeAt(frame == 0 ? rampFire : ramp, 0.35 + hot * 0.65 - frame * 0.1, x, y));
    }
  // Debris flying out.
  for (int32_t k = 0; k < 8; ++k) {
    // Eight pieces, 45 degrees apart, turned by the seed. Their distance grows faster than the
    // cloud, from 70 to 90 percent of its radius, with up to two pixels added by the hash.
    const double a = k * pi / 4.0 + seed;
    const double d = radius * (0.7 + 0.1 * frame) + (hashPoint(k, frame, seed) % 3);
    putPixel(canvas, static_cast<int32_t>(cx + std::cos(a) * d),
             static_cast<int32_t>(cy + std::sin(a) * d), shade(ramp, 13));
  }
}

void drawObjects(Canvas* canvas) {
  for (int32_t f = 0; f < 8; ++f) {  // the goal: a heart crystal turning in its shards
    const SheetRect r = beginPicture(canvas, picGoal, f);
    const double cx = r.left + 30.0;
    const double cy = r.top + 30.0;
    const double pulse = 0.85 + 0.15 * std::cos(f * pi / 3.0);
    drawRing(canvas, cx, cy, 28.0, 2.0, shade(rampCrimson, 6));
    for (int32_t k = 0; k < 4; ++k) {
      // Four shards a quarter turn apart circle the crystal, moving 15 degrees per frame.
      const double a = f * pi / 12.0 + k * pi / 2.0;
      const double sx = cx + std::cos(a) * 20.0;
      const double sy = cy + std::sin(a) * 20.0;
      // Each shard is a small diamond reaching 5 pixels from its centre, fading from level 14
      // there to 9 at the border.
      for (int32_t y = -6; y <= 6; ++y)
        for (int32_t x = -6; x <= 6; ++x)
          if (std::abs(x) + std::abs(y) <= 5)
            putPixel(canvas, static_cast<int32_t>(sx) + x, static_cast<int32_t>(sy) + y,
                     shade(rampGold, 14 - std::abs(x) - std::abs(y)));
    }
    for (int32_t y = 0; y < 60; ++y)
      for (int32_t x = 0; x < 60; ++x) {
        // Weighing the height by 0.8 stretches the crystal: it reaches 15 pixels to the side but
        // nearly 19 up and down.
        const double d = std::fabs(x - 29.5) + std::fabs(y - 29.5) * 0.8;
        if (d < 15.0) {
          // The left half is lit more than the right, which reads as a ridge down the middle, and
          // every row further down takes away 0.012.
          const double lit = (x < 30 ? 0.85 : 0.6) - (y - 30) * 0.012;
          putPixel(canvas, r.left + x, r.top + y,
                   shadeAt(rampCrimson, lit * pulse + (d < 5 ? 0.2 : 0.0), x, y));
        }
      }
    outlineRect(canvas, r, rim);
  }
  for (int32_t f = 0; f < 8; ++f) {  // the free grabber: a blob with waving arms
    const SheetRect r = beginPicture(canvas, picGrabberFree, f);
    const double cx = r.left + 15.0;
    const double cy = r.top + 15.0;
    for (int32_t k = 0; k < 6; ++k) {
      // The arms stand 60 degrees apart and sway by up to 0.35 radians. Eight frames make one full
      // sine, so the movement closes, and adding k keeps the arms out of step with each other.
      const double a = k * pi / 3.0 + std::sin(f * pi / 4.0 + k) * 0.35;
      thickLine(canvas, cx, cy, cx + std::cos(a) * 12.5, cy + std::sin(a) * 12.5, 1.3,
                shade(rampViolet, 5));
      fillDisc(canvas, cx + std::cos(a) * 12.0, cy + std::sin(a) * 12.0, 1.6, shade(rampViolet, 9));
    }
    // The body follows the arms to hide where they meet in the middle; the eye goes on top of it.
    shadeBall(canvas, cx, cy, 8.0, rampViolet, 0.9);
    fillDisc(canvas, cx, cy - 1, 3.0, shade(rampGold, 14));
    // The pupil looks right for two frames and left for two.
    fillDisc(canvas, cx + (f % 4 < 2 ? 0.7 : -0.7), cy - 1, 1.3, shade(rampCrimson, 2));
    outlineRect(canvas, r, rim);
  }
  for (int32_t f = 0; f < 4;
       ++f) {  // the holding grabber: a clamp of four claws, open in the middle
    const SheetRect r = beginPicture(canvas, picGrabberHolding, f);
    const double cx = r.left + 8.0;
    const double cy = r.top + 8.0;
    for (int32_t k = 0; k < 4; ++k) {
      // Each frame turns the claws by 22.5 degrees. Four frames make a quarter turn, which brings
      // every claw to the place of the next, so the loop has no visible end.
      const double a = k * pi / 2.0 + f * pi / 8.0;
      // A claw runs from 7 out to 4 out while turning by 0.6 radians, which gives the hooked look
      // and keeps the middle open.
      thickLine(canvas, cx + std::cos(a) * 7.0, cy + std::sin(a) * 7.0,
                cx + std::cos(a + 0.6) * 4.0, cy + std::sin(a + 0.6) * 4.0, 1.0,
                shade(rampViolet, 10));
    }
    drawRing(canvas, cx, cy, 7.8, 1.2, shade(rampViolet, 6));
    outlineRect(canvas, r, rim);
  }
  for (int32_t f = 0; f < 12; ++f) {  // the block: a stone with a rune light running round it
    const SheetRect r = beginPicture(canvas, picBlock, f);
    for (int32_t y = 1; y < 29; ++y)
      for (int32_t x = 1; x < 29; ++x) {
        // Dividing by 3 gives blocks of 3 by 3 pixels the same random value, a coarse grain in the
        // stone.
        double lit = 0.5 + hashUnit(x / 3, y / 3, 77) * 0.1;
        // The dark test comes second and so wins where the two edges meet, at the lower-left and
        // upper-right corners.
        if (x < 4 || y < 4) lit = 0.8;
        if (x > 25 || y > 25) lit = 0.25;
        putPixel(canvas, r.left + x, r.top + y, shadeAt(rampStone, lit, x, y));
      }
    // Twelve frames of 30 degrees take the light once round the block.
    const double a = f * pi / 6.0;
    fillDisc(canvas, r.left + 15.0 + std::cos(a) * 6.0, r.top + 15.0 + std::sin(a) * 6.0, 2.2,
             shade(rampSpark, 13));
    drawRing(canvas, r.left + 15.0, r.top + 15.0, 7.0, 1.0, shade(rampSpark, 6));
    outlineRect(canvas, r, rim);
  }
  const PictureId phases[3] = {picCatcherPhase0, picCatcherPhase1, picCatcherPhase2};
  // Paired with the phases by position, so both lists must keep the same order.
  const Ramp phaseRamps[3] = {rampGold, rampFire, rampCrimson};
  for (int32_t p = 0; p < 3; ++p)  // the catcher: a small mite, angrier with every phase
    for (int32_t f = 0; f < 3; ++f) {
      const SheetRect r = beginPicture(canvas, phases[p], f);
      // All measures follow the picture's own size, so the phases may have pictures of different
      // sizes.
      const double size = r.right - r.left;
      const double c = size / 2.0;
      for (int32_t k = 0; k < 4; ++k) {
        // The legs point to the corners and swing by -0.3, 0 and 0.3 radians over the three
        // frames.
        const double a = k * pi / 2.0 + pi / 4.0 + (f - 1) * 0.3;
        thickLine(canvas, r.left + c, r.top + c, r.left + c + std::cos(a) * (c - 0.5),
                  r.top + c + std::sin(a) * (c - 0.5), 0.5, shade(phaseRamps[p], 5));
      }
      shadeBall(canvas, r.left + c, r.top + c, size * 0.27, phaseRamps[p], 1.0);
    }
  for (int32_t f = 0; f < 4; ++f) {  // the patroller: a steel sentinel with turning spikes
    const SheetRect r = beginPicture(canvas, picPatroller, f);
    const double cx = r.left + 15.0;
    const double cy = r.top + 15.0;
    for (int32_t k = 0; k < 4; ++k) {
      // Spikes a quarter turn apart, moved by 22.5 degrees per frame, so the fifth frame would
      // equal the first.
      const double a = k * pi / 2.0 + f * pi / 8.0;
      thickLine(canvas, cx, cy, cx + std::cos(a) * 13.5, cy + std::sin(a) * 13.5, 1.0,
                shade(rampSteel, 12));
    }
    shadeBall(canvas, cx, cy, 10.0, rampSteel, 1.0);
    fillDisc(canvas, cx, cy, 4.0, shade(rampGrey, 1));
    // The red pupil slides from 0.9 left of the centre to 0.9 right of it, in steps of 0.6.
    fillDisc(canvas, cx + (f - 1.5) * 0.6, cy, 2.2, shade(rampCrimson, 13));
    outlineRect(canvas, r, rim);
  }
  const PictureId breaks[5] = {picBreakGoal, picBreakGrabber, picBreakBlock, picBreakCatcher,
                               picBreakPatroller};
  const Ramp breakRamps[5] = {rampCrimson, rampViolet, rampStone, rampGold, rampSteel};
  // Picture and ramp share the index k, so a new object needs an entry in both lists and a higher
  // count here. 11 + k gives each its own seed.
  for (int32_t k = 0; k < 5; ++k)
    for (int32_t f = 0; f < 3; ++f)
      burst(canvas, beginPicture(canvas, breaks[k], f), f, breakRamps[k], 11 + k);
}

}  // namespace

void drawCharSheet(Canvas* canvas) {
  drawUnits(canvas);
  drawLeader(canvas);
  drawCursor(canvas);
  drawMarks(canvas);
  drawObjects(canvas);
  drawPanelPictures(canvas);
  clearClip(canvas);
}
