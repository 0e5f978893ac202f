// The front-end pictures: team logo, title sheet, ending lines and the window icon.
#include <algorithm>
#include <cmath>

#include "tools/gen/art.h"

namespace {

// Draws the team logo, the title sheet, the ending lines and the window icon, each through one
// public function that fills its own canvas. The pattern is the same throughout: beginPicture
// gives the rectangle of a picture, shapes go in first, and lettering is laid over them. The
// emblem helper serves both the title and the icon, with other rectangles and border widths, and
// the lantern helper serves the team logo. Each function clears the clip when it is done.
const uint8_t rim = 0;

// Two overlapping square fields, one burning and one crackling, the overlap glowing violet: the
// game's emblem.
void emblem(Canvas* canvas, SheetRect a, SheetRect b, int32_t border) {
  // The overlap is the larger of the left and top sides and the smaller of the right and bottom
  // ones. The icon's fields, 2 to 21 and 11 to 30, share 11 to 21. The fields must overlap, or
  // this rectangle turns inside out and the frame below has nothing sensible to draw.
  const SheetRect both = {std::max(a.left, b.left), std::max(a.top, b.top),
                          std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  auto inRect = [](SheetRect r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  };
  auto onEdge = [&](SheetRect r, int32_t x, int32_t y) {
    return inRect(r, x, y) && (x < r.left + border || x >= r.right - border || y < r.top + border ||
                               y >= r.bottom - border);
  };
  const SheetRect all = {std::min(a.left, b.left), std::min(a.top, b.top),
                         std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
  for (int32_t y = all.top; y < all.bottom; ++y)
    for (int32_t x = all.left; x < all.right; ++x) {
      const bool inA = inRect(a, x, y);
      const bool inB = inRect(b, x, y);
      // The overlap is tested first, so neither field's border runs through the violet part.
      // Borders come before the fills, since border pixels lie inside their field too.
      if (inA && inB) {
        putPixel(canvas, x, y,
                 shadeAt(rampViolet, 0.35 + 0.3 * valueNoise(x / 6.0, y / 6.0, 3), x, y));
      } else if (onEdge(a, x, y)) {
        putPixel(canvas, x, y, shade(rampFire, 12));
      } else if (onEdge(b, x, y)) {
        putPixel(canvas, x, y, shade(rampSpark, 12));
      } else if (inA && ditherLevel(x, y) < 6) {
        putPixel(canvas, x, y, shade(rampFire, 5));
      } else if (inB && ditherLevel(x, y) < 6) {
        putPixel(canvas, x, y, shade(rampSpark, 5));
      }
    }
  frameRect(canvas, both, shade(rampViolet, 14));
}

// All lengths are multiplied by scale and measured from (cx, cy), the middle of the glass, which
// reaches 26 units up and down.
void drawLantern(Canvas* canvas, double cx, double cy, double scale) {
  // A hanging lantern: ring, cap, glass with a flame, base.
  drawRing(canvas, cx, cy - 40 * scale, 6 * scale, 2.2 * scale, shade(rampGold, 10));
  fillRect(canvas,
           {static_cast<int32_t>(cx - 16 * scale), static_cast<int32_t>(cy - 34 * scale),
            static_cast<int32_t>(cx + 16 * scale), static_cast<int32_t>(cy - 26 * scale)},
           shade(rampGold, 8));
  for (int32_t y = static_cast<int32_t>(cy - 26 * scale); y < static_cast<int32_t>(cy + 26 * scale);
       ++y)
    for (int32_t x = static_cast<int32_t>(cx - 20 * scale);
         x <= static_cast<int32_t>(cx + 20 * scale); ++x) {
      // t runs from 0 at the top of the glass to nearly 1 at its bottom. The half width follows a
      // sine, 13 units at the ends and 20 in the middle, which makes the glass bulge; the loop's
      // 20 units to each side just cover that.
      const double t = (y - (cy - 26 * scale)) / (52 * scale);
      const double half = (13 + 7 * std::sin(t * 3.14159)) * scale;
      const double dx = std::fabs(x + 0.5 - cx);
      if (dx > half) continue;
      // The flame is brightest on the axis at t = 0.6, a little below the middle, where glow is 1,
      // and it drops below 0 in the upper corners. The brightness passed on thus runs from about
      // 0.06 to 1.1.
      const double glow = 1.0 - std::hypot(dx / half, (t - 0.6) * 1.6);
      // dx is a distance from the axis, so every bar appears on both sides: the outer frame and an
      // inner bar at 45 percent of the half width, which bends with the glass.
      if (dx > half - 2.5 * scale || std::fabs(dx - half * 0.45) < 1.0 * scale) {
        putPixel(canvas, x, y, shade(rampGold, 6));
      } else {
        putPixel(canvas, x, y, shadeAt(rampFire, 0.35 + glow * 0.75, x, y));
      }
    }
  fillRect(canvas,
           {static_cast<int32_t>(cx - 18 * scale), static_cast<int32_t>(cy + 26 * scale),
            static_cast<int32_t>(cx + 18 * scale), static_cast<int32_t>(cy + 34 * scale)},
           shade(rampGold, 7));
}

}  // namespace

void drawTeamSheet(Canvas* canvas) {
  const SheetRect r = beginPicture(canvas, picTeamLogo, 0);
  drawLantern(canvas, r.left + 58.0, r.top + 64.0, 1.2);
  // The outline is limited to the left 116 columns, clear of the lettering, which starts at 122
  // and brings its own rim.
  outlineRect(canvas, {r.left, r.top, r.left + 116, r.bottom}, rim);
  const LetterStyle name = {rampGold, 15, 6, rim, true, alignCentre};
  drawText(canvas, {r.left + 122, r.top + 18, r.right - 6, r.top + 82}, fontSerif, "LANTERN FORGE",
           name, 0.55, 1.0);
  fillRect(canvas, {r.left + 140, r.top + 88, r.right - 24, r.top + 91}, shade(rampFire, 10));
  const LetterStyle small = {rampGrey, 14, 10, transparentIndex, false, alignCentre};
  drawText(canvas, {r.left + 122, r.top + 96, r.right - 6, r.top + 114}, fontBold, "PRESENTS",
           small, 0.8, 1.3);
  clearClip(canvas);
}

void drawTitleSheet(Canvas* canvas) {
  SheetRect r = beginPicture(canvas, picTitleLogo, 0);
  // The emblem goes in before both words, because they lie across it.
  emblem(canvas, {r.left + 20, r.top + 6, r.left + 250, r.top + 200},
         {r.left + 170, r.top + 52, r.right - 20, r.bottom - 6}, 4);
  const LetterStyle logo = {rampGold, 15, 5, rim, true, alignCentre};
  drawText(canvas, {r.left + 16, r.top + 20, r.right - 16, r.top + 140}, fontSerif, "AURA", logo,
           0.8, 1.4);
  const LetterStyle logoLow = {rampGrey, 15, 8, rim, true, alignCentre};
  drawText(canvas, {r.left + 36, r.top + 150, r.right - 36, r.top + 232}, fontSerif, "TACTICS",
           logoLow, 0.6, 1.3);

  r = beginPicture(canvas, picTitlePrompt, 0);
  drawText(canvas, r, fontBold, "PRESS SPACE", {rampGrey, 15, 9, rim, false, alignCentre}, 0.6,
           1.1);
  r = beginPicture(canvas, picTitleStart, 0);
  drawText(canvas, r, fontBold, "START", {rampMint, 15, 8, rim, false, alignLeft}, 0.6, 1.1);
  r = beginPicture(canvas, picTitleQuit, 0);
  drawText(canvas, r, fontBold, "QUIT", {rampCrimson, 15, 8, rim, false, alignLeft}, 0.6, 1.1);

  r = beginPicture(canvas, picTitleBar, 0);
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) {
      const int32_t v = y - r.top;
      // The bar is 37 rows high with its middle at row 18. The inset is 0 there and grows to 18 /
      // 3 = 6 at rows 0 and 36, which are also the gold lines.
      const int32_t inset = std::abs(v - 18) / 3;  // pointed ends
      if (x < r.left + inset || x >= r.right - inset) continue;
      putPixel(canvas, x, y,
               v == 0 || v == 36 ? shade(rampGold, 9) : shade(rampSteel, 3 + (v < 18 ? 2 : 0)));
    }
  drawText(canvas, {r.left + 20, r.top + 8, r.right - 20, r.bottom - 8}, fontBold,
           "A LANTERN FORGE GAME", {rampGold, 14, 9, transparentIndex, false, alignCentre}, 0.7,
           1.1);

  r = beginPicture(canvas, picTitleCursor, 0);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 19; ++x) {
      // A triangle pointing right: half is 0 in row 0, 1 in row 1 and 9 in rows 9 and 10, where x
      // runs to 15. Column 0 stays empty, which leaves room for the rim on the flat side.
      const double half = 9.5 - std::fabs(y - 9.5);
      if (x <= half * 1.7 && x >= 1)
        putPixel(canvas, r.left + x, r.top + y, shade(rampGold, 15 - x / 3));
    }
  outlineRect(canvas, r, rim);

