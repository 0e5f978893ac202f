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

// Tabs and carriage returns count as blanks here, so a file with Windows line ends reads the same:
// "80\r" gives "80". Text of nothing but blanks gives "", which parseSettings takes as an empty
// line.
std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The words match exactly and in lower case, so "Yes" is refused. On failure the target is left
// untouched and the caller puts the default back.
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
  // The loop variable is unsigned so that a byte from 0x80 up prints as two digits: "é" in UTF-8
  // becomes \xc3\xa9. As a signed char it would be widened to a negative int and print as
  // ffffffc3.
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

// Gives the words that readYesNo reads back, so a saved switch loads as the same value.
const char* yesNo(bool value) {
  return value ? "yes" : "no";
}

// Makes every folder of the path that is missing (either slash separates, for Windows).
void makeFolders(const std::string& path) {
  // The search starts at index 1, so a leading slash is not taken for a folder with an empty name.
  // For "/a/b/settings.ini" it makes "/a", then "/a/b"; the part after the last slash is the file
  // and is never made. Nothing is checked here: a folder that could not be made shows in the write
  // that follows in saveSettings.
  for (size_t slash = path.find_first_of("/\\", 1); slash != std::string::npos;
       slash = path.find_first_of("/\\", slash + 1))
    makeDirectory(path.substr(0, slash).c_str());
}

// One "name = value" of the file's first part onto the settings; a bad value leaves the
// setting's default and says why, naming the default it took.
bool readTopSetting(const std::string& key, const std::string& value, Settings* settings,
                    std::string* reason) {
  const Settings defaults;
  // Lets a branch set the reason and return false in one statement. The default named after ";
  // using" is plain text in each message, so a default that changes needs its message changed too.
  // The "; using" itself must stay in this form, because applySettingWord cuts the reason there.
  auto refuse = [&](const std::string& why) {
    *reason = why;
    return false;
  };
  if (key == "display") {
    if (value == "fullscreen" || value == "window")
      return settings->fullScreen = value == "fullscreen", true;
    settings->fullScreen = defaults.fullScreen;
    return refuse("display is \"fullscreen\" or \"window\", not \"" + value +
                  "\"; using fullscreen");
  }
  if (key == "scale") {
    // Zero stands for "auto" inside the program, which is why the numbers accepted below start at
    // 1.
    if (value == "auto") return settings->scale = 0, true;
    if (readSettingNumber(value, 1, maxWindowScale, &settings->scale)) return true;
    settings->scale = defaults.scale;
    return refuse("scale is \"auto\" or a whole number from 1 to " +
                  std::to_string(maxWindowScale) + ", not \"" + value + "\"; using auto");
  }
  if (key == "volume") {
    if (readSettingNumber(value, 0, 100, &settings->volume)) return true;
    settings->volume = defaults.volume;
    return refuse("volume is a whole number from 0 to 100, not \"" + value + "\"; using 100");
  }
  if (key == "mute") {
    if (readYesNo(value, &settings->muted)) return true;
    settings->muted = defaults.muted;
    return refuse("mute is \"yes\" or \"no\", not \"" + value + "\"; using no");
  }
  if (key == "pause_on_focus_loss") {
    if (readYesNo(value, &settings->pauseOnFocusLoss)) return true;
    settings->pauseOnFocusLoss = defaults.pauseOnFocusLoss;
    return refuse("pause_on_focus_loss is \"yes\" or \"no\", not \"" + value + "\"; using yes");
  }
  if (key == "picture") {
    if (value == "auto" || value == "sharp" || value == "fit") {
      // Only the three known words get this far, so the last case can only be "auto".
      settings->picture = value == "sharp" ? PictureMode::sharp
                          : value == "fit" ? PictureMode::fit
                                           : PictureMode::automatic;
      return true;
    }
    settings->picture = defaults.picture;
    return refuse("picture is \"auto\", \"sharp\" or \"fit\", not \"" + value + "\"; using auto");
  }
  if (key == "help_hint") {
    if (readYesNo(value, &settings->helpHint)) return true;
    settings->helpHint = defaults.helpHint;
    return refuse("help_hint is \"yes\" or \"no\", not \"" + value + "\"; using yes");
  }
  if (key == "replay_bar") {
    if (readYesNo(value, &settings->replayBar)) return true;
    settings->replayBar = defaults.replayBar;
    return refuse("replay_bar is \"yes\" or \"no\", not \"" + value + "\"; using yes");
  }
  if (key == "hints") {
    if (readYesNo(value, &settings->hints)) return true;
    settings->hints = defaults.hints;
    return refuse("hints is \"yes\" or \"no\", not \"" + value + "\"; using yes");
  }
  if (key == "par_times") {
    if (readYesNo(value, &settings->parTimes)) return true;
    settings->parTimes = defaults.parTimes;
    return refuse("par_times is \"yes\" or \"no\", not \"" + value + "\"; using yes");
  }
  // The assists below fall back to values written out here, not to those of the defaults object
  // above.
  Assists& assist = settings->assists;
  if (key == "send") {
    if (value == "drag" || value == "click") return assist.sendByClick = value == "click", true;
    assist.sendByClick = false;
    return refuse("send is \"drag\" or \"click\", not \"" + value + "\"; using drag");
  }
  if (key == "speed") {
    // The value is compared as text with each allowed speed, so "050" or "50%" is refused although
    // the number in it would be allowed.
    for (int32_t speed : assistSpeeds)
      if (value == std::to_string(speed)) return assist.speedPercent = speed, true;
    assist.speedPercent = 100;
    return refuse("speed is 100, 75 or 50, not \"" + value + "\"; using 100");
  }
  if (key == "cursor") {
    if (value == "normal" || value == "large") return assist.largeCursor = value == "large", true;
    assist.largeCursor = false;
    return refuse("cursor is \"normal\" or \"large\", not \"" + value + "\"; using normal");
  }
  if (key == "cues") {
    // Both spellings are read, but formatSettings writes "colour".
    if (value == "colour" || value == "color" || value == "shapes")
      return assist.shapeCues = value == "shapes", true;
    assist.shapeCues = false;
    return refuse("cues is \"colour\" or \"shapes\", not \"" + value + "\"; using colour");
  }
  if (key == "speech") {
    if (readYesNo(value, &assist.speech)) return true;
    assist.speech = false;
    return refuse("speech is \"yes\" or \"no\", not \"" + value + "\"; using no");
  }
  // An unknown name changes no setting, so the reason has no "; using" part.
  return refuse("unknown setting \"" + key + "\"");
}

}  // namespace

