// Golden frames of the drawing tests: the back buffer of each named case against a line of
// tests/expected/render-frames.txt, made once from a build whose drawing was checked by hand.
#pragma once

#include <cstdint>
#include <string>

namespace rendertest {

// What one case drew: the rectangle of the pixels that differ from the background (left, top,
// right, bottom; all 0 when nothing was drawn), how many there are, and a digest of the screen.
struct FrameDigest {
  int32_t left, top, right, bottom;
  int32_t changed;
  uint64_t digest;
};
FrameDigest digestBackBuffer();

// Compares the back buffer with the golden frame `name` and returns what was drawn. On a
// difference the test fails naming both lines, and the frame drawn is written as a PNG of grey
// levels into the build folder. With AURA_UPDATE_EXPECTED=1 the line is written anew instead:
// after an intended change of the drawing, update the file and look at the frames it describes.
FrameDigest expectGoldenFrame(const std::string& name);

}  // namespace rendertest
