// The mapping of fingers, gamepads and bound keys to the game's own inputs: each gesture as a
// timeline of events and the inputs it gives, the pad's dead zone and acceleration, its buttons,
// and keys bound elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/click_mapping.h"
#include "input/key_bindings.h"
#include "platform/key_names.h"
#include "input/pad_mapping.h"
#include "input/touch_mapping.h"
#include "input/xinput_mapping.h"

namespace {

// One step of a touch timeline: a finger event or a frame, at a time in milliseconds.
struct Step {
  // A frame step uses just its time, and an up step just its finger. The time of a move is not
  // passed on by playTouch, so a hold is measured by downs and frames.
  enum Kind { down, move, up, frame } kind;
  int32_t id;
  int32_t x, y;
  uint32_t time;
};

Step down(int32_t id, int32_t x, int32_t y, uint32_t time = 0) {
  return {Step::down, id, x, y, time};
}
Step move(int32_t id, int32_t x, int32_t y, uint32_t time = 0) {
  return {Step::move, id, x, y, time};
}
Step up(int32_t id) {
  return {Step::up, id, 0, 0, 0};
}
Step frame(uint32_t time) {
  return {Step::frame, 0, 0, 0, time};
}

// The inputs as words, so a failing case reads as what the game was given.
std::string describe(const GameInputs& inputs) {
  // Items are joined by ", " in the order given, so a case checks the order of the inputs as well
  // as their presence. No inputs give an empty string.
  std::string text;
  for (int32_t i = 0; i < inputs.count; i++) {
    const GameInput& input = inputs.items[i];
    if (!text.empty()) text += ", ";
    if (input.kind == GameInput::cursorInput) {
      text += "cursor " + std::to_string(input.x) + " " + std::to_string(input.y);
    } else {
      // The two mouse buttons get their words here before nameOfKey is asked; a key without a name
      // shows as "?" instead of building a string from null.
      const char* name = input.key == keyLeftButton    ? "leftbutton"
                         : input.key == keyRightButton ? "rightbutton"
                                                       : nameOfKey(input.key);
      text += std::string(name ? name : "?") + (input.down ? " down" : " up");
    }
  }
  return text;
}

std::string playTouch(const std::vector<Step>& steps, PointerScreen screen) {
  // One state and one list serve the whole timeline. The list is not cleared between steps, so the
  // result is everything the game was given from the first touch to the last.
  TouchState state;
  GameInputs inputs;
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::down:
        touchDown(&state, step.id, Point{step.x, step.y}, step.time, screen, &inputs);
        break;
      case Step::move:
        touchMove(&state, step.id, Point{step.x, step.y}, screen, &inputs);
        break;
      case Step::up:
        touchUp(&state, step.id, screen, &inputs);
        break;
      case Step::frame:
        touchFrame(&state, step.time, screen, &inputs);
        break;
    }
  }
  // A case must lift every finger and, for a drag lifted in its first frame, add one more frame,
  // because the release of the button waits for it. Otherwise the gesture is still open here.
  EXPECT_EQ(state.gesture, TouchState::idle) << "a finger is left down";
  return describe(inputs);
}