  r = beginPicture(canvas, picTitleTile, 0);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      // d is the distance from (10, 10) in steps along rows and columns: 9 draws a diamond line
      // and 0 its centre dot. The rest is a chequer, and as 20 is even, it carries on without a
      // seam from one tile to the next.
      const int32_t d = std::abs(x - 10) + std::abs(y - 10);
      const uint8_t index =
          d == 9 ? shade(rampViolet, 3)
                 : (d == 0 ? shade(rampViolet, 5) : shade(rampVoid, 1 + (x + y) % 2));
      putPixel(canvas, r.left + x, r.top + y, index);
    }
  clearClip(canvas);
}

void drawEndBackSheet(Canvas* canvas) {
  struct Line {
    PictureId id;
    const char* text;
    Ramp ramp;
  };
  // One entry per picture; sentences may be spread over several pictures, so a changed text has to
  // be read together with its neighbours.
  const Line lines[] = {
      {picEndLine0, "PROGRAMMING", rampGrey}, {picEndLine1, "ART AND SOUND", rampGrey},
      {picEndLine2, "THANK YOU", rampGold},   {picEndLine3, "LANTERN", rampGold},
      {picEndLine4, "FORGE", rampGold},       {picEndLine5, "FOR PLAYING AURA TACTICS", rampGrey},
      {picEndLine6, "SEE", rampSpark},        {picEndLine7, "YOU SOON", rampSpark},
      {picEndLine8, "END", rampCrimson}};
  for (const Line& line : lines) {
    const SheetRect r = beginPicture(canvas, line.id, 0);
    drawText(canvas, r, fontSerif, line.text, {line.ramp, 15, 7, rim, true, alignCentre}, 0.6, 1.2);
  }
  clearClip(canvas);
}

void drawIconSheet(Canvas* canvas) {
  beginPicture(canvas, picIcon, 0);
  // These rectangles are canvas coordinates and not offsets from the picture, so they hold as long
  // as the icon lies in the canvas's upper-left corner.
  emblem(canvas, {2, 2, 21, 21}, {11, 11, 30, 30}, 2);
  clearClip(canvas);
}
