// The portable system routines (Linux and the web page) and the hooks a backend replaces them by.
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Answers questions about folders, the executable and arguments by calling an installed hook when
// there is one, and otherwise using environment variables, /proc or fixed paths. The hooks live in
// this one shared record, so a backend must install them before the first question that depends on
// them. Unknown paths come back as empty strings, not as errors.
SystemRoutines installed;

#ifndef __EMSCRIPTEN__
// $NAME/aura-tactics when NAME holds an absolute path, else ~/FALLBACK/aura-tactics.
std::string xdgFolder(const char* name, const char* fallback) {
  const char* chosen = std::getenv(name);
  // A relative or empty value is ignored, as the XDG rules ask. With /srv/conf the result is
  // /srv/conf/aura-tactics.
  if (chosen && chosen[0] == '/') return std::string(chosen) + "/aura-tactics";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/" + fallback + "/aura-tactics";
  return "";
}
#endif

}  // namespace

void installSystemRoutines(const SystemRoutines& routines) {
  // Parts are merged one by one: a later call replaces just the routines it supplies.
  if (routines.settingsFolder) installed.settingsFolder = routines.settingsFolder;
  if (routines.dataFolder) installed.dataFolder = routines.dataFolder;
  if (routines.executablePath) installed.executablePath = routines.executablePath;
  if (routines.arguments) installed.arguments = routines.arguments;
  if (routines.showStartupFault) installed.showStartupFault = routines.showStartupFault;
}

std::string settingsFolder() {
  // The hook's answer is final, even when it is empty.
  if (installed.settingsFolder) return installed.settingsFolder();
#ifdef __EMSCRIPTEN__
  // The page keeps this folder of its memory file system in the browser's storage.
  return "/home/web_user/.config/aura-tactics";
#else
  return xdgFolder("XDG_CONFIG_HOME", ".config");
#endif
}

std::string dataFolder() {
  if (installed.dataFolder) return installed.dataFolder();
#ifdef __EMSCRIPTEN__
  return "/home/web_user/.local/share/aura-tactics";
#else
  return xdgFolder("XDG_DATA_HOME", ".local/share");
#endif
}

std::string executablePath() {
  if (installed.executablePath) return installed.executablePath();
  std::error_code failed;
  // The error_code overload reports a failure in failed instead of throwing, and the caller then
  // gets an empty string.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::string() : self.string();
}

std::vector<std::string> programArguments(int argc, char** argv) {
  if (installed.arguments) {
    std::vector<std::string> wide = installed.arguments();
    // An empty list from the hook means it has no answer, so main's arguments are used.
    if (!wide.empty()) return wide;
  }
  return std::vector<std::string>(argv, argv + (argc > 0 ? argc : 0));
}

void reportStartupFault(const std::string& text) {
  // The text goes to stderr first, so it is already written if the hook waits for the player.
  std::fprintf(stderr, "aura-tactics: %s\n", text.c_str());
  if (installed.showStartupFault) installed.showStartupFault(text);
}
