// The pictures folder: the variable, the desktop's answer, ~/Pictures, the start folder, in turn.
#include "platform/pictures_folder.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/native_system.h"
#include "platform/system.h"

// Decides from its arguments alone, without touching the environment or the disk. With no
// variable, a desktop answer of "/home/u" and a home of "/home/u", it gives "/home/u/Pictures" if
// that exists, else startFolder.
std::string choosePicturesFolder(const std::string& variable, const std::string& desktopAnswer,
                                 const std::string& home, bool homePicturesExists,
                                 const std::string& startFolder) {
  auto absolute = [](const std::string& path) { return !path.empty() && path[0] == '/'; };
  if (absolute(variable)) return variable;
  // The home folder is recognised with or without one trailing slash on either side, so "/home/u/"
  // is passed over for a home of "/home/u" too.
  if (absolute(desktopAnswer) && desktopAnswer != home && desktopAnswer + "/" != home &&
      desktopAnswer != home + "/")
    return desktopAnswer;
  if (absolute(home) && homePicturesExists) return home + "/Pictures";
  return startFolder;
}

std::string picturesFolder(const std::string& startFolder) {
  const std::string known = systemPicturesFolder();
  if (!known.empty()) return known;
  const char* variable = std::getenv("XDG_PICTURES_DIR");
  const char* home = std::getenv("HOME");
  const std::string homeFolder = home ? home : "";
  const std::string fromVariable = variable ? variable : "";
  // Any non-empty variable keeps the desktop's settings from being read, even a relative path that
  // choosePicturesFolder then rejects.
  const std::string answer = fromVariable.empty() ? desktopPicturesFolder() : "";
  const bool homePictures = !homeFolder.empty() && fileExists((homeFolder + "/Pictures").c_str());
  std::string folder =
      choosePicturesFolder(fromVariable, answer, homeFolder, homePictures, startFolder);
  if (folder == fromVariable) makeDirectory(folder.c_str());
  return folder;
}
