// The settings file's [keys] and [pad] sections.
#include "app/device_settings.h"

#include "app/settings.h"
#include "platform/device_input.h"

namespace {

bool readNumber(const std::string& value, int32_t low, int32_t high, int32_t* out) {
  if (value.empty() || value.size() > 6) return false;
  int32_t number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (number < low || number > high) return false;
  *out = number;
  return true;
}

int32_t deadZonePercent(const PadSettings& pad) {
  return (pad.deadZone * 100 + padAxisLimit / 2) / padAxisLimit;
}

}  // namespace

bool readSectionSetting(const std::string& section, const std::string& name,
                        const std::string& value, Settings* settings, std::string* reason) {
  if (section == "keys") return bindKeys(&settings->keys, name, value, reason);
  if (section != "pad") {
    *reason = "unknown section [" + section + "]";
    return false;
  }
  if (name == "cursor_speed") {
    if (readNumber(value, minPadCursorSpeed, maxPadCursorSpeed, &settings->pad.cursorSpeed))
      return true;
    *reason = "cursor_speed is a whole number of pixels a second from " +
              std::to_string(minPadCursorSpeed) + " to " + std::to_string(maxPadCursorSpeed) +
              ", not \"" + value + "\"";
    return false;
  }
  if (name == "dead_zone") {
    int32_t percent;
    if (readNumber(value, 0, 90, &percent)) {
      settings->pad.deadZone = percent * padAxisLimit / 100;
      return true;
    }
    *reason = "dead_zone is a whole percentage from 0 to 90, not \"" + value + "\"";
    return false;
  }
  return bindPadButton(&settings->pad, name, value, reason);
}

std::string formatDeviceSections(const Settings& settings) {
  const KeyBindings keys = defaultKeyBindings();
  const PadSettings pad = defaultPadSettings();
  std::string text;
  for (int32_t action = 0; action < keyActionCount; action++) {
    if (boundKeyNames(settings.keys, action) == boundKeyNames(keys, action)) continue;
    if (text.empty())
      text = "\n# keys of the game's actions, one or two by their place on a US keyboard\n[keys]\n";
    text +=
        std::string(gameActions[action].name) + " = " + boundKeyNames(settings.keys, action) + "\n";
  }
  std::string padText;
  if (settings.pad.cursorSpeed != pad.cursorSpeed)
    padText += "cursor_speed = " + std::to_string(settings.pad.cursorSpeed) + "\n";
  if (deadZonePercent(settings.pad) != deadZonePercent(pad))
    padText += "dead_zone = " + std::to_string(deadZonePercent(settings.pad)) + "\n";
  for (int32_t button = 0; button < padButtonCount; button++) {
    const int32_t action = settings.pad.actions[button];
    if (action == pad.actions[button]) continue;
    padText += std::string(padButtonName(button)) + " = " +
               (action == actionNone ? "none" : gameActions[action].name) + "\n";
  }
  if (!padText.empty())
    text += "\n# the gamepad: cursor speed, dead zone, actions of buttons\n[pad]\n" + padText;
  return text;
}

bool sameDeviceSettings(const Settings& a, const Settings& b) {
  for (int32_t action = 0; action < keyActionCount; action++)
    if (boundKeyNames(a.keys, action) != boundKeyNames(b.keys, action)) return false;
  if (a.pad.cursorSpeed != b.pad.cursorSpeed || deadZonePercent(a.pad) != deadZonePercent(b.pad))
    return false;
  for (int32_t button = 0; button < padButtonCount; button++)
    if (a.pad.actions[button] != b.pad.actions[button]) return false;
  return true;
}

void applyDeviceSettings(const Settings& settings) {
  setKeyBindings(settings.keys);
  setPadSettings(settings.pad);
}
