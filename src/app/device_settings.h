// The [keys] and [pad] sections of the settings file: the keys bound to the game's actions and
// the gamepad's buttons, cursor speed and dead zone.
#pragma once

#include <string>

#include "input/key_bindings.h"
#include "input/pad_mapping.h"

// A setting's whole number: at most six digits, no sign, from low to high.
bool readSettingNumber(const std::string& value, int32_t low, int32_t high, int32_t* out);

// One "name = value" line of the section "keys" or "pad"; false with the reason when it cannot be
// read (the binding keeps what it had).
bool readSectionSetting(const std::string& section, const std::string& name,
                        const std::string& value, KeyBindings* keys, PadSettings* pad,
                        std::string* reason);
// The sections that differ from the defaults, as the file writes them ("" when none does).
std::string formatDeviceSections(const KeyBindings& keys, const PadSettings& pad);
bool sameDeviceSettings(const KeyBindings& keysA, const PadSettings& padA, const KeyBindings& keysB,
                        const PadSettings& padB);
// The player's bindings go to the platform's mapping.
void applyDeviceSettings(const KeyBindings& keys, const PadSettings& pad);
