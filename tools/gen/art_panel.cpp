// The side panel's plates, digits and spell icons of char.BMP, and the word sheet of the stage
// message screens.
#include <algorithm>
#include <cmath>

#include "tools/gen/art.h"

namespace {

// Draws the plates, digits and icons of the side panel, and the large and small digits and
// captions of the word sheet. Both public functions get their rectangles from beginPicture or
// pictureFrame and share digitRow, which sizes ten digits together so that a changing number does
// not change its height or weight. Within a picture, later shapes cover earlier ones, so the order
// of the fills matters. The clip is left on the last thing drawn, and both functions clear it at
// their end.
const uint8_t rim = 0;

// A bevelled plate: dark rim, light upper-left edge, shaded lower-right edge, dark inset.
void plate(Canvas* canvas, SheetRect r, Ramp frame, int32_t insetLevel, Ramp inset) {
  fillRect(canvas, r, shade(frame, 8));
  frameRect(canvas, r, shade(frame, 1));
  for (int32_t x = r.left + 1; x < r.right - 1; ++x) {
    putPixel(canvas, x, r.top + 1, shade(frame, 13));
    putPixel(canvas, x, r.bottom - 2, shade(frame, 4));
  }
  // The columns come after the rows and so own the shared corners: the upper-left one ends at
  // level 12 and the upper-right one at 4.
  for (int32_t y = r.top + 1; y < r.bottom - 1; ++y) {
    putPixel(canvas, r.left + 1, y, shade(frame, 12));
    putPixel(canvas, r.right - 2, y, shade(frame, 4));
  }
  const SheetRect in = {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
  // The inset's top and left lines are two levels darker, as if the frame cast a shadow. Level 4
  // gets lines of level 2, while level 0 is held at 0 and shows none.
  fillRect(canvas, in, shade(inset, insetLevel));
  for (int32_t x = in.left; x < in.right; ++x)
    putPixel(canvas, x, in.top, shade(inset, std::max(0, insetLevel - 2)));
  for (int32_t y = in.top; y < in.bottom; ++y)
    putPixel(canvas, in.left, y, shade(inset, std::max(0, insetLevel - 2)));
}

// Renders the ten digits at one common size (fitted to the widest) centred in their cells.
void digitRow(Canvas* canvas, const SheetRect* cells, const LetterStyle& style, Font font) {
  // Both limits start above any real cell size and shrink to the smallest cell, so one narrow cell
  // sets the size of all ten digits.
  int32_t narrowest = 1 << 20;
  int32_t lowest = 1 << 20;
  for (int32_t d = 0; d < 10; ++d) {
    narrowest = std::min(narrowest, cells[d].right - cells[d].left);
    lowest = std::min(lowest, cells[d].bottom - cells[d].top);
  }
  // An outline takes a pixel on both sides and a shadow one more, so an outlined digit without a
  // shadow loses 2 from its cell.
  const int32_t margin = (style.outline != transparentIndex ? 2 : 0) + (style.shadow ? 1 : 0);
  TextMask probe;
  // The zero is fitted first, and the pixel size found for it is then tried for every digit.
  fitText(font, "0", narrowest - margin, lowest - margin, 0.5, 1.0, &probe);
  for (int32_t d = 0; d < 10; ++d) {
    const char text[2] = {static_cast<char>('0' + d), 0};
    TextMask mask;
    const int32_t width = cells[d].right - cells[d].left - margin;
    const int32_t height = cells[d].bottom - cells[d].top - margin;
    // A digit that does not render, or comes out larger than its own cell at the common size, is
    // fitted alone and may then differ in size from the others.
    if (!renderText(font, text, probe.pixelWidth, probe.pixelHeight, &mask) || mask.width > width ||
        mask.height > height)
      fitText(font, text, width, height, 0.5, 1.0, &mask);
    setClip(canvas, cells[d]);
    const int32_t inset = style.outline != transparentIndex ? 1 : 0;
    // Across, an odd spare pixel goes to the right; down, the + 1 sends it above. With 3 spare
    // rows, (3 + 1) / 2 leaves 2 above the digit and 1 below.
    drawMask(canvas, mask, cells[d].left + inset + (width - mask.width) / 2,
             cells[d].top + inset + (height - mask.height + 1) / 2, style);
  }
}

void drawSpellIcon(Canvas* canvas, PictureId id, int32_t spell) {
  const SheetRect r = beginPicture(canvas, id, 0);
  fillRect(canvas, r, shade(rampSteel, 1));
  const double c = r.left + 5.0;
  const double m = r.top + 5.0;
  switch (spell) {
    case 0:
      shadeBall(canvas, c, m + 0.5, 3.8, rampFire, 1.0);
      putPixel(canvas, r.left + 5, r.top + 1, shade(rampFire, 12));
      break;
    case 1:
      // The offsets sum to whole numbers, so the bright level is reached at a sum of 1, the four
      // middle pixels, and 2 to 4 are dimmer.
      for (int32_t y = 1; y < 9; ++y)
        for (int32_t x = 1; x < 9; ++x)
          if (std::fabs(x - 4.5) + std::fabs(y - 4.5) <= 4.0)
            putPixel(canvas, r.left + x, r.top + y,
                     shade(rampSpark, std::fabs(x - 4.5) + std::fabs(y - 4.5) < 2 ? 15 : 10));
      break;
    case 2:
      // The same star rule as a sum of roots: pixel 2 on the middle rows passes (1.58 + 0.71 =
      // 2.29), pixel 1 does not (1.87 + 0.71 = 2.58).
      for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
          if (std::sqrt(std::fabs(x - 4.5)) + std::sqrt(std::fabs(y - 4.5)) <= 2.5)
            putPixel(canvas, r.left + x, r.top + y, shade(rampGold, 13));
      break;
    default:
      fillDisc(canvas, c, m, 4.2, shade(rampVoid, 12));
      fillDisc(canvas, c, m, 2.6, shade(rampVoid, 0));
      break;
  }
  frameRect(canvas, r, shade(rampSteel, 6));
}

}  // namespace

void drawPanelPictures(Canvas* canvas) {
  const LetterStyle clockStyle = {rampGold, 15, 9, rim, false, alignCentre};
  const LetterStyle figureStyle = {rampMint, 15, 10, rim, false, alignCentre};

  plate(canvas, beginPicture(canvas, picClockPlate, 0), rampSteel, 0, rampGrey);

  SheetRect cells[10];
  for (int32_t d = 0; d < 10; ++d) cells[d] = pictureFrame(picClockDigits, d);
  digitRow(canvas, cells, clockStyle, fontBold);
  SheetRect r = beginPicture(canvas, picClockColon, 0);
  // Each dot is a dark square of 5 with a gold square of 3 inside, which gives it a rim one pixel
  // wide. The second lies 9 rows lower.
  for (int32_t k = 0; k < 2; ++k) {
    fillRect(canvas, {r.left + 5, r.top + 9 + 9 * k, r.left + 10, r.top + 14 + 9 * k}, rim);
    fillRect(canvas, {r.left + 6, r.top + 10 + 9 * k, r.left + 9, r.top + 13 + 9 * k},
             shade(rampGold, 13));
  }

  for (int32_t d = 0; d < 10; ++d) cells[d] = pictureFrame(picPanelDigits, d);
  digitRow(canvas, cells, figureStyle, fontCondensed);
  r = beginPicture(canvas, picPanelSlash, 0);
  for (int32_t y = 2; y < 18; ++y) {
    // The stroke leans 4 pixels over its 16 rows: x starts 6 from the left at y = 2 and ends 2
    // from it at y = 17, where 15 * 5 / 16 is 4.
    const int32_t x = r.left + 6 - (y - 2) * 5 / 16;
    putPixel(canvas, x - 1, r.top + y, rim);
    putPixel(canvas, x, r.top + y, shade(rampGrey, 12));
    putPixel(canvas, x + 1, r.top + y, shade(rampGrey, 12));
    putPixel(canvas, x + 2, r.top + y, rim);
  }

  // The list plate: rounded corners left transparent so the fill shows, a band for the totals
  // and one slot per unit kind.
  r = beginPicture(canvas, picListPlate, 0);
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) {
      const int32_t u = x - r.left;
      const int32_t v = y - r.top;
      // cu and cv count from the nearest side, so one corner rule serves all four corners. The
      // constants 99 and 270 mean a picture of 100 by 271; a new size has to change them too.
      const int32_t cu = std::min(u, 99 - u);
      const int32_t cv = std::min(v, 270 - v);
      // Corner pixels more than 6.5 from the point (6, 6) are left untouched, and those between
      // 5.5 and 6.5 become the dark edge. For cu = 0, cv = 3 gives 6.7 and is skipped, while cv =
      // 4 gives 6.3 and is edge.
      if (cu < 6 && cv < 6 && std::hypot(6 - cu, 6 - cv) > 6.5) continue;
      const bool edge =
          cu == 0 || cv == 0 || (cu < 6 && cv < 6 && std::hypot(6 - cu, 6 - cv) > 5.5);
      putPixel(canvas, x, y,
               edge ? shade(rampSteel, 1) : shade(rampSteel, cu < 3 || cv < 3 ? 9 : 3));
    }
  fillRect(canvas, {r.left + 6, r.top + 10, r.right - 6, r.top + 36}, shade(rampSteel, 6));
  frameRect(canvas, {r.left + 6, r.top + 10, r.right - 6, r.top + 36}, shade(rampSteel, 10));
  // Slots are 26 high and start every 30 rows, which leaves gaps of 4; they cover rows 40 to 156
  // below the top.
  for (int32_t k = 0; k < 4; ++k) {
    const SheetRect slot = {r.left + 6, r.top + 40 + 30 * k, r.right - 6, r.top + 66 + 30 * k};
    fillRect(canvas, slot, shade(rampGrey, 0));
    frameRect(canvas, slot, shade(rampSteel, 7));
  }
  const LetterStyle labelStyle = {rampSteel, 12, 8, transparentIndex, false, alignCentre};
  drawText(canvas, {r.left + 8, r.top + 168, r.right - 8, r.top + 184}, fontCondensed, "SQUAD",
           labelStyle);
  for (int32_t k = 0; k < 2; ++k) {
    const SheetRect square = {r.left + 28 + 16 * k, r.top + 196 + 16 * k, r.left + 56 + 16 * k,
                              r.top + 224 + 16 * k};
    frameRect(canvas, square, shade(k == 0 ? rampFire : rampSpark, 10));
  }
  // The two squares overlap from 44 to 56 across and 212 to 224 down; one pixel less on every side
  // spares their outlines.
  fillRect(canvas, {r.left + 45, r.top + 213, r.left + 55, r.top + 223}, shade(rampViolet, 11));

