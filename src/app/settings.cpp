// The settings file: "name = value" lines, "#" comments, read and written whole.
#include "app/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "app/device_settings.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool readYesNo(const std::string& value, bool* out) {
  if (value == "yes" || value == "true" || value == "on" || value == "1") return *out = true, true;
  if (value == "no" || value == "false" || value == "off" || value == "0")
    return *out = false, true;
  return false;
}

// A file that exists but could not be read at the start: never overwritten.
std::string unreadPath;
// The lines of the file read at the start that the game could not read, kept when it is saved.
std::vector<UnreadSettingsLine> unreadLines;

// A warning as it may go to a terminal: bytes that do not print as "\xNN".
std::string printable(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
    }
  }
  return shown;
}

const char* yesNo(bool value) {
  return value ? "yes" : "no";
}

// Makes every folder of the path that is missing (either slash separates, for Windows).
void makeFolders(const std::string& path) {
  for (size_t slash = path.find_first_of("/\\", 1); slash != std::string::npos;
       slash = path.find_first_of("/\\", slash + 1))
    makeDirectory(path.substr(0, slash).c_str());
}

}  // namespace

bool operator==(const Settings& a, const Settings& b) {
  return a.fullScreen == b.fullScreen && a.scale == b.scale && a.volume == b.volume &&
         a.muted == b.muted && a.pauseOnFocusLoss == b.pauseOnFocusLoss &&
         a.hints == b.hints && a.parTimes == b.parTimes &&
         sameDeviceSettings(a.keys, a.pad, b.keys, b.pad);
}

Settings parseSettings(const std::string& text, const std::string& name,
                       std::vector<std::string>* warnings,
                       std::vector<UnreadSettingsLine>* unread) {
  Settings settings;
  const Settings defaults;
  // A byte-order mark at the start is not part of the first name.
  std::istringstream lines(text.compare(0, 3, "\xef\xbb\xbf") == 0 ? text.substr(3) : text);
  int32_t lineNumber = 0;
  std::string section;  // "" before the first [section] line
  for (std::string line; std::getline(lines, line);) {
    lineNumber++;
    const std::string asWritten = line;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    line = trimmed(line);
    if (line.empty()) continue;
    auto keep = [&] {
      if (unread) unread->push_back(UnreadSettingsLine{section, lineNumber, asWritten});
    };
    auto warn = [&](const std::string& what) {
      if (warnings) warnings->push_back(name + ":" + std::to_string(lineNumber) + ": " + what);
      keep();
    };
    if (line.front() == '[' && line.back() == ']') {
      section = trimmed(line.substr(1, line.size() - 2));
      if (section != "keys" && section != "pad") warn("unknown section [" + section + "]");
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      warn("expected \"name = value\", found \"" + line + "\"");
      continue;
    }
    const std::string key = trimmed(line.substr(0, equals));
    const std::string value = trimmed(line.substr(equals + 1));
    std::string reason;
    if (!section.empty()) {
      // Reported at its heading.
      if (section != "keys" && section != "pad") {
        keep();
        continue;
      }
      if (!readSectionSetting(section, key, value, &settings.keys, &settings.pad, &reason))
        warn(reason);
    } else if (key == "display") {
      if (value == "fullscreen" || value == "window") {
        settings.fullScreen = value == "fullscreen";
      } else {
        warn("display is \"fullscreen\" or \"window\", not \"" + value + "\"; using fullscreen");
        settings.fullScreen = defaults.fullScreen;
      }
    } else if (key == "scale") {
      if (value == "auto") {
        settings.scale = 0;
      } else if (!readSettingNumber(value, 1, maxWindowScale, &settings.scale)) {
        warn("scale is \"auto\" or a whole number from 1 to " + std::to_string(maxWindowScale) +
             ", not \"" + value + "\"; using auto");
        settings.scale = defaults.scale;
      }
    } else if (key == "volume") {
      if (!readSettingNumber(value, 0, 100, &settings.volume)) {
        warn("volume is a whole number from 0 to 100, not \"" + value + "\"; using 100");
        settings.volume = defaults.volume;
      }
    } else if (key == "mute") {
      if (!readYesNo(value, &settings.muted)) {
        warn("mute is \"yes\" or \"no\", not \"" + value + "\"; using no");
        settings.muted = defaults.muted;
      }
    } else if (key == "pause_on_focus_loss") {
      if (!readYesNo(value, &settings.pauseOnFocusLoss)) {
        warn("pause_on_focus_loss is \"yes\" or \"no\", not \"" + value + "\"; using yes");
        settings.pauseOnFocusLoss = defaults.pauseOnFocusLoss;
      }
    } else if (key == "hints") {
      if (!readYesNo(value, &settings.hints)) {
        warn("hints is \"yes\" or \"no\", not \"" + value + "\"; using yes");
        settings.hints = defaults.hints;
      }
    } else if (key == "par_times") {
      if (!readYesNo(value, &settings.parTimes)) {
        warn("par_times is \"yes\" or \"no\", not \"" + value + "\"; using yes");
        settings.parTimes = defaults.parTimes;
      }
    } else {
      warn("unknown setting \"" + key + "\"");
    }
  }
  return settings;
}

