// The editor's sheet "edit.BMP": every letter the editor's panel writes, one cell each, in the
// lettering of the other screens, and the heading "STAGE EDITOR".
#include "tools/gen/art_editor.h"

#include <cstring>

#include "src/editor/editor_sheet.h"
#include "tools/gen/art.h"

namespace {

struct RowStyle {
  Ramp ramp;
  int32_t top, bottom;
};
constexpr RowStyle rowStyles[letterColourCount] = {
    {rampGrey, 15, 11}, {rampGold, 15, 9}, {rampCrimson, 15, 9}, {rampMint, 15, 9}};

// One letter, as tall as the cell allows and squeezed to its width, at the cell's foot.
bool drawLetter(Canvas* canvas, char letter, int32_t left, int32_t top, const RowStyle& row) {
  if (letter == ' ') return true;
  const char text[2] = {letter, 0};
  const LetterStyle style = {row.ramp, row.top, row.bottom, transparentIndex, true, alignCentre};
  TextMask mask;
  if (letter == '+') {
    // The font's plus squeezed this narrow loses its upright: a cross drawn by hand.
    mask.width = mask.height = letterWidth - 1;
    mask.ink.assign(static_cast<size_t>(mask.width * mask.height), 0);
    for (int32_t i = 0; i < mask.width; i++) {
      mask.ink[static_cast<size_t>(mask.width / 2 * mask.width + i)] = 255;
      mask.ink[static_cast<size_t>(i * mask.width + mask.width / 2)] = 255;
    }
  }
  for (int32_t across = 8; across >= 4 && letter != '+'; --across) {
    if (!renderText(fontCondensed, text, across, letterHeight - 1, &mask)) return false;
    if (mask.width <= letterWidth - 1 && mask.height <= letterHeight - 1) break;
  }
  if (mask.width > letterWidth - 1 || mask.height > letterHeight - 1) return false;
  // Capitals and digits stand on one base line; signs sit halfway up, the comma hangs below it.
  const int32_t base = top + letterHeight - 2;
  int32_t y = base - mask.height;
  if (std::strchr("-+=*<>", letter)) y = base - 4 - mask.height / 2;
  if (letter == ',') y = base - mask.height + 2;
  if (letter == '\'') y = top + 1;
  drawMask(canvas, mask, left + (letterWidth - 1 - mask.width) / 2, y, style);
  return true;
}

}  // namespace

bool writeEditorSheet(const std::string& folder, const Colour* palette, std::string* fault) {
  Canvas canvas;
  makeCanvas(&canvas, editorSheetWidth, editorSheetHeight, transparentIndex);
  for (int32_t colour = 0; colour < letterColourCount; ++colour) {
    for (int32_t i = 0; i < editorLetterCount; ++i) {
      const int32_t left = i * letterWidth, top = colour * letterHeight;
      setClip(&canvas, {left, top, left + letterWidth, top + letterHeight});
      if (!drawLetter(&canvas, editorLetters[i], left, top, rowStyles[colour])) {
        *fault =
            std::string("the editor's letter '") + editorLetters[i] + "' does not fit its cell";
        return false;
      }
    }
  }
  const SheetRect heading = {headingPicture.left, headingPicture.top, headingPicture.right,
                             headingPicture.bottom};
  setClip(&canvas, heading);
  if (!drawText(&canvas, heading, fontBold, "STAGE EDITOR",
                {rampGold, 15, 7, 0, true, alignCentre})) {
    *fault = "the editor's heading does not fit its place";
    return false;
  }
  clearClip(&canvas);
  const std::string path = folder + "/" + editorSheetFile;
  if (!writeBitmapFile(path, canvas, palette)) {
    *fault = "cannot write " + path;
    return false;
  }
  return true;
}
