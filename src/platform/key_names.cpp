// The key names of input scripts and recordings: the keys the game and its program use, the
// letters A to Z, the digits 0 to 9 and F1 to F12.
#include "platform/key_names.h"

#include "platform/keys.h"

namespace {

struct KeyName {
  const char* name;
  int32_t key;
};

const KeyName keyNames[] = {
    {"Escape", keyEscape},   {"Space", keySpace}, {"Up", keyUp},       {"Down", keyDown},
    {"Left", keyLeft},       {"Right", keyRight}, {"Minus", keyMinus}, {"Plus", keyPlus},
    {"Control", keyControl}, {"Shift", keyShift}, {"Alt", keyAlt},     {"Delete", keyDelete},
    {"Return", keyReturn},   {"Tab", keyTab},     {"F1", keyF1},       {"F2", keyF1 + 1},
    {"F3", keyF1 + 2},       {"F4", keyF1 + 3},   {"F5", keyF1 + 4},   {"F6", keyF1 + 5},
    {"F7", keyF1 + 6},       {"F8", keyF1 + 7},   {"F9", keyF1 + 8},   {"F10", keyF1 + 9},
    {"F11", keyF1 + 10},     {"F12", keyF12},     {"PageUp", keyPageUp}, {"PageDown", keyPageDown},
    {"Home", keyHome},       {"End", keyEnd},
};

// One letter or digit names itself: "A".."Z" and "0".."9", each with its terminating zero.
struct SingleNames {
  char text[36][2];
};

constexpr SingleNames makeSingleNames() {
  SingleNames names{};
  for (int32_t i = 0; i < 26; i++) names.text[i][0] = static_cast<char>('A' + i);
  for (int32_t i = 0; i < 10; i++) names.text[26 + i][0] = static_cast<char>('0' + i);
  return names;
}

constexpr SingleNames singleNames = makeSingleNames();

bool isLetterOrDigit(int32_t key) {
  return (key >= keyA && key <= keyZ) || (key >= key0 && key <= key0 + 9);
}

}  // namespace

bool keyByName(const std::string& name, int32_t* key) {
  for (const KeyName& entry : keyNames) {
    if (name == entry.name) {
      *key = entry.key;
      return true;
    }
  }
  if (name.size() == 1 && isLetterOrDigit(static_cast<unsigned char>(name[0]))) {
    *key = static_cast<unsigned char>(name[0]);
    return true;
  }
  return false;
}

const char* nameOfKey(int32_t key) {
  for (const KeyName& entry : keyNames)
    if (entry.key == key) return entry.name;
  if (key >= keyA && key <= keyZ) return singleNames.text[key - keyA];
  if (key >= key0 && key <= key0 + 9) return singleNames.text[26 + key - key0];
  return nullptr;
}