// A field added to Settings has to be added here as well, or two settings that differ only in it
// compare as equal.
bool operator==(const Settings& a, const Settings& b) {
  return a.fullScreen == b.fullScreen && a.scale == b.scale && a.picture == b.picture &&
         a.volume == b.volume && a.helpHint == b.helpHint &&
         a.muted == b.muted && a.pauseOnFocusLoss == b.pauseOnFocusLoss && a.assists == b.assists &&
         a.replayBar == b.replayBar &&
         a.hints == b.hints && a.parTimes == b.parTimes &&
         sameDeviceSettings(a.keys, a.pad, b.keys, b.pad);
}

// Never fails as a whole: it starts from the defaults and lays each readable line over them, so a
// name given twice keeps what its later line gave. The name serves only as the start of the
// warnings. Either list may be null when the caller does not want it.
Settings parseSettings(const std::string& text, const std::string& name,
                       std::vector<std::string>* warnings,
                       std::vector<UnreadSettingsLine>* unread) {
  Settings settings;
  // A byte-order mark at the start is not part of the first name.
  std::istringstream lines(text.compare(0, 3, "\xef\xbb\xbf") == 0 ? text.substr(3) : text);
  int32_t lineNumber = 0;
  std::string section;  // "" before the first [section] line
  for (std::string line; std::getline(lines, line);) {
    lineNumber++;
    // Copied before the comment and the blanks are cut away, so a line that is kept goes back into
    // the file exactly as the player wrote it.
    const std::string asWritten = line;
    // The cut comes before the line is split, so a value can never hold a "#": "volume = 50 #
    // quiet" is read as 50.
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    line = trimmed(line);
    // Blank and comment-only lines leave here without being kept, so they are not among the lines
    // a later save puts back.
    if (line.empty()) continue;
    auto keep = [&] {
      if (unread) unread->push_back(UnreadSettingsLine{section, lineNumber, asWritten});
    };
    // Every line that is warned about is also kept, so no unreadable line is lost when the file is
    // saved.
    auto warn = [&](const std::string& what) {
      if (warnings) warnings->push_back(name + ":" + std::to_string(lineNumber) + ": " + what);
      keep();
    };
    if (line.front() == '[' && line.back() == ']') {
      section = trimmed(line.substr(1, line.size() - 2));
      // The section is already set when the warning is given, so the heading of an unknown section
      // is stored as the first line of that section. formatSettingsKeeping relies on this to write
      // the heading back ahead of its lines.
      if (section != "keys" && section != "pad") warn("unknown section [" + section + "]");
      continue;
    }
    // The first "=" splits the line, so any further one belongs to the value.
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
        // Kept without a warning of its own: an unknown section with ten settings gives one
        // warning, not eleven.
        keep();
        continue;
      }
      if (!readSectionSetting(section, key, value, &settings.keys, &settings.pad, &reason))
        warn(reason);
    } else if (!readTopSetting(key, value, &settings, &reason)) {
      warn(reason);
    }
  }
  return settings;
}