std::string formatSettings(const Settings& settings) {
  std::string text = "# aura-tactics settings (options on the command line override them)\n";
  text += "# display: fullscreen or window\n";
  text += std::string("display = ") + (settings.fullScreen ? "fullscreen" : "window") + "\n";
  text += "# scale of the window: auto (the largest that fits the screen) or 1 to " +
          std::to_string(maxWindowScale) + "\n";
  text +=
      "scale = " + (settings.scale == 0 ? std::string("auto") : std::to_string(settings.scale)) +
      "\n";
  text += "# master volume in percent, 0 to 100\n";
  text += "volume = " + std::to_string(settings.volume) + "\n";
  text += std::string("mute = ") + yesNo(settings.muted) + "\n";
  text += std::string("pause_on_focus_loss = ") + yesNo(settings.pauseOnFocusLoss) + "\n";
  // Overlays that are on unless turned off: written only when they are off.
  if (!settings.hints) text += "hints = no\n";
  if (!settings.parTimes) text += "par_times = no\n";
  text += formatDeviceSections(settings.keys, settings.pad);
  return text;
}

std::string formatSettingsKeeping(const Settings& settings,
                                  const std::vector<UnreadSettingsLine>& unread) {
  const std::string own = formatSettings(settings);
  auto linesOf = [&](const std::string& section) {
    std::string text;
    for (const UnreadSettingsLine& line : unread)
      if (line.section == section) text += line.text + "\n";
    return text;
  };
  // The game's own text is its first comment line, its settings, then its sections.
  const size_t firstLine = own.find('\n') + 1;
  std::string text = own.substr(0, firstLine) + linesOf("");
  size_t sections = own.find("\n[");
  if (sections == std::string::npos) sections = own.size();
  text += own.substr(firstLine, sections - firstLine);
  std::string rest = own.substr(sections);
  for (const char* known : {"keys", "pad"}) {
    const std::string kept = linesOf(known);
    if (kept.empty()) continue;
    const std::string heading = std::string("[") + known + "]\n";
    const size_t at = rest.find(heading);
    if (at == std::string::npos) {
      rest += "\n" + heading + kept;
    } else {
      rest.insert(at + heading.size(), kept);
    }
  }
  text += rest;
  std::string others;
  for (const UnreadSettingsLine& line : unread)
    if (!line.section.empty() && line.section != "keys" && line.section != "pad")
      others += line.text + "\n";
  return others.empty() ? text : text + "\n" + others;
}

std::string settingsPath() {
  const std::string folder = settingsFolder();
  return folder.empty() ? "" : joinPath(folder, "settings.ini");
}