// The cases mark the limits from both sides. A move of 8 across and 8 down is still a tap, while
// 13 across is a drag. A press at 1000 ms gives nothing at 1499 and the right button at 1500. A
// lift at x 634 moved to 644 is past the 640 wide picture and clicks nothing.
TEST(TouchMapping, EachGestureGivesTheGameOneMeaning) {
  const PointerScreen field = PointerScreen::field, menu = PointerScreen::menu;
  // In the expected inputs of a drag the touch point comes twice: once for the touch itself and
  // once more just before the press, so that the button goes down where the finger landed and not
  // where it has moved to.
  const struct {
    const char* gesture;
    PointerScreen screen;
    std::vector<Step> steps;
    const char* inputs;
  } cases[] = {
      {"a tap is a left click where the finger is",
       field,
       {down(1, 100, 120), frame(16), up(1)},
       "cursor 100 120, leftbutton down, leftbutton up"},
      {"a tap on the title is Space",
       menu,
       {down(1, 100, 120), up(1)},
       "cursor 100 120, Space down, Space up"},
      {"a press held on the title is still a tap",
       menu,
       {down(1, 100, 120), frame(900), up(1)},
       "cursor 100 120, Space down, Space up"},
      {"a move within the dead zone is still a tap, where the finger lifts",
       field,
       {down(1, 100, 100), move(1, 108, 108), up(1)},
       "cursor 100 100, cursor 108 108, leftbutton down, leftbutton up"},
      {"a tap on the panel clicks nothing", field, {down(1, 600, 100), up(1)}, "cursor 600 100"},
      {"a tap lifted outside the picture clicks nothing",
       field,
       {down(1, 634, 100), move(1, 644, 100), up(1)},
       "cursor 634 100, cursor 644 100"},
      {"a drag presses where the finger touched; the finger shows from the next frame",
       field,
       {down(1, 100, 100), move(1, 113, 100), frame(16), move(1, 150, 120), up(1)},
       "cursor 100 100, cursor 100 100, leftbutton down, cursor 113 100, cursor 150 120, "
       "cursor 150 120, leftbutton up"},
      {"a drag lifted in its first frame lets go after the press has shown",
       field,
       {down(1, 100, 100), move(1, 200, 100), up(1), frame(16)},
       "cursor 100 100, cursor 100 100, leftbutton down, cursor 200 100, leftbutton up"},
      {"a drag lifted outside the picture lets go there (the confinement holds the edge)",
       field,
       {down(1, 500, 100), move(1, 520, 100), frame(16), move(1, 700, 100), up(1)},
       "cursor 500 100, cursor 500 100, leftbutton down, cursor 520 100, cursor 700 100, "
       "cursor 700 100, leftbutton up"},
      {"a drag on the title is nothing",
       menu,
       {down(1, 100, 100), move(1, 200, 100), up(1)},
       "cursor 100 100"},
      {"a press held still for half a second is a right click",
       field,
       {down(1, 300, 200, 1000), frame(1499), frame(1500), frame(1600), up(1)},
       "cursor 300 200, rightbutton down, rightbutton up"},
      {"a long press that moves keeps the right button and moves the cursor",
       field,
       {down(1, 300, 200), frame(500), move(1, 340, 200), up(1)},
       "cursor 300 200, rightbutton down, cursor 340 200, rightbutton up"},
      {"a press that became a drag never becomes a right click",
       field,
       {down(1, 100, 100), move(1, 120, 100), frame(16), frame(900), up(1)},
       "cursor 100 100, cursor 100 100, leftbutton down, cursor 120 100, cursor 120 100, "
       "leftbutton up"},
      {"two fingers moving left scroll the view right, one step a frame",
       field,
       {down(1, 100, 100), down(2, 200, 100), move(1, 86, 100), move(2, 186, 100), frame(16),
        frame(32), frame(48), up(1), up(2)},
       "cursor 100 100, Right down, Right up"},
      {"two fingers moving down scroll up until lifted",
       field,
       {down(1, 100, 100), down(2, 200, 100), move(1, 100, 200), move(2, 200, 200), frame(16),
        up(2), frame(32), up(1)},
       "cursor 100 100, Up down, Up up"},
      {"a second finger during a drag changes nothing",
       field,
       {down(1, 100, 100), move(1, 120, 100), frame(16), down(2, 300, 300), move(2, 200, 300),
        frame(32), up(2), up(1)},
       "cursor 100 100, cursor 100 100, leftbutton down, cursor 120 100, cursor 120 100, "
       "leftbutton up"},
      {"a finger that touches outside the picture does nothing",
       field,
       {down(1, -5, 100), move(1, 100, 100), frame(900), up(1)},
       ""},
      {"a finger left after two scrolled starts nothing until all lift",
       field,
       {down(1, 100, 100), down(2, 200, 100), up(1), move(2, 300, 100), frame(900), up(2)},
       "cursor 100 100"},
  };
  for (const auto& c : cases) EXPECT_EQ(playTouch(c.steps, c.screen), c.inputs) << c.gesture;
}

