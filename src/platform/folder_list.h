// The files of a folder, for tools that take a folder of files (the site's runs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FolderFile {
  std::string name;  // the file's name in the folder (UTF-8)
  uint64_t size = 0;
  int64_t modified = 0;  // seconds since 1970-01-01 UTC; 0 where the system cannot say
};

// The regular files of folder itself (not of the folders in it, and no symbolic link), sorted by
// name; false when the folder cannot be read or holds more than cap files.
bool listFolderFiles(const std::string& folder, size_t cap, std::vector<FolderFile>* files);
