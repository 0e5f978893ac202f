// The folder F12's screenshots go to when the command line names none.
#pragma once

#include <string>

// The system's own pictures folder where it names one (systemPicturesFolder: Windows), else
// $XDG_PICTURES_DIR (made when missing), else the pictures folder the desktop's settings name
// (Linux: XDG_PICTURES_DIR in user-dirs.dirs, unless it names the home folder, which means none),
// else ~/Pictures when it exists, else the start folder.
std::string picturesFolder(const std::string& startFolder);
// The choice of picturesFolder from what it found; only absolute paths count.
std::string choosePicturesFolder(const std::string& variable, const std::string& desktopAnswer,
                                 const std::string& home, bool homePicturesExists,
                                 const std::string& startFolder);
