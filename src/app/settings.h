// The player's settings file: display mode, scale, master volume, mute and pause on focus loss,
// read at start-up (the command line overrides it) and written back when the game changed them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assist/assist.h"
#include "input/key_bindings.h"
#include "input/pad_mapping.h"
#include "platform/window_picture.h"

constexpr int32_t maxWindowScale = 16;
constexpr int32_t volumeStep = 10;  // Minus and Plus move the master volume by this many percent

struct Settings {
  bool fullScreen = true;
  int32_t scale = 0;     // window scale; 0 picks the largest that fits the screen
  PictureMode picture = PictureMode::automatic;  // whole scales only (sharp), or fitted
  int32_t volume = 100;  // master volume in percent
  bool muted = false;
  bool pauseOnFocusLoss = true;
  bool helpHint = true;  // "F1: help" over the first seconds of the first play
  bool replayBar = true;  // the replay's timeline bar in the window
  bool hints = true;     // H (the pad's Y) shows a hint in play, drawn over the field
  bool parTimes = true;  // after a clear: this run's time, the best and the par over the screen
  KeyBindings keys = defaultKeyBindings();  // the [keys] section
  PadSettings pad = defaultPadSettings();   // the [pad] section
  Assists assists;                          // send, speed, cursor, cues, speech
};

bool operator==(const Settings& a, const Settings& b);

// A line of a settings file that the game could not read: saving the settings keeps it as it was.
struct UnreadSettingsLine {
  std::string section;  // "" before the first [section] line
  int32_t number = 0;   // its line in the file
  std::string text;     // the line as it was
};

// Reads the text of a settings file. A line that cannot be read, an unknown name or a bad value
// adds a warning "NAME:LINE: ..." (NAME is the file's name as given) and leaves the default; it
// goes into *unread (if given) with the lines of an unknown section.
Settings parseSettings(const std::string& text, const std::string& name,
                       std::vector<std::string>* warnings,
                       std::vector<UnreadSettingsLine>* unread = nullptr);
// The text of the settings with the unread lines put back where they read as before: those
// before the first section and those of [keys] and [pad] ahead of the game's own lines there
// (which win over them), an unknown section's at the end.
std::string formatSettingsKeeping(const Settings& settings,
                                  const std::vector<UnreadSettingsLine>& unread);
// One --set word, "NAME=VALUE" (a setting of the file's first part) or "SECTION.NAME=VALUE" (one
// of its [keys] or [pad] section), onto the settings; false with the reason when it is not one.
bool applySettingWord(const std::string& word, Settings* settings, std::string* fault);
// The text of a settings file that parseSettings reads back to the same settings.
std::string formatSettings(const Settings& settings);

// settings.ini in the platform's settings folder (settingsFolder(): the XDG folder on Linux,
// %APPDATA%\aura-tactics or beside a portable executable on Windows); empty when it names none.
std::string settingsPath();

// The largest settings file read, and the warnings printed of one (then their count).
constexpr size_t maxSettingsSize = 64 * 1024;
constexpr size_t maxSettingsWarnings = 10;

// Reads the file; a file that is missing gives the defaults without a word. Warnings go to stderr,
// the first maxSettingsWarnings of them, bytes that do not print escaped. A file that is there
// but cannot be read (no permission, not a regular file, above maxSettingsSize) is reported, gives
// the defaults and is never written by saveSettings.
Settings loadSettings(const std::string& path);
// Writes the file by a temporary file and a rename (creating its folder; a symbolic link is
// written through to its target); false on failure. The lines loadSettings could not read are
// kept as they were, each named in a warning. True without writing for a file that loadSettings
// could not read.
bool saveSettings(const std::string& path, const Settings& settings);
