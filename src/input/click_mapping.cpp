// The clicks of send = click made into the game's press and release.
#include "input/click_mapping.h"

namespace {

bool near(Point a, Point b) {
  const int64_t dx = b.x - int64_t{a.x}, dy = b.y - int64_t{a.y};
  return dx * dx + dy * dy <= int64_t{clickDeadZone} * clickDeadZone;
}

void give(GameInputs* out, Point at, bool down) {
  out->cursor(at.x, at.y);
  out->key(keyLeftButton, down);
}

}  // namespace

void clickButton(ClickSendState* state, bool down, Point at, bool unitPicked, GameInputs* out) {
  switch (state->stage) {
    case ClickSendState::idle:
      if (!down) return;
      give(out, at, true);
      state->pickedAt = at;
      state->stage = ClickSendState::pressing;
      return;
    case ClickSendState::pressing:
      if (down) return;
      if (!near(state->pickedAt, at)) {
        // Moved while held: a drag, given as it came.
        give(out, at, false);
        state->stage = ClickSendState::idle;
        return;
      }
      state->stage = ClickSendState::picked;
      return;
    case ClickSendState::picked:
      if (!down) return;
      if (!unitPicked) {
        // The first click picked nothing: this one picks instead. The game must see the button
        // up for a frame before it sees the new press.
        give(out, state->pickedAt, false);
        state->pressAt = at;
        state->releaseSeen = false;
        state->stage = ClickSendState::repressing;
        return;
      }
      state->stage = ClickSendState::sending;
      return;
    case ClickSendState::sending:
      if (down) return;
      give(out, at, false);
      state->stage = ClickSendState::idle;
      return;
    case ClickSendState::repressing:
      if (!down) state->releaseSeen = true;
      return;
  }
}

void clickFrame(ClickSendState* state, GameInputs* out) {
  if (state->stage != ClickSendState::repressing) return;
  give(out, state->pressAt, true);
  state->pickedAt = state->pressAt;
  state->stage = state->releaseSeen ? ClickSendState::picked : ClickSendState::pressing;
}

void clickLetGo(ClickSendState* state, GameInputs* out) {
  if (clickHolding(*state)) out->key(keyLeftButton, false);
  *state = ClickSendState{};
}

bool clickHolding(const ClickSendState& state) {
  return state.stage == ClickSendState::pressing || state.stage == ClickSendState::picked ||
         state.stage == ClickSendState::sending;
}
