// The system's own answers under system.cpp and pictures_folder.cpp, one set per system (linux/,
// windows/, page/): what stands where a backend installs no routine of its own.
#pragma once

#include <string>

// The folders of the player's settings and data, "" when the system names none.
std::string nativeSettingsFolder();
std::string nativeDataFolder();
// The running executable's full path, "" when the system does not say.
std::string nativeExecutablePath();
// The pictures folder the desktop's own settings name, "" when they name none.
std::string desktopPicturesFolder();
