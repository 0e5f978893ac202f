// The SDL backend's touch screen and game controllers: their events handed to the platform's
// front, controllers opened and closed as they are plugged in and out, the long press's sign
// drawn over the window (never into the game's frame), and a virtual controller for tests.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/backend.h"

// Starts the controller subsystem and, when the settings hold a virtual pad's lines, attaches a
// virtual controller that plays them flip by flip (for tests under Xvfb).
void openSdlDevices(const std::vector<VirtualPadLine>& virtualPadLines);
void closeSdlDevices();
// Takes the event when it belongs to a finger or a controller (true); `picture` is where the
// game's picture lies in the window's pixels, `windowWidth` and `windowHeight` the window's size
// in pixels. Mouse events SDL makes from fingers are taken too, and dropped.
bool handleSdlDeviceEvent(const SDL_Event& event, const SDL_Rect& picture, int windowWidth,
                          int windowHeight);
// The virtual key of the key at a place (a US keyboard's key there); -1 for other places.
int32_t placedKey(SDL_Scancode place);
// Called at each present: the virtual controller's lines of the flips presented so far.
void advanceVirtualPad();
// The dots of the long press's sign in window pixels, filling round the finger; the count (0
// while there is no long press).
constexpr int maxSignDots = 48;
int longPressDots(const SDL_Rect& picture, SDL_Rect dots[maxSignDots]);
