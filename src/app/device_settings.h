// The [keys] and [pad] sections of the settings file: the keys bound to the game's actions and
// the gamepad's buttons, cursor speed and dead zone.
#pragma once

#include <string>

struct Settings;

// One "name = value" line of a section; false with the reason when it cannot be read (the
// setting keeps what it had). Unknown sections are reasons too.
bool readSectionSetting(const std::string& section, const std::string& name,
                        const std::string& value, Settings* settings, std::string* reason);
// The sections that differ from the defaults, as the file writes them ("" when none does).
std::string formatDeviceSections(const Settings& settings);
bool sameDeviceSettings(const Settings& a, const Settings& b);
// The players' bindings go to the platform's mapping.
void applyDeviceSettings(const Settings& settings);
