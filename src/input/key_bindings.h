// The game's actions and the keys bound to them: each action presses one of the game's own keys
// (or a mouse button), and the player may bind it to one or two keys of the keyboard, named by
// their place on a US keyboard, so the defaults sit in the same place on every layout.
#pragma once

#include <cstdint>
#include <string>

#include "platform/keys.h"

// What one press of a bound key or pad button does; the numbers index gameActions.
enum GameAction : int32_t {
  actionLeft,
  actionRight,
  actionUp,
  actionDown,
  actionSpellNext,
  actionSpellPrevious,
  actionPause,
  actionHelp,
  actionMute,
  actionVolumeDown,
  actionVolumeUp,
  actionSkip,
  actionStage0,  // the stage keys 0 to 6 follow in order
  actionStage6 = actionStage0 + 6,
  actionHint,
  actionLeftButton,  // pad only: the left button, Space on the title and the ending
  actionRightButton,
  actionCount,
  actionNone = -1,
};
// The actions a keyboard key can be bound to (the mouse buttons stay with the mouse).
constexpr int32_t keyActionCount = actionLeftButton;

struct GameActionInfo {
  const char* name;     // in the settings file
  int32_t gameKey;      // the game's key it presses
  int32_t defaultKey;   // the keyboard key bound to it by default (0: none)
  const char* meaning;  // for the README and the messages
};
extern const GameActionInfo gameActions[actionCount];

// The action of a settings name; actionNone when there is none.
int32_t actionByName(const std::string& name);

// Up to two keyboard keys for each action; 0 leaves a place empty.
struct KeyBindings {
  int32_t keys[keyActionCount][2];
};
KeyBindings defaultKeyBindings();

// Reads "KEY" or "KEY KEY" (key names as input scripts write them) into the action's binding;
// false with a reason when the action or a key is unknown, leaving the binding as it was.
bool bindKeys(KeyBindings* bindings, const std::string& action, const std::string& keys,
              std::string* reason);
// The binding of an action as the settings file writes it ("Left", "A Left").
std::string boundKeyNames(const KeyBindings& bindings, int32_t action);

// One key change the game is given: a key, a mouse button or the cursor.
struct GameInput {
  enum Kind : uint8_t { keyInput, cursorInput } kind;
  bool down;
  int32_t key;
  int32_t x, y;
};
bool operator==(const GameInput& a, const GameInput& b);

// The game's inputs one device event or one frame turns into; a bounded list, so nothing is
// allocated during play (a full list drops the rest, which no gesture reaches).
struct GameInputs {
  static constexpr int32_t capacity = 24;
  GameInput items[capacity];
  int32_t count = 0;
  void key(int32_t key, bool down);
  void cursor(int32_t x, int32_t y);
};

// Which keys of the keyboard are held and which actions they hold.
struct KeyboardState {
  bool physicalDown[keyCount];
  bool actionHeld[keyActionCount];
};

// A keyboard key at a place went down or up: the game's keys of the actions bound to it change;
// a game key whose action was bound elsewhere is dropped; any other key passes as it is.
void translateKey(const KeyBindings& bindings, KeyboardState* state, int32_t physicalKey, bool down,
                  GameInputs* out);