// Takes one word such as "scale=3", or "keys.NAME=VALUE" for a name inside a section. The settings
// change only when the whole word was read; otherwise fault holds the message.
bool applySettingWord(const std::string& word, Settings* settings, std::string* fault) {
  const size_t equals = word.find('=');
  if (equals == std::string::npos) {
    *fault = "--set takes NAME=VALUE, not \"" + word + "\"";
    return false;
  }
  std::string key = trimmed(word.substr(0, equals));
  const std::string value = trimmed(word.substr(equals + 1));
  std::string section, reason;
  const size_t dot = key.find('.');
  if (dot != std::string::npos) {
    section = key.substr(0, dot);
    key = key.substr(dot + 1);
  }
  // The readers put a default in place of a value they refuse, so they work on a copy; a refused
  // word then leaves the caller's settings as they were.
  Settings changed = *settings;
  // The last case is a comma expression: it sets the reason and yields false, so an unknown
  // section fails in the same way as a bad value.
  const bool read =
      section.empty() ? readTopSetting(key, value, &changed, &reason)
      : section == "keys" || section == "pad"
          ? readSectionSetting(section, key, value, &changed.keys, &changed.pad, &reason)
          : (reason = "unknown section \"" + section + "\"", false);
  if (!read) {
    // The reason's "; using ..." is for a file: a --set that cannot be read stops the run.
    const size_t using_ = reason.find("; using");
    *fault = "--set " + word + ": " + reason.substr(0, using_);
    return false;
  }
  *settings = changed;
  return true;
}

// Each name and word written here has to be one that readTopSetting accepts, or the next start
// warns about the game's own file. The opening comment must stay a single line, since
// formatSettingsKeeping inserts the kept lines after the first line break.
std::string formatSettings(const Settings& settings) {
  std::string text = "# aura-tactics settings (options on the command line override them)\n";
  text += "# display: fullscreen or window\n";
  text += std::string("display = ") + (settings.fullScreen ? "fullscreen" : "window") + "\n";
  text += "# scale of the window: auto (the largest that fits the screen) or 1 to " +
          std::to_string(maxWindowScale) + "\n";
  text +=
      "scale = " + (settings.scale == 0 ? std::string("auto") : std::to_string(settings.scale)) +
      "\n";
  text += "# picture: sharp (whole scales only), fit (the largest size the screen allows) or auto\n";
  text += "# (fit where a whole scale would leave more than a third of the screen unused)\n";
  text += std::string("picture = ") +
          (settings.picture == PictureMode::sharp ? "sharp"
           : settings.picture == PictureMode::fit ? "fit"
                                                  : "auto") +
          "\n";
  text += "# master volume in percent, 0 to 100\n";
  text += "volume = " + std::to_string(settings.volume) + "\n";
  text += std::string("mute = ") + yesNo(settings.muted) + "\n";
  text += std::string("pause_on_focus_loss = ") + yesNo(settings.pauseOnFocusLoss) + "\n";
  text += "# help_hint: \"F1: help\" over the first seconds of play\n";
  text += std::string("help_hint = ") + yesNo(settings.helpHint) + "\n";
  text += "# the bar over a replay's picture (position, stage marks, speed; click to seek)\n";
  text += std::string("replay_bar = ") + yesNo(settings.replayBar) + "\n";
  const Assists& assist = settings.assists;
  text += "# assists (each listed on the help page, F1)\n";
  text +=
      "# send: drag (press on a unit, let go where it goes) or click (click it, then click "
      "there)\n";
  text += std::string("send = ") + (assist.sendByClick ? "click" : "drag") + "\n";
  text += "# speed: the game's pace in percent, 100, 75 or 50\n";
  text += "speed = " + std::to_string(assist.speedPercent) + "\n";
  text += "# cursor: normal or large (twice the size)\n";
  text += std::string("cursor = ") + (assist.largeCursor ? "large" : "normal") + "\n";
  text += "# cues: colour, or shapes (each element's own mark beside its colour)\n";
  text += std::string("cues = ") + (assist.shapeCues ? "shapes" : "colour") + "\n";
  text += "# speech: yes reads the screens aloud\n";
  text += std::string("speech = ") + yesNo(assist.speech) + "\n";
  text += "# hints: H (a pad's Y) shows a hint in play, drawn over the field\n";
  text += std::string("hints = ") + yesNo(settings.hints) + "\n";
  text += "# par_times: after a clear, this run's time, the best and the par over the screen\n";
  text += std::string("par_times = ") + yesNo(settings.parTimes) + "\n";
  // The sections come last because a heading holds until the next one: a top setting written after
  // them would be read as part of a section.
  text += formatDeviceSections(settings.keys, settings.pad);
  return text;
}

