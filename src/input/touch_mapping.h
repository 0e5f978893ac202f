// Fingers on the picture turned into the game's own inputs. One meaning per gesture:
//   a tap on the play field is a left click there (on the title and the ending, Space);
//   a press that moves past the dead zone is a left drag whose press is where the finger first
//   touched; a press held still for longPressMilliseconds is a right click (charge);
//   two fingers moving scroll the map (the arrow keys, the map following the fingers).
// The cursor goes where the finger is. Positions are game pixels, possibly outside the picture.
#pragma once

#include <cstdint>

#include "input/key_bindings.h"
#include "platform/geometry.h"
#include "world/world.h"  // playField

// What a tap means on the screen the game shows.
enum class PointerScreen : uint8_t {
  field,  // play and the editor: the mouse buttons
  menu,   // the title and the ending: Space
};

constexpr int32_t touchDeadZone = 12;  // game pixels a press moves before it is a drag
constexpr uint32_t longPressMilliseconds = 500;
constexpr int32_t touchScrollStep = 7;  // pixels the view moves per frame of an arrow key
constexpr Rect touchScreen{0, 0, 640, 480};
constexpr Rect touchPlayField = playField;

struct TouchFinger {
  bool active;
  int32_t id;
  Point start;  // where it touched
  Point at;     // where it is
};

struct TouchState {
  enum Gesture : uint8_t {
    idle,       // no finger
    pressing,   // one finger, still within the dead zone and before the long press
    dragging,   // the left button is held
    holding,    // the long press gave the right button, held until the finger lifts
    scrolling,  // two fingers: arrow keys while they move
    finished,   // the gesture is over; waiting for every finger to lift
  } gesture = idle;
  TouchFinger fingers[2]{};
  uint32_t pressedAt = 0;   // when the first finger touched
  bool cursorHeld = false;  // the drag's press shows this frame; the finger shows from the next
  Point scrollFrom{0, 0};   // the fingers' midpoint that the scroll has followed so far
  bool scrollKeys[4]{};     // Left, Right, Up, Down held by the scroll
};

void touchDown(TouchState* state, int32_t id, Point at, uint32_t now, PointerScreen screen,
               GameInputs* out);
void touchMove(TouchState* state, int32_t id, Point at, PointerScreen screen, GameInputs* out);
void touchUp(TouchState* state, int32_t id, PointerScreen screen, GameInputs* out);
// Once per frame, before the frame's events: the long press, the drag's cursor and the scroll.
void touchFrame(TouchState* state, uint32_t now, PointerScreen screen, GameInputs* out);
// While a press may still become a long press on the play field: where, and how far it has
// filled (0 to 1000); false otherwise. The backends draw their sign from it.
bool longPressProgress(const TouchState& state, uint32_t now, PointerScreen screen, Point* at,
                       int32_t* permille);
