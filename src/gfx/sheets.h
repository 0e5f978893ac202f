// The picture sheets of the content: each file's name and size, for the game, the generator, the
// benchmarks and the tests.
#pragma once

#include <cstdint>

struct SheetSize {
  const char* fileName;
  int32_t width;
  int32_t height;
};

inline constexpr SheetSize teamSheet{"team.BMP", 464, 122};
inline constexpr SheetSize titleSheet{"title.BMP", 640, 1000};
inline constexpr SheetSize tileSheet{"back.BMP", 540, 150};  // 90 tiles of 30 x 30
inline constexpr SheetSize spriteSheet{"char.BMP", 640, 600};
inline constexpr SheetSize bandSheet{"area.BMP", 400, 4800};  // the spell bands
inline constexpr SheetSize wordSheet{"word.BMP", 241, 300};
inline constexpr SheetSize endingSheet{"EndBack.BMP", 640, 500};
inline constexpr SheetSize iconSheet{"icon.bmp", 32, 32};
