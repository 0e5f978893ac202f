// Pictures of the sprite sheet ("char.BMP") drawn by more than one part of the program: the game's
// panel and play frame, the editor, and the generator that paints them there.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

inline constexpr int32_t spellIconCount = 4;
// The icon of each spell, as the panel lists the stocks.
inline constexpr Rect spellIconPictures[spellIconCount] = {
    {130, 12, 140, 22}, {177, 12, 187, 22}, {188, 12, 198, 22}, {199, 12, 209, 22}};
// The mouse cursor of play and of the editor, its hot spot 8 pixels in from its top-left corner.
inline constexpr Rect cursorPicture{84, 0, 101, 17};
