// The editor's panel: the heading and the stage's title, the tool buttons, the tile palette, the
// kinds, the time and the charges, the view on the small map, and the words at its foot.
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/editor_state.h"
#include "editor/kind_names.h"
#include "gfx/bitmap.h"
#include "gfx/sheet_pictures.h"
#include "pack/pack.h"
#include "platform/devices.h"
#include "render/sprites.h"
#include "world/world.h"

namespace {

// Paints the editor's panel from the shared editor state and puts the place under the cursor into
// words. drawPanel runs the drawing steps in a fixed order: the heading clears the whole panel,
// pictures and marks follow, and the words come last. Places come from the layout constants, which
// describePlace also tests the cursor against, so words and pictures agree. Wrapped text goes
// through lineEnd and nextLineStart, both when it is drawn and when panelLineCount measures it.
constexpr uint32_t keyed = blitSourceColorKey | blitWait;
constexpr uint8_t panelColour = 255;

// The minus and plus buttons: a dark square with a grey edge and a white bar or cross.
constexpr Rect buttonBar{2, 4, 8, 6};
// Bar and upright are both centred on (5, 5) of the 10 x 10 button, so together they form an even
// cross.
constexpr Rect buttonUpright{4, 2, 6, 8};

// Indexed by Tool, like the three tables below: the order must follow the enum. It also sets the
// buttons' places, three to a row.
const char* const toolNames[toolCount] = {"line", "rect", "pick", "unit", "obj", "erase"};
const char* const toolWords[toolCount] = {"paint tiles", "paint tiles",   "pick a tile",
                                          "place units", "place objects", "erase"};
// The tool's word over the map, before the tile's column and row (the kind for unit and obj).
const char* const mapWords[toolCount] = {"paint", "paint", "pick", "", "", "erase"};
// Each fits the panel's two lines of help; the help page (F1) says the rest.
const char* const toolHelp[toolCount] = {
    "click paints, a drag a line",  "a drag paints a rectangle",
    "click takes the map's tile",   "click places, drag moves one",
    "click places, drag moves one", "click deletes a unit or object",
};
// Drawn without wrapping, so it may not exceed lettersPerLine; these are exactly 16 letters.
constexpr const char* keyHints = "f1 help  f5 play";

Rect shifted(const Rect& r, int32_t x, int32_t y) {
  return Rect{r.left + x, r.top + y, r.right + x, r.bottom + y};
}

void drawButton(int32_t left, int32_t top, bool plus) {
  const Rect button{left, top, left + buttonSize, top + buttonSize};
  fillArea(button, editor.dark);
  drawFrame(button, editor.grey, wholeScreen);
  fillArea(shifted(buttonBar, left, top), editor.white);
  if (plus) fillArea(shifted(buttonUpright, left, top), editor.white);
}

void drawRowButtons(int32_t top) {
  drawButton(minusButtonLeft, top, false);
  drawButton(plusButtonLeft, top, true);
}

// Sixteen bytes hold any 32-bit value: at most eleven characters with the sign, and the ending
// zero.
int32_t drawNumber(int32_t value, int32_t x, int32_t y, LetterColour colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return drawLetters(text, x, y, colour);
}

// Where the panel's line of text that starts at start ends: at the last space that lets it fit,
// or cut at the panel's width when one word is longer.
size_t lineEnd(const char* text, size_t start, size_t length) {
  const size_t end = start + lettersPerLine;
  if (end >= length) return length;
  // The search starts at the letter just past the line, so a word that ends exactly at the edge
  // stays whole. "click paints, a drag a line" has the d of "drag" at 16, steps back to the space
  // at 15 and gives "click paints, a".
  size_t space = end;
  while (space > start && text[space] != ' ') space--;
  // With no space after start the word is cut at 16 letters. Either way the end lies beyond start,
  // which is what lets the callers' loops finish.
  return space > start ? space : end;
}

// Skips the spaces at the break, so the next line does not begin with a blank.
size_t nextLineStart(const char* text, size_t end, size_t length) {
  while (end < length && text[end] == ' ') end++;
  return end;
}

// Writes text over as many lines as it needs, breaking between words, no lower than lastY;
// returns the next line's y.
int32_t drawWrapped(const char* text, int32_t y, LetterColour colour, int32_t lastY) {
  char line[lettersPerLine + 1];
  const size_t length = std::strlen(text);
  size_t start = 0;
  // Text that would start below lastY is dropped without a mark. If y is already below it, nothing
  // is drawn and y comes back unchanged.
  while (start < length && y <= lastY) {
    const size_t end = lineEnd(text, start, length);
    const size_t letters = end - start;
    std::memcpy(line, text + start, letters);
    line[letters] = 0;
    drawLetters(line, textLeft, y, colour);
    y += textLineHeight;
    start = nextLineStart(text, end, length);
  }
  return y;
}

void drawHeading() {
  // Has to come before all other drawing on the panel, as it wipes the whole area.
  fillArea(panelArea, panelColour);
  bltClipped(backBuffer, headingPlace.x, headingPlace.y, surfaceSlotC, headingPicture, keyed);
  char title[32];
  // Stage index 3 reads "stage 4", with " new" for a stage not yet in the content and " *" while
  // there are unsaved changes.
  std::snprintf(title, sizeof title, "stage %d%s%s", editor.content.stageIndex + 1,
                editor.content.newStage ? " new" : "", unsaved() ? " *" : "");
  drawLetters(title, titlePlace.x, titlePlace.y, letterGold);
}

void drawToolButtons() {
  for (int32_t t = 0; t < toolCount; t++) {
    // Tool 4 is in column 1, row 1: left 541 + 33 = 574, top 32 + 13 = 45. The fill below stops
    // one pixel short of the step, which leaves a gap between buttons.
    const int32_t left = toolButtons.left + t % toolColumns * toolButtonWidth;
    const int32_t top = toolButtons.top + t / toolColumns * toolButtonHeight;
    const bool chosen = editor.tool == t;
    fillArea(Rect{left, top, left + toolButtonWidth - 1, top + toolButtonHeight - 1},
             chosen ? editor.grey : editor.dark);
    drawLetters(toolNames[t], left + 1, top + 1, chosen ? letterGold : letterPlain);
  }
}

void drawChosenTile() {
  // A code outside 0..89 has no cell in the palette, so nothing is framed.
  if (editor.tile < 0 || editor.tile >= paletteTiles) return;
  const int32_t left = paletteArea.left + editor.tile % paletteColumns * paletteCell;
  const int32_t top = paletteArea.top + editor.tile / paletteColumns * paletteCell;
  // The frame lies one pixel outside the cell and is clipped to the panel, not the palette, so
  // cells at the palette's edge keep all four sides. Tile 20 has its cell at (565, 80) and its
  // frame from (564, 79).
  drawFrame(Rect{left - 1, top - 1, left + paletteCell + 1, top + paletteCell + 1}, editor.yellow,
            panelArea);
}

// The kinds: a cell-sized cut from the middle of each first picture.
void drawKinds() {
  constexpr int32_t half = kindCell / 2;
  for (int32_t k = 0; k < kindCount; k++) {
    for (ActorList list : {unitList, objectList}) {
      const Rect& picture = (list == unitList ? unitStartPictures : objectStartPictures)[k];
      const Rect& row = list == unitList ? unitKindRow : objectKindRow;
      const int32_t cx = (picture.left + picture.right) / 2,
                    cy = (picture.top + picture.bottom) / 2;
      const int32_t width = picture.right - picture.left, height = picture.bottom - picture.top;
      // A picture narrower than the cell gives only its own width, so the cut does not reach into
      // its neighbours on the sheet. Halving drops an odd pixel: width 15 gives 7 on each side, 14
      // in all.
      const int32_t halfW = width < kindCell ? width / 2 : half;
      const int32_t halfH = height < kindCell ? height / 2 : half;
      const int32_t left = row.left + k * kindCell;
      bltClipped(backBuffer, left + half - halfW, row.top + half - halfH, surfaceSlotB,
                 Rect{cx - halfW, cy - halfH, cx + halfW, cy + halfH}, keyed);
      // Both cases depend on the tool in hand, so at most one kind in the two rows is framed.
      const bool chosen = list == unitList ? (editor.tool == toolUnit && editor.unitKind == k)
                                           : (editor.tool == toolObject && editor.objectKind == k);
      if (chosen)
        drawFrame(Rect{left, row.top, left + kindCell, row.top + kindCell}, editor.yellow, row);
    }
  }
}

void drawTimeAndCharges() {
  drawLetters("time", labelLeft, timeRowTop, letterPlain);
  drawNumber(editor.document.timeLimit, timeNumberLeft, timeRowTop, letterGold);
  drawRowButtons(timeRowTop);
  for (int32_t s = 0; s < spellCount; s++) {
    // The rows start at 219, 230, 241 and 252; describePlace divides by the same height to find
    // the spell.
    const int32_t top = spellRowTop + s * spellRowHeight;
    bltClipped(backBuffer, spellIconLeft, top, surfaceSlotB, spellIconPictures[s], keyed);
    drawLetters("stock", stockLabelLeft, top, letterPlain);
    drawNumber(editor.document.spells[s], stockNumberLeft, top, letterGold);
    drawRowButtons(top);
  }
}

// The view's rectangle on the small map.
void drawViewOnMinimap() {
  // One pixel of the small map stands for one tile, so the view's pixel offset is divided by
  // tileSize.
  const int32_t left = minimapArea.left + editor.viewX / tileSize;
  const int32_t top = minimapArea.top + editor.viewY / tileSize;
  // The extra pixel takes in the tile that is only partly visible when the view does not start on
  // a tile's edge.
  drawFrame(Rect{left, top, left + viewWidth / tileSize + 1, top + viewHeight / tileSize + 1},
            editor.yellow, minimapArea);
}

// The words: the place under the cursor, the check, the last message.
void drawWords(int32_t cursorX, int32_t cursorY) {
  char name[64], help[160];
  describePlace(cursorX, cursorY, name, sizeof name, help, sizeof help);
  drawLetters(name, textLeft, textTop, letterGold);
  // The help gets the rows at 371 and 382. Each block returns where it ended and the next starts
  // textGap below, so short texts let the later ones move up.
  int32_t y = drawWrapped(help, textTop + textLineHeight, letterPlain, placeHelpLastLine);
  const StageProblem& problem = editor.problem;
  const LetterColour problemColour = problem.kind == problemNone ? letterGreen
                                     : problem.fatal             ? letterRed
                                                                 : letterGold;
  // Editing a pack, its file's name stays on the line above the key hints, whatever the messages.
  const std::string edited = editedPackLine();
  // With a pack mounted, every limit below rises by one line, which keeps the row at
  // statusLastLine free for the file's name.
  const int32_t editedLines = edited.empty() ? 0 : textLineHeight;
  y = drawWrapped(problem.text, y + textGap, problemColour, problemLastLine - editedLines);
  // The proof's words share the problem's limit, so a long problem text can leave them little or
  // no room, while the status keeps its line.
  if (editor.proof[0])
    y = drawWrapped(editor.proof, y + textGap, editor.proofColour, problemLastLine - editedLines);
  drawWrapped(editor.status, y + textGap, editor.statusColour, statusLastLine - editedLines);
  if (!edited.empty()) drawLetters(edited.c_str(), textLeft, statusLastLine, letterPlain);
  drawLetters(keyHints, textLeft, keyHintTop, letterGold);
}

}  // namespace

