// What stands on Windows until the Win32 backend installs its routines as it registers (every
// Windows build registers it): the folders and the executable are unknown, and the desktop's
// pictures folder is not looked up.
#include "platform/native_system.h"

std::string nativeSettingsFolder() {
  return "";
}

std::string nativeDataFolder() {
  return "";
}

std::string nativeExecutablePath() {
  return "";
}

std::string desktopPicturesFolder() {
  return "";
}
