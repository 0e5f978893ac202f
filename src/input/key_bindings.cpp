// The game's actions, their default keys and the translation of bound keyboard keys.
#include "input/key_bindings.h"

#include <sstream>
#include <vector>

#include "platform/key_names.h"

// Holds the table of actions and turns keyboard events into changes of the game's own keys.
// Settings text goes through bindKeys into a KeyBindings, which translateKey reads when a key
// changes, appending the result to the caller's GameInputs. What is held lives in the caller's
// KeyboardState, so no state is kept here between calls. The rows must stand in the order of
// GameAction, because the enum's value is the index.
const GameActionInfo gameActions[actionCount] = {
    {"left", keyLeft, keyLeft, "scroll left"},
    {"right", keyRight, keyRight, "scroll right"},
    {"up", keyUp, keyUp, "scroll up; the title's menu up"},
    {"down", keyDown, keyDown, "scroll down; the title's menu down"},
    {"spell_next", keyZ, keyZ, "next spell"},
    {"spell_previous", keyX, keyX, "previous spell"},
    {"pause", keyP, keyP, "pause"},
    {"help", keyF1, keyF1, "help page"},
    {"mute", keyM, keyM, "mute"},
    {"volume_down", keyMinus, keyMinus, "volume down"},
    {"volume_up", keyPlus, keyPlus, "volume up"},
    {"skip", keySpace, keySpace, "skip a screen; choose in the title's menu"},
    {"stage_0", key0, key0, "restart at the first stage"},
    {"stage_1", key0 + 1, key0 + 1, "jump to stage 1"},
    {"stage_2", key0 + 2, key0 + 2, "jump to stage 2"},
    {"stage_3", key0 + 3, key0 + 3, "jump to stage 3"},
    {"stage_4", key0 + 4, key0 + 4, "jump to stage 4"},
    {"stage_5", key0 + 5, key0 + 5, "jump to stage 5"},
    {"stage_6", key0 + 6, key0 + 6, "jump to stage 6"},
    {"hint", keyH, keyH, "a hint: the next move from here (again: the move after it)"},
    {"left_button", keyLeftButton, 0, "left button (select and send); Space on the title"},
    {"right_button", keyRightButton, 0, "right button (charge)"},
};

// Finds the two mouse button actions as well, so a caller that wants keyboard actions has to check
// the index against keyActionCount.
int32_t actionByName(const std::string& name) {
  for (int32_t action = 0; action < actionCount; action++)
    if (name == gameActions[action].name) return action;
  return actionNone;
}

KeyBindings defaultKeyBindings() {
  KeyBindings bindings{};
  for (int32_t action = 0; action < keyActionCount; action++)
    bindings.keys[action][0] = gameActions[action].defaultKey;
  return bindings;
}

bool bindKeys(KeyBindings* bindings, const std::string& action, const std::string& keys,
              std::string* reason) {
  const int32_t index = actionByName(action);
  if (index == actionNone || index >= keyActionCount) {
    if (reason) *reason = "unknown key action \"" + action + "\"";
    return false;
  }
  std::istringstream words(keys);
  std::vector<std::string> names;
  for (std::string word; words >> word;) names.push_back(word);
  if (names.empty() || names.size() > 2) {
    if (reason) *reason = action + " takes one or two key names, not \"" + keys + "\"";
    return false;
  }
  // A single name leaves the second place 0, which means empty.
  int32_t bound[2] = {0, 0};
  for (size_t i = 0; i < names.size(); i++) {
    // Escape is refused, and no action has it as its game key, so translateKey passes it on
    // unchanged.
    if (!keyByName(names[i], &bound[i]) || bound[i] == keyEscape) {
      if (reason) *reason = "\"" + names[i] + "\" is not a key that can be bound";
      return false;
    }
  }
  // Written only after both names have passed, so a bad second name cannot leave half a binding.
  // "A A" is stored as A and an empty place.
  bindings->keys[index][0] = bound[0];
  bindings->keys[index][1] = bound[1] == bound[0] ? 0 : bound[1];
  return true;
}

std::string boundKeyNames(const KeyBindings& bindings, int32_t action) {
  std::string text;
  if (action < 0 || action >= keyActionCount) return text;
  for (int32_t key : bindings.keys[action]) {
    const char* name = key ? nameOfKey(key) : nullptr;
    if (!name) continue;
    if (!text.empty()) text += ' ';
    text += name;
  }
  return text;
}

// Compares only the fields its kind uses; a cursor input's key and a key input's position do not
// count.
bool operator==(const GameInput& a, const GameInput& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == GameInput::cursorInput) return a.x == b.x && a.y == b.y;
  return a.key == b.key && a.down == b.down;
}

void GameInputs::key(int32_t key, bool down) {
  if (count < capacity) items[count++] = GameInput{GameInput::keyInput, down, key, 0, 0};
}

void GameInputs::cursor(int32_t x, int32_t y) {
  if (count < capacity) items[count++] = GameInput{GameInput::cursorInput, false, 0, x, y};
}

void translateKey(const KeyBindings& bindings, KeyboardState* state, int32_t physicalKey, bool down,
                  GameInputs* out) {
  // 0 marks an empty place in the bindings, never a key.
  if (physicalKey <= 0 || physicalKey >= keyCount) return;
  // Recorded before the loop, which reads the state of both keys of an action.
  state->physicalDown[physicalKey] = down;
  bool bound = false;
  for (int32_t action = 0; action < keyActionCount; action++) {
    const int32_t* keys = bindings.keys[action];
    if (keys[0] != physicalKey && keys[1] != physicalKey) continue;
    bound = true;
    // Held while either of its keys is held: letting go of one of two keys keeps it.
    const bool held =
        (keys[0] && state->physicalDown[keys[0]]) || (keys[1] && state->physicalDown[keys[1]]);
    // With A and Left both bound to "left", pressing A gives a key-down and pressing Left gives
    // nothing; releasing A gives nothing and releasing Left gives the key-up.
    if (held == state->actionHeld[action]) continue;
    state->actionHeld[action] = held;
    out->key(gameActions[action].gameKey, held);
  }
  if (bound) return;
  // With "pause" bound to Q alone, P is bound to nothing but is still the game's pause key, so it
  // is dropped here; passed on, it would go on pausing.
  for (int32_t action = 0; action < keyActionCount; action++)
    if (gameActions[action].gameKey == physicalKey) return;
  out->key(physicalKey, down);
}