// Counts the lines drawWrapped would need if no lastY stopped it; a text without letters needs 0.
int32_t panelLineCount(const char* text) {
  const size_t length = std::strlen(text);
  int32_t lines = 0;
  for (size_t start = 0; start < length; lines++)
    start = nextLineStart(text, lineEnd(text, start, length), length);
  return lines;
}

std::string editedPackLine() {
  const Pack* pack = mountedPack();
  if (!pack) return "";
  // Looks for both kinds of slash, so paths in either style are cut down to the file name.
  const size_t slash = pack->path.find_last_of("/\\");
  const std::string file = pack->path.substr(slash == std::string::npos ? 0 : slash + 1);
  // The prefix takes 5 of the 16 letters, so names of up to 11 get it; longer ones stand alone and
  // are cut at 16, because this line is drawn without wrapping.
  const std::string shown = file.size() + 5 <= lettersPerLine ? "pack " + file : file;
  return shown.substr(0, lettersPerLine);
}

const char* toolName(Tool tool) {
  return tool >= 0 && tool < toolCount ? toolNames[tool] : "";
}

// The small pictures are drawn before the chosen tile's frame and the view's rectangle, so those
// marks end up on top.
void drawPanel(int32_t cursorX, int32_t cursorY) {
  drawHeading();
  drawToolButtons();
  drawSmallPictures();
  drawChosenTile();
  drawKinds();
  drawTimeAndCharges();
  drawViewOnMinimap();
  drawWords(cursorX, cursorY);
}