TEST(TouchMapping, TheLongPressSignFillsOnThePlayFieldOnly) {
  TouchState state;
  GameInputs inputs;
  // The touch starts at 1000, so 1250 is 250 ms into the 500 that a long press takes, which is 500
  // permille.
  touchDown(&state, 1, Point{300, 200}, 1000, PointerScreen::field, &inputs);
  Point at;
  int32_t permille = -1;
  ASSERT_TRUE(longPressProgress(state, 1250, PointerScreen::field, &at, &permille));
  EXPECT_EQ(permille, 500);
  EXPECT_EQ(at.x, 300);
  // The same touch shows no sign on the menu, where a held press stays a tap.
  EXPECT_FALSE(longPressProgress(state, 1250, PointerScreen::menu, &at, &permille));
  // This frame completes the press and the right button goes down, so at 1600 there is nothing
  // left to fill.
  touchFrame(&state, 1500, PointerScreen::field, &inputs);
  EXPECT_FALSE(longPressProgress(state, 1600, PointerScreen::field, &at, &permille));
}

// The pad's cursor: the x it reaches after holding the left stick at `value` for `frames`
// frames of 16 ms, from x = 100.
int32_t cursorAfter(int32_t value, int32_t frames, const PadSettings& settings) {
  // The stick is set once and not touched again: the state remembers the axis, and padFrame turns
  // it into movement frame by frame.
  PadState state;
  GameInputs ignored;
  padAxis(&state, padLeftX, value, &ignored);
  Point cursor{100, 100};
  // The bound is inclusive because the first call, at time 0, has no time behind it. With 62
  // frames there are 63 calls and 62 gaps of 16 ms, or 992 ms in all.
  for (int32_t i = 0; i <= frames; i++) {
    GameInputs inputs;
    padFrame(&state, settings, static_cast<uint32_t>(i * 16), cursor, &inputs);
    for (int32_t k = 0; k < inputs.count; k++) {
      EXPECT_EQ(inputs.items[k].y, 100) << "the cursor moved off its line";
      // The new place is handed to the next padFrame as the cursor, as the game would do; without
      // it every frame would start again from 100.
      cursor = Point{inputs.items[k].x, inputs.items[k].y};
    }
  }
  return cursor.x;
}

