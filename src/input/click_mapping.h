// Sending a unit without a drag (send = click): the left button's clicks of every pointer (the
// mouse, a tap, the pad's A) become the drag the game knows. The first click gives the game the
// press where it was and keeps the button held; the next click elsewhere gives the release
// there, so the picked unit walks to it; a click on the same spot again lets the unit go where it
// stands. A press that moves past the dead zone before it lets go is a drag, as without the
// assist. The right button is never touched.
#pragma once

#include <cstdint>

#include "input/key_bindings.h"
#include "platform/geometry.h"

constexpr int32_t clickDeadZone = 12;  // game pixels between two clicks on the same spot

struct ClickSendState {
  enum Stage : uint8_t {
    idle,       // the game's button is up
    pressing,   // the first click's press is given; its release is still held
    picked,     // the game holds the button at pickedAt; the next click ends it
    sending,    // the second click's press is held; its release gives the game's
    repressing  // nothing was picked: the press moves to the new click at the next frame
  } stage = idle;
  Point pickedAt{0, 0};
  Point pressAt{0, 0};  // repressing: where the new press goes
  bool releaseSeen = false;
};

// A left button press or release of the player's at `at`; unitPicked tells whether the game
// holds a picked unit now.
void clickButton(ClickSendState* state, bool down, Point at, bool unitPicked, GameInputs* out);
// Once a frame, before the frame's events: a press moved to a new click goes in.
void clickFrame(ClickSendState* state, GameInputs* out);
// Play is left, or the focus lost: the game's button goes up and the state starts afresh.
void clickLetGo(ClickSendState* state, GameInputs* out);
// Whether the game's left button is held by the mapping rather than by the player.
bool clickHolding(const ClickSendState& state);