// The first area that holds the point decides. Both buffers are filled on every path, cut to their
// sizes by snprintf.
void describePlace(int32_t x, int32_t y, char* name, size_t nameSize, char* text, size_t textSize) {
  if (x < viewWidth) {
    // The view's offset is added before the division; dividing the two separately would name the
    // wrong tile while the view stands between tiles.
    const int32_t column = (x + editor.viewX) / tileSize, row = (y + editor.viewY) / tileSize;
    const char* word = mapWords[editor.tool];
    // The table has no word for the two placing tools; the chosen kind takes its place.
    if (editor.tool == toolUnit) word = kindName(unitList, editor.unitKind);
    if (editor.tool == toolObject) word = kindName(objectList, editor.objectKind);
    std::snprintf(name, nameSize, "%s %d,%d", word, column, row);
    std::snprintf(text, textSize, "%s", toolHelp[editor.tool]);
    return;
  }
  if (inside(toolButtons, x, y)) {
    const int32_t t = (y - toolButtons.top) / toolButtonHeight * toolColumns +
                      (x - toolButtons.left) / toolButtonWidth;
    // Keeps the index inside the word tables should a point on the lower edge count as inside and
    // give a third row.
    const Tool tool = static_cast<Tool>(t < toolCount ? t : toolCount - 1);
    std::snprintf(name, nameSize, "%s", toolWords[tool]);
    std::snprintf(text, textSize, "%s", toolHelp[tool]);
  } else if (inside(paletteArea, x, y)) {
    // The reverse of drawChosenTile: at (567, 85) the row is 25 / 10 = 2 and the column 22 / 10 =
    // 2, so the code is 2 * 9 + 2 = 20.
    const int32_t code =
        (y - paletteArea.top) / paletteCell * paletteColumns + (x - paletteArea.left) / paletteCell;
    std::snprintf(name, nameSize, "tile %d", code);
    std::snprintf(text, textSize, "%s: click to paint with it",
                  tileSolid(code) ? "solid" : "ground");
  } else if (inside(unitKindRow, x, y) || inside(objectKindRow, x, y)) {
    const ActorList list = inside(unitKindRow, x, y) ? unitList : objectList;
    // Both rows of kinds start at the same left edge, so the unit row's serves for objects too.
    std::snprintf(name, nameSize, "%s", kindName(list, (x - unitKindRow.left) / kindCell));
    std::snprintf(text, textSize, "click the map to place %s",
                  list == unitList ? "units" : "objects");
  } else if (inside(minimapArea, x, y)) {
    std::snprintf(name, nameSize, "map");
    std::snprintf(text, textSize, "click to jump there");
  } else if (y >= timeRowTop && y < timeRowTop + buttonSize) {
    // Only y is tested for the time and spell rows, so the label, the number and the buttons all
    // show the same help.
    std::snprintf(name, nameSize, "time limit");
    std::snprintf(text, textSize, "- and + by 10 s, with shift 1 s");
  } else if (y >= spellRowTop && y < spellRowTop + spellCount * spellRowHeight) {
    std::snprintf(name, nameSize, "%s", spellName((y - spellRowTop) / spellRowHeight));
    std::snprintf(text, textSize, "- and + change its charges");
  } else {
    // Anywhere else on the panel the words name the tool in hand.
    std::snprintf(name, nameSize, "%s", toolWords[editor.tool]);
    std::snprintf(text, textSize, "f1 shows every key and tool");
  }
}