TEST(PadMapping, TheStickHasADeadZoneAndGathersSpeed) {
  const PadSettings settings = defaultPadSettings();
  // Inside the dead zone, in any direction, the cursor stays.
  EXPECT_EQ(padCursorSpeed(settings, settings.deadZone, 0, 1000), 0);
  // The length of the push counts, not each axis: 5000 both ways is about 7071 long and still
  // inside, while 7000 both ways is about 9899 and outside.
  EXPECT_EQ(padCursorSpeed(settings, -5000, 5000, 1000), 0);
  EXPECT_GT(padCursorSpeed(settings, 7000, 7000, 1000), 0);  // the zone is round
  // Full over and held: the setting's speed; the same pushed the other way.
  EXPECT_EQ(padCursorSpeed(settings, padAxisLimit, 0, 1000), settings.cursorSpeed);
  // The speed has no sign, so a full push up gives the same number as a full push right; the
  // direction comes in when the cursor is moved.
  EXPECT_EQ(padCursorSpeed(settings, 0, -padAxisLimit, 1000), settings.cursorSpeed);
  // Half the speed as the push starts, growing to the whole over half a second.
  EXPECT_EQ(padCursorSpeed(settings, padAxisLimit, 0, 0), settings.cursorSpeed / 2);
  // The steps of 50 ms run on to 600, past the end of the half second, so the check also covers
  // the change from growing to steady speed.
  int64_t last = 0;
  for (uint32_t held = 0; held <= 600; held += 50) {
    const int64_t speed = padCursorSpeed(settings, padAxisLimit, 0, held);
    EXPECT_GE(speed, last) << held;
    last = speed;
  }
  // A small push is slow (fine aiming), more than in proportion.
  const int64_t small = padCursorSpeed(settings, padAxisLimit / 2, 0, 1000);
  EXPECT_GT(small, 0);
  // Half a push must give less than a quarter of the full speed; in proportion it would give half.
  EXPECT_LT(small * 4, settings.cursorSpeed);

  // Over frames: a second full right moves about the ramp's half second at three quarters speed
  // and the rest at full (the sub-pixel parts are kept); back the other way the same.
  const int32_t moved = cursorAfter(padAxisLimit, 62, settings) - 100;
  // The speed rises evenly from a half to the whole, so the first half second averages three
  // quarters: 3/4 of 1/2 is 3/8 of the speed, and the second half second adds 1/2. At a speed of
  // 800, for example, that is 300 + 400 = 700 pixels. The margin of 12 takes in the run being 992
  // ms long and the rounding.
  EXPECT_NEAR(moved, settings.cursorSpeed * 3 / 8 + settings.cursorSpeed / 2, 12);
  // Exactly the opposite distance, so the parts of a pixel carried over must be handled alike in
  // both directions.
  EXPECT_EQ(cursorAfter(-padAxisLimit, 62, settings) - 100, -moved);
  EXPECT_EQ(cursorAfter(settings.deadZone, 62, settings), 100);
  PadSettings faster = settings;
  faster.cursorSpeed *= 2;
  // Twice the speed doubles the distance on the ramp and after it; the margin of 2 is for the
  // fractions of a pixel, which do not double exactly.
  EXPECT_NEAR(cursorAfter(padAxisLimit, 62, faster) - 100, 2 * moved, 2);
}

TEST(PadMapping, ButtonsPressTheirActionsAndTheRightStickScrolls) {
  PadSettings settings = defaultPadSettings();
  // The reason may be null when the caller does not want it.
  ASSERT_TRUE(bindPadButton(&settings, "x", "mute", nullptr));
  ASSERT_TRUE(bindPadButton(&settings, "start", "none", nullptr));
  std::string reason;
  // First a button that does not exist, then an action that does not. The second must leave y with
  // the binding it had, which the table checks by expecting H.
  EXPECT_FALSE(bindPadButton(&settings, "z", "mute", &reason));
  EXPECT_FALSE(bindPadButton(&settings, "y", "jump", &reason));
  EXPECT_NE(reason.find("jump"), std::string::npos);

  // The key is the one the press must give on that screen; null stands for a button bound to
  // "none", which gives no inputs at all. The a button is listed twice because its meaning depends
  // on the screen.
  const struct {
    const char* button;
    PointerScreen screen;
    const char* key;
  } cases[] = {
      {"a", PointerScreen::field, "leftbutton"},
      {"a", PointerScreen::menu, "Space"},
      {"b", PointerScreen::field, "rightbutton"},
      {"back", PointerScreen::field, "F1"},
      {"leftshoulder", PointerScreen::field, "X"},
      {"rightshoulder", PointerScreen::field, "Z"},
      {"dpup", PointerScreen::menu, "Up"},
      {"dpleft", PointerScreen::field, "Left"},
      {"x", PointerScreen::field, "M"},
      {"start", PointerScreen::field, nullptr},
      {"y", PointerScreen::field, "H"},
  };
  for (const auto& c : cases) {
    int32_t button;
    ASSERT_TRUE(padButtonByName(c.button, &button));
    // A fresh state for each case, so that a button held in one cannot hide a press in the next.
    PadState state;
    GameInputs inputs;
    // For a on the menu this presses Space. The release below comes on the field, where a press
    // would have been the left button, and must still let go of Space, or Space would stay down in
    // the game.
    padButton(&state, settings, button, true, c.screen, &inputs);
    // The release lets go of what the press pressed, whatever the screen is now.
    padButton(&state, settings, button, false, PointerScreen::field, &inputs);
    const std::string expected = c.key ? std::string(c.key) + " down, " + c.key + " up" : "";
    EXPECT_EQ(describe(inputs), expected) << c.button;
  }

  // The right stick holds the arrow keys past half way; the d-pad and the stick share Up.
  PadState state;
  // One list gathers the whole sequence. A third of the way gives nothing and the full push gives
  // "Up down". The d-pad's press adds nothing, since Up is already held, and the stick's return
  // does not release it, since the d-pad still holds it. The d-pad's release then gives "Up up".
  GameInputs inputs;
  padAxis(&state, padRightY, -padAxisLimit / 3, &inputs);
  padAxis(&state, padRightY, -padAxisLimit, &inputs);
  padButton(&state, settings, padDpadUp, true, PointerScreen::field, &inputs);
  padAxis(&state, padRightY, 0, &inputs);
  padButton(&state, settings, padDpadUp, false, PointerScreen::field, &inputs);
  padAxis(&state, padRightX, padAxisLimit, &inputs);
  padAxis(&state, padRightX, 0, &inputs);
  EXPECT_EQ(describe(inputs), "Up down, Up up, Right down, Right up");
}

