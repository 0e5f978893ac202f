// The drawing of every sheet, and the small helpers the sheets share.
#pragma once

#include <cstdint>

#include "tools/gen/canvas.h"
#include "tools/gen/layout.h"
#include "tools/gen/lettering.h"
#include "tools/gen/palette.h"

// Sets the clip to a picture's frame and returns the frame, so nothing drawn leaves it.
SheetRect beginPicture(Canvas* canvas, PictureId id, int32_t frame);

enum Align : int32_t { alignCentre, alignLeft };

struct LetterStyle {
  Ramp ramp;
  int32_t topLevel;     // shade at the top of the ink
  int32_t bottomLevel;  // shade at the bottom
  uint8_t outline;      // index of the one-pixel rim, or transparentIndex for none
  bool shadow;          // a dark copy one pixel right and down
  Align align;
};

// Fits the text into the rectangle (leaving room for rim and shadow) and draws it. Returns false
// when the text cannot be fitted.
bool drawText(Canvas* canvas, SheetRect rect, Font font, const char* text, const LetterStyle& style,
              double minRatio = 0.55, double maxRatio = 1.1);
// Draws a rendered mask with its top-left corner at x, y.
void drawMask(Canvas* canvas, const TextMask& mask, int32_t x, int32_t y, const LetterStyle& style);
// Gives every transparent pixel of the rectangle that touches a drawn pixel the rim index.
void outlineRect(Canvas* canvas, SheetRect rect, uint8_t index);
// A lit sphere of radius r (a disc shaded from the upper left).
void shadeBall(Canvas* canvas, double cx, double cy, double r, Ramp ramp, double light = 1.0);
void fillDisc(Canvas* canvas, double cx, double cy, double r, uint8_t index);
void fillEllipse(Canvas* canvas, double cx, double cy, double rx, double ry, uint8_t index);
void drawRing(Canvas* canvas, double cx, double cy, double r, double width, uint8_t index);

void drawTeamSheet(Canvas* canvas);
void drawTitleSheet(Canvas* canvas);
void drawBackSheet(Canvas* canvas);
void drawCharSheet(Canvas* canvas);
void drawPanelPictures(Canvas* canvas);
void drawAreaSheet(Canvas* canvas);
void drawWordSheet(Canvas* canvas);
void drawEndBackSheet(Canvas* canvas);
void drawIconSheet(Canvas* canvas);