// Puts the kept lines back around the game's own text, each in the section it was read from, so
// that the next load finds them in the same place.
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
  // Kept top lines go ahead of the game's own settings because the later line wins. With "volume =
  // loud" kept and a volume of 80, the next load first falls back to 100 and then reads 80; the
  // other way round the bad line would undo the saved value.
  std::string text = own.substr(0, firstLine) + linesOf("");
  // Finds the line break just before the first heading. That break stays with the rest, so the two
  // halves join without losing or doubling it. With no section at all, the rest is empty.
  size_t sections = own.find("\n[");
  if (sections == std::string::npos) sections = own.size();
  text += own.substr(firstLine, sections - firstLine);
  std::string rest = own.substr(sections);
  for (const char* known : {"keys", "pad"}) {
    const std::string kept = linesOf(known);
    if (kept.empty()) continue;
    const std::string heading = std::string("[") + known + "]\n";
    const size_t at = rest.find(heading);
    // The game's text may lack this section; its kept lines then get a heading of their own at the
    // end. Otherwise they go straight under the existing heading, ahead of the game's lines.
    if (at == std::string::npos) {
      rest += "\n" + heading + kept;
    } else {
      rest.insert(at + heading.size(), kept);
    }
  }
  text += rest;
  // Unknown sections go to the very end, their headings included. Placed any earlier, they would
  // take in the game's own lines that follow, up to the next heading.
  std::string others;
  for (const UnreadSettingsLine& line : unread)
    if (!line.section.empty() && line.section != "keys" && line.section != "pad")
      others += line.text + "\n";
  return others.empty() ? text : text + "\n" + others;
}

// Gives "" when there is no settings folder; loadSettings then returns the defaults without a
// warning, and saveSettings returns false.
std::string settingsPath() {
  const std::string folder = settingsFolder();
  return folder.empty() ? "" : joinPath(folder, "settings.ini");
}

Settings loadSettings(const std::string& path) {
  unreadLines.clear();
  std::string text;
  int error = 0;
  const FileResult read =
      path.empty() ? fileNotFound : readFileCapped(path.c_str(), maxSettingsSize, &text, &error);
  // A file that does not exist is an ordinary start, so nothing is printed. Any other failure is
  // reported below, and its path is remembered so that saveSettings leaves the file alone.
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
  // The limit applies to the printing only: the lines past it are still held in unreadLines and
  // still go back into the file.
  for (size_t i = 0; i < warnings.size() && i < maxSettingsWarnings; i++)
    std::fprintf(stderr, "aura-tactics: %s\n", printable(warnings[i]).c_str());
  if (warnings.size() > maxSettingsWarnings)
    std::fprintf(stderr, "aura-tactics: %s: %zu more warnings\n", printable(path).c_str(),
                 warnings.size() - maxSettingsWarnings);
  return settings;
}

bool saveSettings(const std::string& path, const Settings& settings) {
  if (path.empty()) return false;
  // Reports success although nothing is written, so the caller sees no failure for a file that is
  // being left alone on purpose.
  if (path == unreadPath) return true;
  makeFolders(path);
  // The kept lines are those of the latest loadSettings, whatever path is given here, so the file
  // must be loaded before it is saved or its unreadable lines are not carried over.
  const std::string text = formatSettingsKeeping(settings, unreadLines);
  // Each line is trimmed for the message, since a carriage return at its end would otherwise show
  // as \x0d; the text that goes into the file keeps it.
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
