// The names of the unit and object kinds and of the spells, as the editor shows them.
#pragma once

#include <cstdint>

#include "editor/document.h"

inline const char* kindName(ActorList list, int32_t kind) {
  static const char* const unitNames[kindCount] = {"leader", "striker", "guard", "scout", "healer"};
  static const char* const objectNames[kindCount] = {"goal", "grabber", "block", "catcher",
                                                     "patroller"};
  const int8_t low = static_cast<int8_t>(static_cast<uint8_t>(kind & 0xff));
  if (low < 0 || low >= kindCount) return "unknown kind";
  return list == unitList ? unitNames[low] : objectNames[low];
}

// The spells by the elements they give, as the help page and the cue marks name them.
inline const char* spellName(int32_t spell) {
  static const char* const names[] = {"fire", "spark", "star", "void"};
  return spell >= 0 && spell < 4 ? names[spell] : "unknown spell";
}
