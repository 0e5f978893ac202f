// The assists of the running game.
#include "assist/assist.h"

Assists assists;

bool operator==(const Assists& a, const Assists& b) {
  return a.sendByClick == b.sendByClick && a.speedPercent == b.speedPercent &&
         a.largeCursor == b.largeCursor && a.shapeCues == b.shapeCues && a.speech == b.speech;
}
