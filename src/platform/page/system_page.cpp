// What the page tells the program: folders of its memory file system, which the page keeps in
// the browser's storage; no executable and no desktop folders.
#include "platform/native_system.h"

std::string nativeSettingsFolder() {
  return "/home/web_user/.config/aura-tactics";
}

std::string nativeDataFolder() {
  return "/home/web_user/.local/share/aura-tactics";
}

std::string nativeExecutablePath() {
  return "";
}

std::string desktopPicturesFolder() {
  return "";
}
