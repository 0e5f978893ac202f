// The system routines: the system's own (native_system.h) unless a backend installed its own.
#include "platform/system.h"

#include <cstdio>

#include "platform/native_system.h"

namespace {

// Answers each system query through the routine a backend installed, or through the native one
// when none was. Two queries differ: the pictures folder falls back to an empty string, and the
// arguments to those given to main. Backends must install their routines before the first query
// that should use them.
SystemRoutines installed;

}  // namespace

void installSystemRoutines(const SystemRoutines& routines) {
  // A null member leaves the earlier routine in place, so several calls can each add a part, but
  // none can remove one.
  if (routines.settingsFolder) installed.settingsFolder = routines.settingsFolder;
  if (routines.dataFolder) installed.dataFolder = routines.dataFolder;
  if (routines.executablePath) installed.executablePath = routines.executablePath;
  if (routines.arguments) installed.arguments = routines.arguments;
  if (routines.showStartupFault) installed.showStartupFault = routines.showStartupFault;
  if (routines.picturesFolder) installed.picturesFolder = routines.picturesFolder;
}

std::string settingsFolder() {
  return installed.settingsFolder ? installed.settingsFolder() : nativeSettingsFolder();
}

std::string dataFolder() {
  return installed.dataFolder ? installed.dataFolder() : nativeDataFolder();
}

std::string executablePath() {
  return installed.executablePath ? installed.executablePath() : nativeExecutablePath();
}

std::vector<std::string> programArguments(int argc, char** argv) {
  if (installed.arguments) {
    std::vector<std::string> wide = installed.arguments();
    // An empty list from the backend counts as no answer, and argv is used instead.
    if (!wide.empty()) return wide;
  }
  // A negative argc is treated as 0, giving an empty list.
  return std::vector<std::string>(argv, argv + (argc > 0 ? argc : 0));
}

void reportStartupFault(const std::string& text, StartupFault kind) {
  std::fprintf(stderr, "aura-tactics: %s\n", text.c_str());
  if (installed.showStartupFault) installed.showStartupFault(text, kind);
}

std::string systemPicturesFolder() {
  return installed.picturesFolder ? installed.picturesFolder() : "";
}
