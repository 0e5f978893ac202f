// The virtual key codes of keys and mouse buttons, in the classic numbering.
#pragma once

#include <cstdint>

// Virtual key codes (the classic numbering, so key tests read the same everywhere).
enum Key : int32_t {
  keyLeftButton = 1,
  keyRightButton = 2,
  keyTab = 9,
  keyReturn = 13,
  keyShift = 16,
  keyControl = 17,
  keyAlt = 18,
  keyEscape = 27,
  keySpace = 32,
  keyPageUp = 33,
  keyPageDown = 34,
  keyEnd = 35,
  keyHome = 36,
  keyLeft = 37,
  keyUp = 38,
  keyRight = 39,
  keyDown = 40,
  keyDelete = 46,
  key0 = 48,  // '0'..'9' are 48..57
  keyA = 65,  // 'A'..'Z' are 65..90
  keyH = 72,
  keyL = 76,
  keyM = 77,
  keyP = 80,
  keyS = 83,
  keyX = 88,
  keyY = 89,
  keyZ = 90,
  keyF1 = 112,  // F1..F12 are 112..123
  keyF12 = 123,
  keyPlus = 187,
  keyMinus = 189,
};
constexpr int32_t keyCount = 256;