std::string pressKeys(const KeyBindings& bindings,
                      const std::vector<std::pair<int32_t, bool>>& keys) {
  // The braces start the state with no key held. It then lasts through the whole sequence, because
  // the release of an action with two keys depends on which of them are still down.
  KeyboardState state{};
  GameInputs inputs;
  for (const auto& [key, down] : keys) translateKey(bindings, &state, key, down, &inputs);
  return describe(inputs);
}

TEST(KeyBindings, TheDefaultsGiveEveryKeyAsItIs) {
  const KeyBindings bindings = defaultKeyBindings();
  KeyboardState state{};
  // Key 0 is left out. The one state can serve all keys because each is released before the next
  // is pressed.
  for (int32_t key = 1; key < keyCount; key++) {
    for (bool down : {true, false}) {
      GameInputs inputs;
      translateKey(bindings, &state, key, down, &inputs);
      // An assertion and not an expectation, because the lines after it read the first item, which
      // must exist.
      ASSERT_EQ(inputs.count, 1) << key;
      EXPECT_EQ(inputs.items[0].key, key);
      EXPECT_EQ(inputs.items[0].down, down);
    }
  }
}

TEST(KeyBindings, ReboundKeysPressTheirActionsAndTheOldKeysNothing) {
  KeyBindings bindings = defaultKeyBindings();
  std::string reason;
  // Several keys for one action are separated by spaces, and boundKeyNames gives them back in the
  // same order and form.
  ASSERT_TRUE(bindKeys(&bindings, "left", "A Left", &reason)) << reason;
  ASSERT_TRUE(bindKeys(&bindings, "spell_next", "W", &reason)) << reason;
  // Z is a key that spell_next has just given up for W. Once pause has it, Z presses P, and P
  // itself, no longer bound to anything, gives nothing.
  ASSERT_TRUE(bindKeys(&bindings, "pause", "Z", &reason)) << reason;
  EXPECT_EQ(boundKeyNames(bindings, actionLeft), "A Left");
  // The keys are what the player presses and the inputs are what the game gets, which sees the
  // default key of the action. Letters are numbered in order, so keyA + 22 is W. A and Left
  // together give one "Left down", and the "Left up" waits until the second of them is released.
  const struct {
    const char* what;
    std::vector<std::pair<int32_t, bool>> keys;
    const char* inputs;
  } cases[] = {
      {"either of two keys holds the action until both are up",
       {{keyA, true}, {keyLeft, true}, {keyA, false}, {keyLeft, false}},
       "Left down, Left up"},
      {"a key takes the place of another", {{keyA + 22, true}, {keyA + 22, false}}, "Z down, Z up"},
      {"a key given to another action presses that one",
       {{keyZ, true}, {keyZ, false}},
       "P down, P up"},
      {"the old key of a moved action is dropped", {{keyP, true}, {keyP, false}}, ""},
      {"keys of no action pass as they are",
       {{keyEscape, true}, {keyS, false}},
       "Escape down, S up"},
  };
  for (const auto& c : cases) EXPECT_EQ(pressKeys(bindings, c.keys), c.inputs) << c.what;

  // A binding that cannot be read leaves the one before.
  for (const auto& [action, keys] :
       std::vector<std::pair<std::string, std::string>>{{"jump", "A"},
                                                        {"left", "Q Q Q"},
                                                        {"left", "Comma"},
                                                        {"left", ""},
                                                        {"left", "Escape"},
                                                        {"left_button", "A"}}) {
    // Refused here are an unknown action, a list of three keys, the name Comma, an empty list,
    // Escape, and the action left_button. Each must also say why.
    EXPECT_FALSE(bindKeys(&bindings, action, keys, &reason)) << action << " = " << keys;
    EXPECT_FALSE(reason.empty());
  }
  // Every refused list for "left" must have left the binding whole, with neither a part of the new
  // keys taken nor the old ones cleared.
  EXPECT_EQ(boundKeyNames(bindings, actionLeft), "A Left");
}

