// What Windows tells the program: the settings folder in %APPDATA% (or beside a portable
// executable), the Pictures folder for screenshots, the executable's path, the arguments from the
// wide command line as UTF-8, the console of the program that started this one, and a message box
// for start-up faults when there is no console to show them.
#include "platform/win32/win32_drivers.h"
// After windows.h, which they build on.
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

#include "platform/files.h"
#include "platform/system.h"

namespace {

// Whether the standard error stream reaches anybody: a console (attached or inherited), a file
// or a pipe.
bool errorsReachSomeone = false;

std::string modulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 6; attempt++) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    if (length < path.size()) {
      path.resize(length);
      return utf8Text(path.c_str());
    }
    path.resize(path.size() * 2);
  }
  return "";
}

std::string moduleFolder() {
  const std::string path = modulePath();
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// portable.txt beside the executable keeps the settings beside it (a game on a memory stick).
bool portable(const std::string& folder) {
  if (folder.empty()) return false;
  const DWORD attributes = GetFileAttributesW(wideText(folder + "\\portable.txt").c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string roamingAppData() {
  PWSTR known = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known)) && known)
    folder = utf8Text(known);
  CoTaskMemFree(known);
  if (folder.empty())
    if (const wchar_t* variable = _wgetenv(L"APPDATA")) folder = utf8Text(variable);
  return folder;
}

std::string windowsSettingsFolder() {
  const std::string beside = moduleFolder();
  if (portable(beside)) return beside;
  const std::string appData = roamingAppData();
  return appData.empty() ? std::string() : appData + "\\aura-tactics";
}

std::vector<std::string> wideArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 0; i < count; i++) arguments.push_back(utf8Text(wide[i]));
  LocalFree(wide);
  return arguments;
}

// A player who double-clicked the game hears of folders, not of options and variables.
void showFaultBox(const std::string& text, StartupFault kind) {
  if (errorsReachSomeone) return;
  std::string shown = text;
  if (kind == startupFaultNoContent) {
    const std::string path = modulePath();
    const size_t slash = path.find_last_of("\\/");
    const std::string name =
        slash == std::string::npos ? std::string("aura-tactics.exe") : path.substr(slash + 1);
    shown =
        "Aura Tactics cannot find its pictures, sounds and stages.\n\nKeep the content folder "
        "beside " +
        name + ", as the two come in the zip:\n" + moduleFolder() +
        "\\content\n\nIf that folder is missing, unpack the whole zip again.";
  }
  MessageBoxW(nullptr, wideText(shown).c_str(), L"Aura Tactics", MB_OK | MB_ICONERROR);
}

bool isFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// F12's folder: the player's Pictures, else the data folder (made when missing), else "" for the
// start folder.
std::string picturesKnownFolder() {
  PWSTR known = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &known)) && known)
    folder = utf8Text(known);
  CoTaskMemFree(known);
  if (!folder.empty() && isFolder(folder)) return folder;
  const std::string data = windowsSettingsFolder();
  if (!data.empty() && makeDirectories(data)) return data;
  return "";
}

bool usableHandle(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A program of the GUI subsystem has no console of its own. Output redirected by its starter
// (a file, a pipe) is used as it is; otherwise the console of the command prompt that started
// it, if any, shows --help, --version and the messages.
void attachParentConsole() {
  const bool outputGiven = usableHandle(STD_OUTPUT_HANDLE);
  const bool errorsGiven = usableHandle(STD_ERROR_HANDLE);
  errorsReachSomeone = errorsGiven;
  if (outputGiven && errorsGiven) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!outputGiven) std::freopen("CONOUT$", "w", stdout);
  if (!errorsGiven) std::freopen("CONOUT$", "w", stderr);
  errorsReachSomeone = true;
}

}  // namespace

void installWindowsSystem() {
  attachParentConsole();
  SystemRoutines routines;
  routines.settingsFolder = windowsSettingsFolder;
  routines.dataFolder = windowsSettingsFolder;
  routines.executablePath = modulePath;
  routines.arguments = wideArguments;
  routines.showStartupFault = showFaultBox;
  routines.picturesFolder = picturesKnownFolder;
  installSystemRoutines(routines);
}
