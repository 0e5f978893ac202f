// The touch gestures: one finger for the cursor, a tap, a drag and a long press; two for the
// scroll.
#include "input/touch_mapping.h"

namespace {

bool inside(const Rect& rect, Point at) {
  return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

TouchFinger* fingerOf(TouchState* state, int32_t id) {
  for (TouchFinger& finger : state->fingers)
    if (finger.active && finger.id == id) return &finger;
  return nullptr;
}

bool anyFinger(const TouchState& state) {
  return state.fingers[0].active || state.fingers[1].active;
}

Point midpoint(const TouchState& state) {
  const Point a = state.fingers[0].at, b = state.fingers[1].at;
  return Point{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

bool pastDeadZone(Point from, Point to) {
  const int64_t dx = to.x - int64_t{from.x}, dy = to.y - int64_t{from.y};
  return dx * dx + dy * dy > int64_t{touchDeadZone} * touchDeadZone;
}

// The press belongs to the play field when the finger first touched there.
bool onField(const TouchState& state) {
  return inside(touchPlayField, state.fingers[0].start);
}

constexpr int32_t scrollKeyOf[4] = {keyLeft, keyRight, keyUp, keyDown};

void setScrollKey(TouchState* state, int32_t which, bool down, GameInputs* out) {
  if (state->scrollKeys[which] == down) return;
  state->scrollKeys[which] = down;
  out->key(scrollKeyOf[which], down);
}

// One step of the scroll on an axis: the map follows the fingers, so fingers moving left move the
// view right. Returns the key (0 to 3) to hold this frame, or -1.
int32_t scrollStepOn(int32_t* from, int32_t to, int32_t towardLess, int32_t towardMore) {
  if (to - *from <= -touchScrollStep) {
    *from -= touchScrollStep;
    return towardMore;
  }
  if (to - *from >= touchScrollStep) {
    *from += touchScrollStep;
    return towardLess;
  }
  return -1;
}

void endScroll(TouchState* state, GameInputs* out) {
  for (int32_t which = 0; which < 4; which++) setScrollKey(state, which, false, out);
}

}  // namespace

void touchDown(TouchState* state, int32_t id, Point at, uint32_t now, PointerScreen screen,
               GameInputs* out) {
  if (fingerOf(state, id)) return touchMove(state, id, at, screen, out);
  TouchFinger* free = !state->fingers[0].active   ? &state->fingers[0]
                      : !state->fingers[1].active ? &state->fingers[1]
                                                  : nullptr;
  if (!free) return;
  *free = TouchFinger{true, id, at, at};
  if (state->gesture == TouchState::idle) {
    // The first finger is always in the first place: the second is free whenever none is down.
    state->gesture = inside(touchScreen, at) ? TouchState::pressing : TouchState::finished;
    state->pressedAt = now;
    state->cursorHeld = false;
    if (state->gesture == TouchState::pressing) out->cursor(at.x, at.y);
  } else if (state->gesture == TouchState::pressing && state->fingers[0].active &&
             state->fingers[1].active) {
    // A second finger before the first meant anything: the two scroll, and nothing is clicked.
    state->gesture = TouchState::scrolling;
    state->scrollFrom = midpoint(*state);
  }
}

void touchMove(TouchState* state, int32_t id, Point at, PointerScreen screen, GameInputs* out) {
  TouchFinger* finger = fingerOf(state, id);
  if (!finger) return;
  finger->at = at;
  if (finger != &state->fingers[0]) return;
  switch (state->gesture) {
    case TouchState::pressing:
      if (pastDeadZone(finger->start, at)) {
        if (screen != PointerScreen::field || !onField(*state)) {
          state->gesture = TouchState::finished;
          break;
        }
        // The press where the finger first touched; the finger's place shows from the next frame,
        // so the game sees the press there.
        state->gesture = TouchState::dragging;
        out->cursor(finger->start.x, finger->start.y);
        out->key(keyLeftButton, true);
        state->cursorHeld = true;
        break;
      }
      out->cursor(at.x, at.y);
      break;
    case TouchState::dragging:
      if (!state->cursorHeld) out->cursor(at.x, at.y);
      break;
    case TouchState::holding:
      out->cursor(at.x, at.y);
      break;
    default:
      break;
  }
}

void touchUp(TouchState* state, int32_t id, PointerScreen screen, GameInputs* out) {
  TouchFinger* finger = fingerOf(state, id);
  if (!finger) return;
  const bool first = finger == &state->fingers[0];
  const bool lifted = inside(touchScreen, finger->at);
  finger->active = false;
  switch (state->gesture) {
    case TouchState::pressing:
      // A tap: lifted outside the picture, it is nothing.
      if (lifted && screen == PointerScreen::menu) {
        out->key(keySpace, true);
        out->key(keySpace, false);
      } else if (lifted && onField(*state)) {
        out->key(keyLeftButton, true);
        out->key(keyLeftButton, false);
      }
      state->gesture = TouchState::finished;
      break;
    case TouchState::dragging:
      if (!first) break;
      // A drag that started this frame lets go in the next, after its press has shown; one
      // lifted outside the picture lets go at the edge where the confined cursor stays.
      if (state->cursorHeld) {
        finger->active = true;  // kept until touchFrame lets go
        finger->id = -1;
        return;
      }
      out->cursor(finger->at.x, finger->at.y);
      out->key(keyLeftButton, false);
      state->gesture = TouchState::finished;
      break;
    case TouchState::holding:
      if (!first) break;
      out->key(keyRightButton, false);
      state->gesture = TouchState::finished;
      break;
    case TouchState::scrolling:
      endScroll(state, out);
      state->gesture = TouchState::finished;
      break;
    default:
      break;
  }
  // The remaining finger takes the first place, so a new gesture starts there.
  if (!state->fingers[0].active && state->fingers[1].active) {
    state->fingers[0] = state->fingers[1];
    state->fingers[1].active = false;
  }
  if (!anyFinger(*state)) state->gesture = TouchState::idle;
}

void touchFrame(TouchState* state, uint32_t now, PointerScreen screen, GameInputs* out) {
  TouchFinger& first = state->fingers[0];
  switch (state->gesture) {
    case TouchState::pressing:
      if (screen == PointerScreen::field && onField(*state) &&
          now - state->pressedAt >= longPressMilliseconds) {
        state->gesture = TouchState::holding;
        out->key(keyRightButton, true);
      }
      break;
    case TouchState::dragging:
      if (!state->cursorHeld) break;
      state->cursorHeld = false;
      out->cursor(first.at.x, first.at.y);
      if (first.id == -1) {
        // Lifted in the frame its drag began.
        out->key(keyLeftButton, false);
        first.active = false;
        state->gesture = state->fingers[1].active ? TouchState::finished : TouchState::idle;
        if (state->fingers[1].active) {
          state->fingers[0] = state->fingers[1];
          state->fingers[1].active = false;
        }
      }
      break;
    case TouchState::scrolling: {
      const Point to = midpoint(*state);
      const int32_t across = scrollStepOn(&state->scrollFrom.x, to.x, 0, 1);
      const int32_t along = scrollStepOn(&state->scrollFrom.y, to.y, 2, 3);
      for (int32_t which = 0; which < 4; which++)
        setScrollKey(state, which, which == across || which == along, out);
      break;
    }
    default:
      break;
  }
}

bool longPressProgress(const TouchState& state, uint32_t now, PointerScreen screen, Point* at,
                       int32_t* permille) {
  if (state.gesture != TouchState::pressing || screen != PointerScreen::field || !onField(state))
    return false;
  const uint32_t elapsed = now - state.pressedAt;
  *at = state.fingers[0].at;
  *permille = elapsed >= longPressMilliseconds
                  ? 1000
                  : static_cast<int32_t>(elapsed * 1000 / longPressMilliseconds);
  return true;
}
