// What Linux tells the program: the XDG folders of the player's settings and data, the pictures
// folder of the desktop's user-dirs.dirs (read as a file, never by running a program), and the
// executable from /proc.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/native_system.h"

namespace {

// $NAME when NAME holds an absolute path, else ~/FALLBACK; "" without either.
std::string xdgBase(const char* name, const char* fallback) {
  const char* chosen = std::getenv(name);
  if (chosen && chosen[0] == '/') return chosen;
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/" + fallback;
  return "";
}

std::string gameFolderIn(const std::string& base) {
  return base.empty() ? base : base + "/aura-tactics";
}

// A user-dirs.dirs is a few short lines; a larger one is not the desktop's.
constexpr size_t userDirsCap = 64 * 1024;

// The value of the last XDG_PICTURES_DIR line of a user-dirs.dirs text: "$HOME/..." (with the
// home folder put in) or an absolute path, in double quotes with backslash escapes; "" when no
// line sets it.
std::string picturesEntry(const std::string& text, const std::string& home) {
  static const std::string key = "XDG_PICTURES_DIR=";
  std::string found;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t at = text.find_first_not_of(" \t", start);
    start = end + 1;
    if (at >= end || text.compare(at, key.size(), key) != 0) continue;
    at += key.size();
    std::string value;
    if (at < end && text[at] == '"') {
      bool closed = false;
      for (at++; at < end && !closed; at++) {
        if (text[at] == '\\' && at + 1 < end)
          value += text[++at];
        else if (text[at] == '"')
          closed = true;
        else
          value += text[at];
      }
      if (!closed) continue;
    } else {
      const size_t stop = text.find_first_of(" \t#", at);
      value = text.substr(at, std::min(stop, end) - at);
    }
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
      value = home + value.substr(5);
    found = value;
  }
  return found;
}

}  // namespace

std::string nativeSettingsFolder() {
  return gameFolderIn(xdgBase("XDG_CONFIG_HOME", ".config"));
}

std::string nativeDataFolder() {
  return gameFolderIn(xdgBase("XDG_DATA_HOME", ".local/share"));
}

std::string nativeExecutablePath() {
  std::error_code failed;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::string() : self.string();
}

std::string desktopPicturesFolder() {
  const std::string config = xdgBase("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return "";
  std::string text;
  if (readFileCapped((config + "/user-dirs.dirs").c_str(), userDirsCap, &text) != fileOk) return "";
  const char* home = std::getenv("HOME");
  return picturesEntry(text, home ? home : "");
}