std::string choosePicturesFolder(const std::string& variable, const std::string& toolAnswer,
                                 const std::string& home, bool homePicturesExists,
                                 const std::string& startFolder) {
  auto absolute = [](const std::string& path) { return !path.empty() && path[0] == '/'; };
  if (absolute(variable)) return variable;
  if (absolute(toolAnswer) && toolAnswer != home && toolAnswer + "/" != home &&
      toolAnswer != home + "/")
    return toolAnswer;
  if (absolute(home) && homePicturesExists) return home + "/Pictures";
  return startFolder;
}

namespace {

// The first line `xdg-user-dir PICTURES` prints; empty where the tool is missing.
std::string askXdgUserDir() {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
  return "";
#else
  std::FILE* pipe = popen("xdg-user-dir PICTURES 2>/dev/null", "r");
  if (!pipe) return "";
  char line[4096];
  std::string answer;
  if (std::fgets(line, sizeof line, pipe)) answer = trimmed(line);
  pclose(pipe);
  if (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
#endif
}

}  // namespace

std::string picturesFolder(const std::string& startFolder) {
  const char* variable = std::getenv("XDG_PICTURES_DIR");
  const char* home = std::getenv("HOME");
  const std::string homeFolder = home ? home : "";
  const std::string fromVariable = variable ? variable : "";
  const std::string answer = fromVariable.empty() ? askXdgUserDir() : "";
  const bool homePictures = !homeFolder.empty() && fileExists((homeFolder + "/Pictures").c_str());
  std::string folder =
      choosePicturesFolder(fromVariable, answer, homeFolder, homePictures, startFolder);
  if (folder == fromVariable) makeDirectory(folder.c_str());
  return folder;
}

Settings loadSettings(const std::string& path) {
  unreadLines.clear();
  std::string text;
  int error = 0;
  const FileResult read =
      path.empty() ? fileNotFound : readFileCapped(path.c_str(), maxSettingsSize, &text, &error);
  if (read == fileNotFound) return Settings{};
  if (read != fileOk) {
    const std::string reason =
        read == fileNotRegular ? "not a regular file"
        : read == fileOverCap  ? "larger than " + std::to_string(maxSettingsSize / 1024) + " KiB"
                               : std::strerror(error);
    std::fprintf(stderr,
                 "aura-tactics: warning: cannot read the settings %s (%s): using the defaults and "
                 "leaving the file as it is\n",
                 printable(path).c_str(), reason.c_str());
    unreadPath = path;
    return Settings{};
  }
  std::vector<std::string> warnings;
  Settings settings = parseSettings(text, path, &warnings, &unreadLines);
  for (size_t i = 0; i < warnings.size() && i < maxSettingsWarnings; i++)
    std::fprintf(stderr, "aura-tactics: %s\n", printable(warnings[i]).c_str());
  if (warnings.size() > maxSettingsWarnings)
    std::fprintf(stderr, "aura-tactics: %s: %zu more warnings\n", printable(path).c_str(),
                 warnings.size() - maxSettingsWarnings);
  return settings;
}

bool saveSettings(const std::string& path, const Settings& settings) {
  if (path.empty()) return false;
  if (path == unreadPath) return true;
  makeFolders(path);
  const std::string text = formatSettingsKeeping(settings, unreadLines);
  for (size_t i = 0; i < unreadLines.size() && i < maxSettingsWarnings; i++) {
    std::fprintf(stderr, "aura-tactics: warning: %s:%d: kept as it was: %s\n",
                 printable(path).c_str(), unreadLines[i].number,
                 printable(trimmed(unreadLines[i].text)).c_str());
  }
  if (unreadLines.size() > maxSettingsWarnings)
    std::fprintf(stderr, "aura-tactics: warning: %s: %zu more lines kept as they were\n",
                 printable(path).c_str(), unreadLines.size() - maxSettingsWarnings);
  return writeFileReplacing(path.c_str(), text.data(), text.size());
}
