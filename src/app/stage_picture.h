// A picture of a whole stage for stage writers: the full map with the squad and the objects.
#pragma once

#include <cstdint>

constexpr int32_t stagePictureWidth = 2400;
constexpr int32_t stagePictureHeight = 2700;
constexpr int32_t maxStagePictureShrink = 10;

// Loads stage stageIndex from the content of the working directory and writes its whole map with
// its units and objects at their start positions, drawn from "back.BMP" and "char.BMP", as an RGB
// PNG. The start view and the area the view can reach are outlined. Uses the display device of
// the run, or makes one for the call when a backend is installed. With shrink above 1 the picture
// is written smaller, each pixel the mean of shrink x shrink. With fitWidth (a thumbnail) only the
// part the view can reach is written, shrunk by the least factor (up to the largest) that makes it
// at most fitWidth wide. Returns 0, or 1 after printing why not.
int renderStagePicture(int32_t stageIndex, const char* pngPath, int32_t shrink = 1,
                       int32_t fitWidth = 0);