// XInput's readings become the pad events every backend gives the same mapping.
TEST(XInputMapping, ReadingsBecomeTheNamedButtonsAndAxes) {
  // The changes are written in the order xinputChanges reports them, which in these cases is
  // buttons first and axes after. A change in that order would fail the test even with the same
  // values.
  auto describeChanges = [](const XInputReading& before, const XInputReading& now) {
    // The caller provides the room, and maxPadChanges is its size; the count returned says how
    // many entries were filled.
    PadChange changes[maxPadChanges];
    const int32_t count = xinputChanges(before, now, changes);
    std::string text;
    for (int32_t i = 0; i < count; i++) {
      if (!text.empty()) text += ", ";
      text += changes[i].kind == PadChange::button ? padButtonName(changes[i].index)
                                                   : padAxisName(changes[i].index);
      text += ' ';
      text += std::to_string(changes[i].value);
    }
    return text;
  };
  // After connected and the button bits come the two triggers, then the left stick's x and y and
  // the right stick's x and y.
  const XInputReading none{false, 0, 0, 0, 0, 0, 0, 0};
  // Differs from none just in being connected, and that by itself must report no change.
  const XInputReading still{true, 0, 0, 0, 0, 0, 0, 0};
  const XInputReading pressed{true, 0x1000 | 0x0200 | 0x0001, 0, 0, 0, 0, 0, 0};  // A, RB, up
  // The axes at their ends. The left stick's y of 32767 is turned to -32767, and its x of -32768
  // is held to -32767, so that both directions reach equally far. The right stick's y of -100
  // becomes 100, and a trigger of 255 becomes 32767. The right trigger stays at 0 and is not
  // reported.
  const XInputReading pushed{true, 0x2000, 255, 0, -32768, 32767, 100, -100};
  const struct {
    const char* what;
    XInputReading before, now;
    const char* changes;
  } cases[] = {
      {"plugged in, at rest", none, still, ""},
      {"buttons by their bits", still, pressed, "dpup 1, rightshoulder 1, a 1"},
      {"buttons let go", pressed, still, "dpup 0, rightshoulder 0, a 0"},
      {"sticks with y turned down, triggers to the axis range, extremes held in range", still,
       pushed, "b 1, leftx -32767, lefty -32767, rightx 100, righty 100, lefttrigger 32767"},
      {"a pad unplugged lets go of all it held", pushed, none,
       "b 0, leftx 0, lefty 0, rightx 0, righty 0, lefttrigger 0"},
      {"nothing new, nothing said", pushed, pushed, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(describeChanges(c.before, c.now), c.changes) << c.what;
}

}  // namespace

namespace {

// One step of the click mapping: a press or release at a point (with whether the game holds a
// picked unit then), or a frame.
struct ClickStep {
  // The place is not used by nextFrame, and picked matters for a press: it tells whether the click
  // before it picked a unit.
  enum Kind { pressAt, releaseAt, nextFrame } kind;
  int32_t x, y;
  bool picked;
};

std::string playClicks(const std::vector<ClickStep>& steps) {
  // The state carries the held button from one click to the next, so all the steps of a case must
  // share it.
  ClickSendState state;
  GameInputs inputs;
  for (const ClickStep& step : steps) {
    if (step.kind == ClickStep::nextFrame)
      clickFrame(&state, &inputs);
    else
      clickButton(&state, step.kind == ClickStep::pressAt, Point{step.x, step.y}, step.picked,
                  &inputs);
  }
  // Every case ends as if play were left, which releases a button still held. After a finished
  // drag or a second click nothing is held and this adds nothing; in the last two cases it gives
  // the final "leftbutton up".
  clickLetGo(&state, &inputs);
  return describe(inputs);
}

// A click that lets go near its press keeps the button down for the game, so the unit stays
// picked. The next click moves the cursor to where it is released and lets go there: pressed at
// 200 100 and released at 202 101, it sends the unit to 202 101. A release far from the press, as
// from 10 10 to 80 90, ends the drag at once.
TEST(ClickMappingTest, TwoClicksMakeOneDragAndTheRightPlacesAreGiven) {
  const ClickStep f{ClickStep::nextFrame, 0, 0, false};
  auto press = [](int32_t x, int32_t y, bool picked) {
    return ClickStep{ClickStep::pressAt, x, y, picked};
  };
  auto release = [](int32_t x, int32_t y) { return ClickStep{ClickStep::releaseAt, x, y, false}; };
  // When the second press finds nothing picked, the held button is let go at the old spot, 10 10,
  // and the press at 50 60 waits for the next frame. Given in the same frame, the release and the
  // new press could not be told apart from a button held all along.
  struct {
    const char* what;
    std::vector<ClickStep> steps;
    const char* given;
  } cases[] = {
      {"a click picks, the next sends where it lets go",
       {press(10, 10, false), release(11, 10), f, press(200, 100, true), release(202, 101)},
       "cursor 10 10, leftbutton down, cursor 202 101, leftbutton up"},
      {"a click on the same spot again lets the unit go there",
       {press(10, 10, false), release(10, 10), f, press(14, 12, true), release(14, 12)},
       "cursor 10 10, leftbutton down, cursor 14 12, leftbutton up"},
      {"a drag is still a drag",
       {press(10, 10, false), release(80, 90)},
       "cursor 10 10, leftbutton down, cursor 80 90, leftbutton up"},
      {"a first click that picked nothing: the next picks, its press a frame after the release",
       {press(10, 10, false), release(10, 10), f, press(50, 60, false), release(50, 60), f},
       "cursor 10 10, leftbutton down, cursor 10 10, leftbutton up, cursor 50 60, leftbutton "
       "down, leftbutton up"},
      {"leaving play lets go of a picked unit",
       {press(10, 10, false), release(10, 10)},
       "cursor 10 10, leftbutton down, leftbutton up"},
  };
  for (const auto& c : cases) EXPECT_EQ(playClicks(c.steps), c.given) << c.what;
}

}  // namespace
