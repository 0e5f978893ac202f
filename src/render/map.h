// The visible window of the tile map.
#pragma once

// Draws 19 x 17 tiles from surfaceSlotA at the scroll position; cells outside the map show 71.
void drawMap();