  plate(canvas, beginPicture(canvas, picSpellPlate, 0), rampSteel, 2, rampSteel);
  plate(canvas, beginPicture(canvas, picSpellPlateCurrent, 0), rampGold, 4, rampGold);

  drawSpellIcon(canvas, picSpellIcon0, 0);
  drawSpellIcon(canvas, picSpellIcon1, 1);
  drawSpellIcon(canvas, picSpellIcon2, 2);
  drawSpellIcon(canvas, picSpellIcon3, 3);
  clearClip(canvas);
}

void drawWordSheet(Canvas* canvas) {
  const LetterStyle digitStyle = {rampGold, 15, 8, rim, false, alignCentre};
  SheetRect cells[10];
  for (int32_t d = 0; d < 5; ++d) cells[d] = pictureFrame(picLargeDigits0to4, d);
  // Digit 5 is drawn from two left edges (95 and 97): its ink stays right of 97.
  cells[5] = pictureFrame(picLargeDigit5Start, 0);
  // The frames of this picture count from 0 again, so digit 6 is its frame 0.
  for (int32_t d = 6; d < 10; ++d) cells[d] = pictureFrame(picLargeDigits6to9, d - 6);
  digitRow(canvas, cells, digitStyle, fontBold);

  const PictureId small[10] = {picSmallDigit0, picSmallDigit1, picSmallDigit2, picSmallDigit3,
                               picSmallDigit4, picSmallDigit5, picSmallDigit6, picSmallDigit7,
                               picSmallDigit8, picSmallDigit9};
  // These digits are ten separate pictures, so the digit picks the picture and the frame stays 0.
  for (int32_t d = 0; d < 10; ++d) cells[d] = pictureFrame(small[d], 0);
  digitRow(canvas, cells, {rampGrey, 15, 11, rim, false, alignCentre}, fontBold);

  struct Caption {
    PictureId id;
    const char* text;
    LetterStyle style;
  };
  const Caption captions[] = {
      {picStageHeading, "STAGE", {rampGold, 15, 7, rim, true, alignCentre}},
      {picSecondHeading, "MISSION", {rampGold, 15, 7, rim, true, alignCentre}},
      {picStartWord, "START", {rampMint, 15, 7, rim, true, alignCentre}},
      {picClearWord, "CLEAR", {rampSpark, 15, 8, rim, true, alignCentre}},
      {picFailureWord, "FAILED", {rampCrimson, 15, 7, rim, true, alignCentre}},
      {picTimeLine, "TIME LIMIT", {rampGrey, 15, 10, rim, false, alignCentre}},
      {picMinutesLabel, "MINUTES", {rampGrey, 15, 10, rim, false, alignLeft}},
  };
  // A caption needs just its entry in the table above; the fitting limits are common to all of
  // them.
  for (const Caption& c : captions) {
    const SheetRect r = beginPicture(canvas, c.id, 0);
    drawText(canvas, r, fontCondensed, c.text, c.style, 0.72, 1.15);
  }
  clearClip(canvas);
}
