// The settings file's [keys] and [pad] sections.
#include "app/device_settings.h"

#include "input/device_input.h"
#include "input/script.h"

namespace {

// Reads, writes and compares the settings file's [keys] and [pad] sections. readSectionSetting
// sends each line to the key bindings or the pad settings, and formatDeviceSections turns both
// back into the lines that differ from the defaults. The dead zone is held in axis units but
// written as a percentage, so writing and comparing share one rounding helper. applyDeviceSettings
// hands both structures to the input code.
int32_t deadZonePercent(const PadSettings& pad) {
  return (pad.deadZone * 100 + padAxisLimit / 2) / padAxisLimit;
}

}  // namespace

bool readSectionSetting(const std::string& section, const std::string& name,
                        const std::string& value, KeyBindings* keys, PadSettings* pad,
                        std::string* reason) {
  if (section == "keys") return bindKeys(keys, name, value, reason);
  if (section != "pad") {
    *reason = "unknown section [" + section + "]";
    return false;
  }
  if (name == "cursor_speed") {
    if (readSettingNumber(value, minPadCursorSpeed, maxPadCursorSpeed, &pad->cursorSpeed)) return true;
    *reason = "cursor_speed is a whole number of pixels a second from " +
              std::to_string(minPadCursorSpeed) + " to " + std::to_string(maxPadCursorSpeed) +
              ", not \"" + value + "\"";
    return false;
  }
  if (name == "dead_zone") {
    int32_t percent;
    if (readSettingNumber(value, 0, 90, &percent)) {
      // The division drops the fraction, which deadZonePercent makes good by rounding to the
      // nearest. With an axis limit of 32767, 15 percent is stored as 4915; dropping the fraction
      // again would give 14, rounding gives 15.
      pad->deadZone = percent * padAxisLimit / 100;
      return true;
    }
    *reason = "dead_zone is a whole percentage from 0 to 90, not \"" + value + "\"";
    return false;
  }
  // Any other name in [pad] is taken for a button, so a misspelt setting gets its reason from
  // bindPadButton.
  return bindPadButton(pad, name, value, reason);
}

std::string formatDeviceSections(const KeyBindings& keys, const PadSettings& pad) {
  const KeyBindings defaultKeys = defaultKeyBindings();
  const PadSettings defaultPad = defaultPadSettings();
  std::string text;
  for (int32_t action = 0; action < keyActionCount; action++) {
    // Compared as the text the file would hold; the heading goes in with the first difference, so
    // unchanged keys leave no empty section.
    if (boundKeyNames(keys, action) == boundKeyNames(defaultKeys, action)) continue;
    if (text.empty())
      text = "\n# keys of the game's actions, one or two by their place on a US keyboard\n[keys]\n";
    text += std::string(gameActions[action].name) + " = " + boundKeyNames(keys, action) + "\n";
  }
  std::string padText;
  if (pad.cursorSpeed != defaultPad.cursorSpeed)
    padText += "cursor_speed = " + std::to_string(pad.cursorSpeed) + "\n";
  if (deadZonePercent(pad) != deadZonePercent(defaultPad))
    padText += "dead_zone = " + std::to_string(deadZonePercent(pad)) + "\n";
  for (int32_t button = 0; button < padButtonCount; button++) {
    const int32_t action = pad.actions[button];
    if (action == defaultPad.actions[button]) continue;
    padText += std::string(padButtonName(button)) + " = " +
               (action == actionNone ? "none" : gameActions[action].name) + "\n";
  }
  if (!padText.empty())
    text += "\n# the gamepad: cursor speed, dead zone, actions of buttons\n[pad]\n" + padText;
  return text;
}

// Equal means equal as written: two dead zones that round to the same percentage count as the
// same.
bool sameDeviceSettings(const KeyBindings& keysA, const PadSettings& padA, const KeyBindings& keysB,
                        const PadSettings& padB) {
  for (int32_t action = 0; action < keyActionCount; action++)
    if (boundKeyNames(keysA, action) != boundKeyNames(keysB, action)) return false;
  if (padA.cursorSpeed != padB.cursorSpeed || deadZonePercent(padA) != deadZonePercent(padB))
    return false;
  for (int32_t button = 0; button < padButtonCount; button++)
    if (padA.actions[button] != padB.actions[button]) return false;
  return true;
}

void applyDeviceSettings(const KeyBindings& keys, const PadSettings& pad) {
  setKeyBindings(keys);
  setPadSettings(pad);
}

bool readSettingNumber(const std::string& value, int32_t low, int32_t high, int32_t* out) {
  uint64_t number = 0;
  // high is tested for a sign before the cast, which would turn a negative bound into a huge one.
  // On failure *out keeps its value.
  if (value.size() > 6 || high < 0 || !parseDecimal(value, static_cast<uint64_t>(high), &number) ||
      static_cast<int64_t>(number) < low)
    return false;
  *out = static_cast<int32_t>(number);
  return true;
}
