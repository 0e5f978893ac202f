// The overlay sheet "help.BMP": the help page with the controls and the four spells, its page of
// assists, the "PAUSED" word and the volume display, in the lettering of the other screens.
#include "tools/gen/art_help.h"

#include <cmath>

#include "src/screens/overlay_sheet.h"
#include "tools/gen/art.h"

namespace {

// This index serves twice: as the outline of the lettering below, and as the border of the two
// volume pictures.
const uint8_t rim = 0;

SheetRect sheetRect(const OverlayPicture& picture) {
  return {picture.left, picture.top, picture.right, picture.bottom};
}

// One line of capitals at a fixed size, squeezed only when it is wider than its room; the ink's
// top lies at y.
bool letterLine(Canvas* canvas, Font font, const char* text, int32_t size, int32_t left,
                int32_t top, int32_t width, const LetterStyle& style) {
  // Only the width gives way: the height stays at size while across falls one step at a time to
  // size / 2. A size of 14 is tried at 14, 13 and so on down to 7; a size of 13 ends at 6, since
  // the division drops the half. The first mask that fits is drawn, so a line keeps the widest
  // letters its room allows.
  TextMask mask;
  for (int32_t across = size; across >= size / 2; --across) {
    if (!renderText(font, text, across, size, &mask)) return false;
    if (mask.width <= width) {
      // Centring shares out what the ink leaves over: an 80 pixel mask in a room of 100 starts 10
      // pixels in.
      const int32_t x = style.align == alignCentre ? left + (width - mask.width) / 2 : left;
      drawMask(canvas, mask, x, top, style);
      return true;
    }
  }
  // Too wide even at half size: nothing has been drawn, and the caller must pass the failure on.
  return false;
}

// A framed plate: a light rim, a dark body.
void page(Canvas* canvas, SheetRect r) {
  // The body is filled first because it covers the whole rectangle and would paint over the
  // frames, which lie 0, 1 and 3 pixels in.
  fillRect(canvas, r, shade(rampVoid, 1));
  frameRect(canvas, r, shade(rampGold, 9));
  frameRect(canvas, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, shade(rampGold, 5));
  frameRect(canvas, {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, shade(rampSteel, 4));
}

// The icons of the side panel, drawn again beside the spells' names.
void spellMark(Canvas* canvas, int32_t spell, int32_t x, int32_t y) {
  // The mark fills a square of 16 pixels whose top-left corner is x, y; the spell is the row
  // number in the spells table, and any number but 0, 1 and 2 gets the ring.
  const SheetRect r = {x, y, x + 16, y + 16};
  fillRect(canvas, r, shade(rampSteel, 1));
  switch (spell) {
    case 0:
      shadeBall(canvas, x + 8.0, y + 8.5, 6.0, rampFire, 1.0);
      break;
    case 1:
      // A diamond: the distances across and down from the centre at 7.5 are added. Both end in a
      // half, so d is a whole number from 1 up; 1 and 2 make the bright core, 3 to 6 the darker
      // body.
      for (int32_t dy = 1; dy < 15; ++dy)
        for (int32_t dx = 1; dx < 15; ++dx) {
          const double d = std::abs(dx - 7.5) + std::abs(dy - 7.5);
          if (d <= 6.5) putPixel(canvas, x + dx, y + dy, shade(rampSpark, d < 3 ? 15 : 10));
        }
      break;
    case 2:
      // Adding square roots pulls the sides inward and gives a four-pointed star. In the middle
      // rows an offset of 5.5 still passes (2.35 + 0.71 = 3.05), so the points reach columns 2 and
      // 13; on the diagonal 2.5 is the last to pass (1.58 twice is 3.16).
      for (int32_t dy = 0; dy < 16; ++dy)
        for (int32_t dx = 0; dx < 16; ++dx)
          if (std::sqrt(std::abs(dx - 7.5)) + std::sqrt(std::abs(dy - 7.5)) <= 3.2)
            putPixel(canvas, x + dx, y + dy, shade(rampGold, 13));
      break;
    default:
      // The smaller disc has to come second: it cuts the middle out of the larger one and leaves a
      // ring.
      fillDisc(canvas, x + 8.0, y + 8.0, 6.5, shade(rampVoid, 12));
      fillDisc(canvas, x + 8.0, y + 8.0, 4.0, shade(rampVoid, 0));
      break;
  }
  // The frame is drawn last, so no mark can cover it.
  frameRect(canvas, r, shade(rampSteel, 6));
}

// One row of a page: the short name in the left column and its explanation in the right.
struct HelpLine {
  const char* key;
  const char* what;
};

// Each row takes 20 pixels and pushes the spells below it further down. The fit test looks at
// widths alone, so a new row calls for a look at the space left above the footer.
const HelpLine controls[] = {
    {"ARROW KEYS", "SCROLL THE MAP"},
    {"LEFT BUTTON", "PICK A UNIT, DRAG AND LET GO: IT WALKS THERE"},
    {"RIGHT BUTTON", "CHARGE A UNIT WITH THE CURRENT SPELL"},
    {"Z  /  X", "NEXT  /  PREVIOUS SPELL"},
    {"P", "PAUSE AND GO ON"},
    {"M   -   +", "SOUND OFF AND ON, QUIETER, LOUDER"},
    {"ALT + ENTER", "FULL SCREEN OR WINDOW"},
    {"F12", "SCREENSHOT"},
    {"ESCAPE", "QUIT AT ONCE"},
};

// The order is tied to the cases of spellMark, which gets the same index, and the drawing loop
// runs to a fixed 4: a change here needs both changed too.
const HelpLine spells[] = {
    {"FIRE", "AN AURA THAT GROWS AND FADES: TWO MEETING MAKE A BLAST"},
    {"SPARK", "A STRONGER AURA; WITH A FIRE, A MIXED BLAST THAT HURTS UNITS TOO"},
    {"STAR", "UNSEEN; A FIRE OR SPARK AURA IT TOUCHES BURSTS INTO ONE BLAST"},
    {"VOID", "TAKES AWAY ALL IT REACHES, YOUR UNITS TOO; THE CASTER IS LOST"},
};

bool drawHelpPage(Canvas* canvas) {
  const SheetRect r = sheetRect(helpPagePicture);
  setClip(canvas, r);
  page(canvas, r);
  const LetterStyle heading = {rampGold, 15, 7, rim, true, alignCentre};
  const LetterStyle label = {rampMint, 15, 9, rim, false, alignLeft};
  const LetterStyle keyStyle = {rampGold, 15, 10, rim, false, alignLeft};
  const LetterStyle text = {rampGrey, 15, 11, rim, false, alignLeft};
  const LetterStyle footer = {rampSteel, 13, 9, rim, false, alignCentre};
  bool fitted = drawText(canvas, {r.left + 150, r.top + 10, r.right - 150, r.top + 46}, fontSerif,
                         "HOW TO PLAY", heading);
  // The call stands before "&& fitted" on purpose: the other way round, one failed line would keep
  // all later ones from being drawn.
  fitted =
      letterLine(canvas, fontBold, "CONTROLS", 16, r.left + 24, r.top + 58, 200, label) && fitted;
  int32_t y = r.top + 82;
  for (const HelpLine& line : controls) {
    fitted =
        letterLine(canvas, fontCondensed, line.key, 14, r.left + 32, y, 136, keyStyle) && fitted;
    // The columns leave a gap of 8 pixels: the key's room ends at 32 + 136 = 168 and the text
    // starts at 176.
    fitted = letterLine(canvas, fontCondensed, line.what, 14, r.left + 176, y, 396, text) && fitted;
    y += 20;
  }
  y += 8;
  fitted = letterLine(canvas, fontBold, "SPELLS", 16, r.left + 24, y, 200, label) && fitted;
  y += 24;
  for (int32_t spell = 0; spell < 4; ++spell) {
    spellMark(canvas, spell, r.left + 32, y - 2);
    fitted =
        letterLine(canvas, fontCondensed, spells[spell].key, 14, r.left + 56, y, 80, keyStyle) &&
        fitted;
    fitted =
        letterLine(canvas, fontCondensed, spells[spell].what, 13, r.left + 120, y, 456, text) &&
        fitted;
    y += 24;
  }
  fitted = letterLine(canvas, fontCondensed, "F1  CLOSES THIS PAGE     TAB  THE ASSISTS", 13,
                      r.left, r.bottom - 26, r.right - r.left, footer) &&
           fitted;
  clearClip(canvas);
  return fitted;
}

// The assists, each off unless settings.ini (or --set NAME=VALUE) turns it on.
const HelpLine assistLines[] = {
    {"SEND = CLICK", "CLICK A UNIT, THEN CLICK WHERE IT GOES: NO DRAG"},
    {"SPEED = 75  /  50", "THE WHOLE GAME AT THREE QUARTERS OR HALF ITS PACE"},
    {"CURSOR = LARGE", "THE POINTER AND THE TOUCH RING TWICE AS LARGE"},
    {"CUES = SHAPES", "EACH ELEMENT'S OWN MARK BESIDE ITS COLOUR"},
    {"SPEECH = YES", "THE SCREENS READ ALOUD"},
};

bool drawAssistsPage(Canvas* canvas) {
  const SheetRect r = sheetRect(assistsPagePicture);
  setClip(canvas, r);
  page(canvas, r);
  const LetterStyle heading = {rampGold, 15, 7, rim, true, alignCentre};
  const LetterStyle keyStyle = {rampGold, 15, 10, rim, false, alignLeft};
  const LetterStyle text = {rampGrey, 15, 11, rim, false, alignLeft};
  const LetterStyle footer = {rampSteel, 13, 9, rim, false, alignCentre};
  bool fitted = drawText(canvas, {r.left + 150, r.top + 10, r.right - 150, r.top + 46}, fontSerif,
                         "ASSISTS", heading);
  int32_t y = r.top + 60;
  for (const HelpLine& line : assistLines) {
    fitted =
        letterLine(canvas, fontCondensed, line.key, 14, r.left + 32, y, 156, keyStyle) && fitted;
    // The key column is 20 pixels wider than on the controls page and the text 20 narrower, so
    // both pages end their text 572 pixels from the left edge.
    fitted = letterLine(canvas, fontCondensed, line.what, 14, r.left + 196, y, 376, text) && fitted;
    y += 24;
  }
  fitted = letterLine(canvas, fontCondensed, "IN SETTINGS.INI, OR FOR ONE RUN: --SET NAME=VALUE",
                      13, r.left, r.bottom - 46, r.right - r.left, footer) &&
           fitted;
  fitted = letterLine(canvas, fontCondensed, "F1  CLOSES THIS PAGE     TAB  THE CONTROLS", 13,
                      r.left, r.bottom - 26, r.right - r.left, footer) &&
           fitted;
  clearClip(canvas);
  return fitted;
}

bool drawOverlayWords(Canvas* canvas) {
  bool fitted = true;
  const SheetRect paused = sheetRect(pausedWordPicture);
  // Each picture gets its own clip before it is drawn, so a rim or shadow cannot spill into a
  // neighbour on the sheet.
  setClip(canvas, paused);
  fitted =
      drawText(canvas, paused, fontBold, "PAUSED", {rampGold, 15, 6, rim, true, alignCentre}) &&
      fitted;
  const SheetRect volume = sheetRect(volumeLabelPicture);
  setClip(canvas, volume);
  fitted = drawText(canvas, volume, fontCondensed, "VOLUME",
                    {rampMint, 15, 8, rim, true, alignCentre}) &&
           fitted;
  const SheetRect muted = sheetRect(mutedLabelPicture);
  setClip(canvas, muted);
  fitted = drawText(canvas, muted, fontCondensed, "MUTED",
                    {rampCrimson, 15, 7, rim, true, alignCentre}) &&
           fitted;
  const SheetRect on = sheetRect(volumeOnPicture);
  setClip(canvas, on);
  fillRect(canvas, on, rim);
  // The loops leave out the outermost pixels, where the fill stays as a border. The shade falls
  // from 15 at the top to 8 at the foot: in a picture 16 high, row 1 gives 15 - 8 / 16 = 15 and
  // row 14 gives 15 - 112 / 16 = 8.
  for (int32_t row = on.top + 1; row < on.bottom - 1; ++row)
    for (int32_t x = on.left + 1; x < on.right - 1; ++x)
      putPixel(canvas, x, row, shade(rampMint, 15 - 8 * (row - on.top) / (on.bottom - on.top)));
  const SheetRect off = sheetRect(volumeOffPicture);
  setClip(canvas, off);
  fillRect(canvas, off, rim);
  fillRect(canvas, {off.left + 1, off.top + 1, off.right - 1, off.bottom - 1}, shade(rampSteel, 3));
  clearClip(canvas);
  return fitted;
}

// The notice lettering: every printable character, light on a dark cell, so a line of cells is a
// legible band over any picture.
bool drawNoticeLetters(Canvas* canvas) {
  // No clip is set for the letters; they rely on drawOverlayWords having cleared its last one.
  const uint8_t plate = shade(rampVoid, 1);
  const uint8_t ink = shade(rampGrey, 15);
  // The last letter must stay below the largest value of a char, or the loop would never end.
  for (char letter = noticeFirstLetter; letter <= noticeLastLetter; ++letter) {
    // Cells run left to right, then down: with 16 to a row, cell 35 would lie in row 2, column 3,
    // both counted from 0.
    const int32_t cell = letter - noticeFirstLetter;
    const int32_t left = noticeLettersPicture.left + cell % noticeCellsPerRow * noticeCellWidth;
    const int32_t top = noticeLettersPicture.top + cell / noticeCellsPerRow * noticeCellHeight;
    TextMask mask;
    if (!renderCell(fontMono, letter, 10, noticeCellWidth, noticeCellHeight, 9, &mask))
      return false;
    for (int32_t y = 0; y < noticeCellHeight; ++y)
      for (int32_t x = 0; x < noticeCellWidth; ++x)
        putPixel(canvas, left + x, top + y, maskAt(mask, x, y) ? ink : plate);
  }
  return true;
}

}  // namespace

bool writeOverlaySheet(const std::string& folder, const Colour* palette, std::string* fault) {
  Canvas canvas;
  makeCanvas(&canvas, overlaySheetWidth, overlaySheetHeight, transparentIndex);
  // The chain stops at the first drawing that fails, and no file is written then; the fault is set
  // only on failure.
  if (!drawHelpPage(&canvas) || !drawAssistsPage(&canvas) || !drawOverlayWords(&canvas) ||
      !drawNoticeLetters(&canvas)) {
    *fault = "a line of the help page does not fit its place";
    return false;
  }
  const std::string path = folder + "/" + overlaySheetFile;
  if (!writeBitmapFile(path, canvas, palette)) {
    *fault = "cannot write " + path;
    return false;
  }
  return true;
}
