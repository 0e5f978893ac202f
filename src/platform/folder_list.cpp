// The files of a folder through std::filesystem, with UTF-8 names on every system.
#include "platform/folder_list.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path systemPath(const std::string& path) {
  // The char8_t view marks the bytes as UTF-8; from plain char, Windows would read them in its own
  // narrow encoding.
  return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}

std::string utf8Name(const fs::path& path) {
  const std::u8string text = path.filename().u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

int64_t secondsSince1970(fs::file_time_type time) {
#if defined(__GLIBCXX__)
  // file_clock may count from another epoch than 1970, so the time goes over to the system clock
  // before its seconds are taken.
  const auto system = std::chrono::file_clock::to_sys(time);
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
#else
  (void)time;
  return 0;
#endif
}

}  // namespace

bool listFolderFiles(const std::string& folder, size_t cap, std::vector<FolderFile>* files) {
  files->clear();
  std::error_code error;
  fs::directory_iterator entries(systemPath(folder), error);
  if (error) return false;
  for (const fs::directory_entry& entry : entries) {
    std::error_code asked;
    // The link test comes first because is_regular_file follows a link and would accept one that
    // points to a file.
    if (entry.is_symlink(asked) || !entry.is_regular_file(asked)) continue;
    // Tested before the push, so with cap 2 a folder of two files succeeds and a third file gives
    // false, leaving two unsorted entries in files.
    if (files->size() >= cap) return false;
    FolderFile file;
    file.name = utf8Name(entry.path());
    file.size = entry.file_size(asked);
    const fs::file_time_type time = entry.last_write_time(asked);
    if (!asked) file.modified = secondsSince1970(time);
    files->push_back(file);
  }
  // A directory iterator promises no order. Names compare by bytes, so "B.txt" comes before
  // "a.txt".
  std::sort(files->begin(), files->end(),
            [](const FolderFile& a, const FolderFile& b) { return a.name < b.name; });
  return true;
}
