// What only the operating system can tell: the user's folders, the running executable, the
// program's arguments in UTF-8, and how a start-up fault reaches a player without a console.
// Each system answers in its own file (linux/: the XDG folders; page/: folders of its memory file
// system); a system whose backend knows better installs its own routines when the backend
// registers, before the program reads its options (the Win32 backend: %APPDATA%, portable mode,
// the wide command line, a message box).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What kind of start-up fault a message box tells of, for words a player understands.
enum StartupFault : int32_t {
  startupFaultOther,
  startupFaultNoContent,  // no folder holds the game's content
};

struct SystemRoutines {
  std::string (*settingsFolder)() = nullptr;  // "" when the system names none
  std::string (*dataFolder)() = nullptr;
  std::string (*executablePath)() = nullptr;          // "" when unknown
  std::vector<std::string> (*arguments)() = nullptr;  // empty: take main's
  void (*showStartupFault)(const std::string& text, StartupFault kind) = nullptr;
  std::string (*picturesFolder)() = nullptr;  // "" when the system names none
};
// Null parts keep the portable routine.
void installSystemRoutines(const SystemRoutines& routines);

// The folder of the player's settings: $XDG_CONFIG_HOME/aura-tactics, else
// ~/.config/aura-tactics on Linux; /home/web_user/.config/aura-tactics in a page's memory file
// system; %APPDATA%\aura-tactics on Windows, or the executable's folder when portable.txt lies
// beside it. "" when the system names none.
std::string settingsFolder();
// The folder of the player's data (recordings, saves): $XDG_DATA_HOME/aura-tactics, else
// ~/.local/share/aura-tactics; /home/web_user/.local/share/aura-tactics in a page; the settings
// folder on Windows.
std::string dataFolder();
// The running executable's full path, "" when the system does not say.
std::string executablePath();
// The program's arguments as UTF-8 (argv as given where the system passes UTF-8 already).
std::vector<std::string> programArguments(int argc, char** argv);
// A fault that ends the start (no content, no window): on stderr, and where the player started
// the program without a console, also in a message box.
void reportStartupFault(const std::string& text, StartupFault kind = startupFaultOther);
// The pictures folder as the system names it where it has one of its own (Windows: the Pictures
// known folder, else the data folder); "" elsewhere, where pictures_folder.cpp chooses.
std::string systemPicturesFolder();
