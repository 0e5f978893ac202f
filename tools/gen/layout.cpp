// The rectangle table of every sheet and its consistency check.
#include "tools/gen/layout.h"

#include <algorithm>

#include "gfx/sheet_pictures.h"

namespace {

// A rectangle of the game's own table, as the generator's sheets hold it.
constexpr SheetRect onSheet(const Rect& r) {
  // Copies edge by edge, so the cursor and the spell icons below take their rectangles from the
  // game's table and a change there reaches the generator without a second edit.
  return SheetRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

// Indexed by Sheet, so the order must follow that enum: tileSheet answers to sheetBack,
// spriteSheet to sheetChar, bandSheet to sheetArea and endingSheet to sheetEndBack. checkLayout
// takes bounds and file names from here but does not test the order itself, so a swapped pair
// would give pictures another sheet's size.
const SheetSize sheets[sheetCount] = {teamSheet, titleSheet, tileSheet,   spriteSheet,
                                      bandSheet, wordSheet,  endingSheet, iconSheet};

// Rows stand in PictureId order because pictureFrame uses the id as the index. Right and bottom
// edges are exclusive: {0, 0, 20, 20} is 20 pixels wide. The step may exceed the width to leave a
// gap: "unit healthy" has four frames with step 21, so they start at 0, 21, 42 and 63, and the
// hover marker on the fourth unit row can start at 84. Single pictures have one frame and step 0.
// A row with a parent reuses artwork, as "large digit 5, start screen edge" does by starting two
// pixels further right than its parent.
const Picture pictures[pictureCount] = {
    {picTeamLogo, sheetTeam, {0, 0, 464, 122}, 1, 0, noParent, "team logo"},

    {picTitleLogo, sheetTitle, {1, 1, 421, 253}, 1, 0, noParent, "title logo"},
    {picTitlePrompt, sheetTitle, {1, 254, 190, 278}, 1, 0, noParent, "prompt"},
    {picTitleStart, sheetTitle, {1, 279, 107, 303}, 1, 0, noParent, "start item"},
    {picTitleQuit, sheetTitle, {1, 304, 166, 328}, 1, 0, noParent, "quit item"},
    {picTitleBar, sheetTitle, {1, 329, 427, 366}, 1, 0, noParent, "bottom bar"},
    {picTitleCursor, sheetTitle, {1, 367, 20, 387}, 1, 0, noParent, "menu cursor"},
    {picTitleTile, sheetTitle, {1, 388, 21, 408}, 1, 0, noParent, "background tile"},

    {picTileRow0, sheetBack, {0, 0, 30, 30}, 18, 30, noParent, "tiles 0..17"},
    {picTileRow1, sheetBack, {0, 30, 30, 60}, 18, 30, noParent, "tiles 18..35"},
    {picTileRow2, sheetBack, {0, 60, 30, 90}, 18, 30, noParent, "tiles 36..53"},
    {picTileRow3, sheetBack, {0, 90, 30, 120}, 18, 30, noParent, "tiles 54..71"},
    {picTileRow4, sheetBack, {0, 120, 30, 150}, 18, 30, noParent, "tiles 72..89"},

    {picUnitHealthy, sheetChar, {0, 0, 20, 20}, 4, 21, noParent, "unit healthy"},
    {picUnitHurt, sheetChar, {0, 21, 20, 41}, 4, 21, noParent, "unit hurt"},
    {picUnitDead, sheetChar, {0, 42, 20, 62}, 4, 21, noParent, "unit dead"},
    {picUnitTaken, sheetChar, {0, 63, 20, 83}, 4, 21, noParent, "unit taken"},
    {picUnitHover, sheetChar, {84, 63, 104, 83}, 4, 21, noParent, "unit hover marker"},
    {picUnitIcon, sheetChar, {0, 0, 20, 20}, 4, 21, picUnitHealthy, "unit-kind icon"},
    {picLeaderHealthy, sheetChar, {0, 84, 60, 144}, 4, 60, noParent, "leader healthy"},
    {picLeaderHurt, sheetChar, {0, 145, 60, 205}, 4, 60, noParent, "leader hurt"},
    {picLeaderDead, sheetChar, {0, 206, 60, 266}, 1, 0, noParent, "leader dead"},
    {picLeaderTaken, sheetChar, {241, 84, 301, 144}, 1, 0, noParent, "leader taken"},
    {picLeaderHover, sheetChar, {61, 206, 121, 266}, 1, 0, noParent, "leader hover marker"},
    {picCursor, sheetChar, onSheet(cursorPicture), 1, 0, noParent, "cursor"},

    {picMarkSpell0, sheetChar, {123, 0, 128, 5}, 1, 0, noParent, "spell 0 corner"},
    {picMarkSpell1TopLeft, sheetChar, {177, 0, 182, 5}, 1, 0, noParent, "spell 1 top-left"},
    {picMarkSpell1BottomLeft, sheetChar, {177, 6, 182, 11}, 1, 0, noParent, "spell 1 bottom-left"},
    {picMarkSpell1TopRight, sheetChar, {183, 0, 188, 5}, 1, 0, noParent, "spell 1 top-right"},
    {picMarkSpell1BottomRight,
     sheetChar,
     {183, 6, 188, 11},
     1,
     0,
     noParent,
     "spell 1 bottom-right"},
    {picMarkSpell1Centre, sheetChar, {189, 0, 197, 8}, 1, 0, noParent, "spell 1 centre"},
    {picMarkSpell2, sheetChar, {198, 0, 208, 10}, 1, 0, noParent, "spell 2 centre"},
    {picMarkSpell3, sheetChar, {209, 0, 219, 10}, 1, 0, noParent, "spell 3 centre"},
    {picHealerReach, sheetChar, {490, 60, 550, 120}, 1, 0, noParent, "healer reach"},

    {picGoal, sheetChar, {0, 377, 60, 437}, 8, 60, noParent, "goal"},
    {picGrabberFree, sheetChar, {0, 284, 30, 314}, 8, 30, noParent, "grabber free"},
    {picGrabberHolding, sheetChar, {0, 267, 16, 283}, 4, 16, noParent, "grabber holding"},
    {picBlock, sheetChar, {0, 315, 30, 345}, 12, 30, noParent, "block"},
    {picCatcherPhase0, sheetChar, {167, 267, 177, 277}, 3, 10, noParent, "catcher phase 0"},
    {picCatcherPhase1, sheetChar, {198, 267, 208, 277}, 3, 10, noParent, "catcher phase 1"},
    {picCatcherPhase2, sheetChar, {229, 267, 243, 281}, 3, 14, noParent, "catcher phase 2"},
    {picPatroller, sheetChar, {0, 346, 30, 376}, 4, 30, noParent, "patroller"},
    {picBreakGoal, sheetChar, {232, 456, 322, 546}, 3, 91, noParent, "goal breaking"},
    {picBreakGrabber, sheetChar, {122, 206, 138, 222}, 3, 16, noParent, "grabber breaking"},
    {picBreakBlock, sheetChar, {171, 206, 187, 222}, 3, 16, noParent, "block breaking"},
    {picBreakCatcher, sheetChar, {122, 223, 132, 233}, 3, 10, noParent, "catcher breaking"},
    {picBreakPatroller, sheetChar, {220, 206, 250, 236}, 3, 30, noParent, "patroller breaking"},

    {picClockPlate, sheetChar, {0, 487, 100, 527}, 1, 0, noParent, "clock plate"},
    {picClockDigits, sheetChar, {0, 456, 20, 486}, 10, 20, noParent, "clock digits"},
    {picClockColon, sheetChar, {200, 456, 215, 486}, 1, 0, noParent, "clock colon"},
    {picListPlate, sheetChar, {540, 317, 640, 588}, 1, 0, noParent, "list plate"},
    {picPanelDigits, sheetChar, {0, 569, 12, 589}, 10, 12, noParent, "panel digits"},
    {picPanelSlash, sheetChar, {126, 569, 135, 589}, 1, 0, noParent, "panel slash"},
    {picSpellPlate, sheetChar, {0, 528, 100, 568}, 1, 0, noParent, "spell plate"},
    {picSpellPlateCurrent, sheetChar, {101, 528, 201, 568}, 1, 0, noParent, "current spell plate"},
    {picSpellIcon0, sheetChar, onSheet(spellIconPictures[0]), 1, 0, noParent, "spell 0 icon"},
    {picSpellIcon1, sheetChar, onSheet(spellIconPictures[1]), 1, 0, noParent, "spell 1 icon"},
    {picSpellIcon2, sheetChar, onSheet(spellIconPictures[2]), 1, 0, noParent, "spell 2 icon"},
    {picSpellIcon3, sheetChar, onSheet(spellIconPictures[3]), 1, 0, noParent, "spell 3 icon"},

    {picBand5, sheetArea, {0, 0, 400, 400}, 1, 0, noParent, "band 5"},
    {picBand4, sheetArea, {0, 400, 400, 800}, 1, 0, noParent, "band 4"},
    {picBand3, sheetArea, {0, 800, 400, 1200}, 1, 0, noParent, "band 3"},
    {picBand2, sheetArea, {0, 1200, 400, 1600}, 1, 0, noParent, "band 2"},
    {picBand1, sheetArea, {0, 1600, 400, 2000}, 1, 0, noParent, "band 1"},
    {picBand10, sheetArea, {0, 2000, 400, 2400}, 1, 0, noParent, "band 10"},
    {picBand9, sheetArea, {0, 2400, 400, 2800}, 1, 0, noParent, "band 9"},
    {picBand8, sheetArea, {0, 2800, 400, 3200}, 1, 0, noParent, "band 8"},
    {picBand7, sheetArea, {0, 3200, 400, 3600}, 1, 0, noParent, "band 7"},
    {picBand6, sheetArea, {0, 3600, 400, 4000}, 1, 0, noParent, "band 6"},
    {picBand11, sheetArea, {0, 4000, 400, 4400}, 1, 0, noParent, "band 11"},
    {picBand40, sheetArea, {0, 4400, 400, 4800}, 1, 0, noParent, "band 40"},

    {picLargeDigits0to4, sheetWord, {0, 30, 19, 60}, 5, 19, noParent, "large digits 0..4"},
    {picLargeDigit5, sheetWord, {95, 30, 114, 60}, 1, 0, noParent, "large digit 5"},
    {picLargeDigit5Start,
     sheetWord,
     {97, 30, 114, 60},
     1,
     0,
     picLargeDigit5,
     "large digit 5, start screen edge"},
    {picLargeDigits6to9, sheetWord, {114, 30, 133, 60}, 4, 19, noParent, "large digits 6..9"},
    {picStageHeading, sheetWord, {0, 61, 84, 96}, 1, 0, noParent, "stage heading"},
    {picSecondHeading, sheetWord, {85, 61, 165, 96}, 1, 0, noParent, "second heading"},
    {picStartWord, sheetWord, {0, 97, 73, 132}, 1, 0, noParent, "start word"},
    {picClearWord, sheetWord, {74, 97, 148, 132}, 1, 0, noParent, "clear word"},
    {picFailureWord, sheetWord, {149, 97, 222, 132}, 1, 0, noParent, "failure word"},
    {picTimeLine, sheetWord, {0, 156, 183, 177}, 1, 0, noParent, "time line"},
    {picMinutesLabel, sheetWord, {0, 236, 96, 257}, 1, 0, noParent, "minutes label"},
    {picSmallDigit0, sheetWord, {0, 200, 14, 217}, 1, 0, noParent, "small digit 0"},
    {picSmallDigit1, sheetWord, {16, 200, 28, 217}, 1, 0, noParent, "small digit 1"},
    {picSmallDigit2, sheetWord, {29, 200, 44, 217}, 1, 0, noParent, "small digit 2"},
    {picSmallDigit3, sheetWord, {45, 200, 60, 217}, 1, 0, noParent, "small digit 3"},
    {picSmallDigit4, sheetWord, {60, 200, 75, 217}, 1, 0, noParent, "small digit 4"},
    {picSmallDigit5, sheetWord, {75, 200, 89, 217}, 1, 0, noParent, "small digit 5"},
    {picSmallDigit6, sheetWord, {90, 200, 104, 217}, 1, 0, noParent, "small digit 6"},
    {picSmallDigit7, sheetWord, {105, 200, 119, 217}, 1, 0, noParent, "small digit 7"},
    {picSmallDigit8, sheetWord, {120, 200, 134, 217}, 1, 0, noParent, "small digit 8"},
    {picSmallDigit9, sheetWord, {135, 200, 148, 217}, 1, 0, noParent, "small digit 9"},

    {picEndLine0, sheetEndBack, {1, 1, 304, 49}, 1, 0, noParent, "ending line 0"},
    {picEndLine1, sheetEndBack, {1, 51, 372, 101}, 1, 0, noParent, "ending line 1"},
    {picEndLine2, sheetEndBack, {1, 103, 243, 152}, 1, 0, noParent, "ending line 2"},
    {picEndLine3, sheetEndBack, {1, 154, 323, 211}, 1, 0, noParent, "ending line 3"},
    {picEndLine4, sheetEndBack, {1, 213, 308, 270}, 1, 0, noParent, "ending line 4"},
    {picEndLine5, sheetEndBack, {1, 272, 494, 307}, 1, 0, noParent, "ending line 5"},
    {picEndLine6, sheetEndBack, {1, 309, 120, 368}, 1, 0, noParent, "ending line 6"},
    {picEndLine7, sheetEndBack, {1, 370, 291, 431}, 1, 0, noParent, "ending line 7"},
    {picEndLine8, sheetEndBack, {1, 433, 100, 478}, 1, 0, noParent, "ending line 8"},

    {picIcon, sheetIcon, {0, 0, 32, 32}, 1, 0, noParent, "window icon"},
};

// Uses the id as a plain index without a range check. That the row found really carries this id is
// what the first test in checkPictureTable establishes.
SheetRect pictureFrame(PictureId id, int32_t frame) {
  return frameOf(pictures[id], frame);
}

// Moves the first rectangle right by whole steps; top and bottom stay the same. A frame number out
// of range is clamped to the nearest end: for "unit hurt", frame 2 gives {42, 21, 62, 41}, frame 9
// gives the same as frame 3, and -1 the same as 0. The picture must have at least one frame, since
// std::clamp needs its lower bound not to exceed the upper.
SheetRect frameOf(const Picture& p, int32_t frame) {
  const int32_t f = std::clamp(frame, 0, p.frames - 1);
  return {p.first.left + f * p.stepX, p.first.top, p.first.right + f * p.stepX, p.first.bottom};
}

// Relies on the enum listing the bands downwards, 5 to 1 and then 10 to 6, as they lie on the
// sheet. Code 3 gives picBand1 - 2, which is picBand3, and code 8 gives picBand6 - 2, which is
// picBand8. Reordering those enum entries would break this arithmetic without a compile error.
PictureId bandOfCode(int32_t code) {
  if (code >= 1 && code <= 5) return static_cast<PictureId>(picBand1 - (code - 1));
  if (code >= 6 && code <= 10) return static_cast<PictureId>(picBand6 - (code - 6));
  if (code == 11) return picBand11;
  // Takes 40 and also each code outside 1..11, so 0 or 12 yields band 40 rather than a failure.
  return picBand40;
}

namespace {

// Shared edges count as inside. The unit-kind icon depends on this, since its frames equal those
// of its parent exactly.
bool inside(SheetRect inner, SheetRect outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The strict comparisons match the exclusive edges: rectangles that merely touch share no pixel.
// The last clock digit ends at 200 and the colon starts at 200, and this is not an overlap.
bool overlap(SheetRect a, SheetRect b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Builds the start of a fault message from the sheet's file name, the picture's name and the frame
// number, counted from 0. It reads sheets[p.sheet], so the sheet value must be a valid index.
std::string describe(const Picture& p, int32_t frame) {
  return std::string(sheets[p.sheet].fileName) + " " + p.name + " frame " + std::to_string(frame);
}

}  // namespace

// Runs the general check on the built-in table. The generator calls it before drawing, so a bad
// rectangle stops the run before a sheet is written.
bool checkLayout(std::string* fault) {
  return checkPictureTable(pictures, pictureCount, fault);
}

// Works in two passes: the first looks at each picture alone and against its parent, the second at
// pairs of pictures. It stops at the first fault and writes the message only then, so on success
// the string keeps its old content. An empty table passes. Sheet sizes come from the global sheets
// array whichever table is given.
bool checkPictureTable(const Picture* table, int32_t count, std::string* fault) {
  for (int32_t i = 0; i < count; ++i) {
    const Picture& p = table[i];
    // Comes first because ids and parents are used as indices; a row out of place would make
    // lookups return another picture.
    if (p.id != i) {
      *fault = std::string("picture table out of order at ") + p.name;
      return false;
    }
    // The sheet as a rectangle at the origin, so a frame may end exactly at the sheet's width or
    // height.
    const SheetRect whole = {0, 0, sheets[p.sheet].width, sheets[p.sheet].height};
    for (int32_t f = 0; f < p.frames; ++f) {
      const SheetRect r = frameOf(p, f);
      // Emptiness needs its own test: a rectangle with right equal to left can still lie inside
      // the sheet, and overlap would not report it reliably.
      if (r.right <= r.left || r.bottom <= r.top || !inside(r, whole)) {
        *fault = describe(p, f) + " lies outside its sheet or is empty";
        return false;
      }
      if (p.parent != noParent) {
        // The range test has to precede the use of parent as an index into the table below.
        if (p.parent < 0 || p.parent >= count) {
          *fault = describe(p, f) + " names a parent outside the table";
          return false;
        }
        // The child's frame must fit whole into one single parent frame; lying across two
        // neighbours is not enough. Digit 5 at the start screen edge spans 97..114 and fits its
        // parent's 95..114.
        bool held = false;
        const Picture& parent = table[p.parent];
        for (int32_t g = 0; g < parent.frames; ++g) held = held || inside(r, frameOf(parent, g));
        // The sheets are compared too, because equal coordinates on different sheets are different
        // pixels.
        if (!held || parent.sheet != p.sheet) {
          *fault = describe(p, f) + " is not inside its parent " + parent.name;
          return false;
        }
      }
    }
  }
  // Second pass, over pictures that own their pixels. Starting j at i takes each pair once and
  // includes the picture paired with itself.
  for (int32_t i = 0; i < count; ++i) {
    const Picture& a = table[i];
    // Children share pixels with their parent on purpose, so they are left out on both sides of
    // the comparison.
    if (a.parent != noParent) continue;
    for (int32_t j = i; j < count; ++j) {
      const Picture& b = table[j];
      // Pictures on different sheets cannot collide, even where their rectangles are the same.
      if (b.parent != noParent || b.sheet != a.sheet) continue;
      // Within one picture g starts after f, so no frame is compared with itself, yet a step
      // smaller than the frame width is still found. A frame 20 wide with step 19 would overlap
      // its neighbour by one column.
      for (int32_t f = 0; f < a.frames; ++f)
        for (int32_t g = (i == j ? f + 1 : 0); g < b.frames; ++g)
          if (overlap(frameOf(a, f), frameOf(b, g))) {
            *fault = describe(a, f) + " overlaps " + describe(b, g);
            return false;
          }
    }
  }
  return true;
}
