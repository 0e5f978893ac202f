// File access through the C library and std::filesystem; the one place with an operating
// system's differences. Paths are UTF-8 everywhere in the game: on Windows they become UTF-16
// here and go to the wide-character calls (_wfopen, std::filesystem's wide paths), since the
// narrow ones read them in the ANSI code page; Windows renames over an existing file only
// through std::filesystem.
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

// A UTF-8 path as the system's path (UTF-16 on Windows, the bytes themselves elsewhere).
fs::path systemPath(const char* path) {
  return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(path)));
}

// A system path back in UTF-8.
std::string utf8Path(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::FILE* openStream(const char* path, const char* mode) {
  if (!path) return nullptr;
#ifdef _WIN32
  std::wstring wideMode;
  for (const char* c = mode; *c; c++) wideMode += static_cast<wchar_t>(*c);
  return _wfopen(systemPath(path).c_str(), wideMode.c_str());
#else
  return std::fopen(path, mode);
#endif
}

void removeFile(const std::string& path) {
  std::error_code ignored;
  fs::remove(systemPath(path.c_str()), ignored);
}

// Renames from over to, replacing to if it exists.
bool replaceFile(const std::string& from, const char* to, int* error) {
#ifdef _WIN32
  std::error_code failed;
  fs::rename(systemPath(from.c_str()), systemPath(to), failed);
  if (failed && error) *error = failed.value();
  return !failed;
#else
  if (std::rename(from.c_str(), to) == 0) return true;
  if (error) *error = errno;
  return false;
#endif
}

}  // namespace

FileResult readFileInto(const char* path, void* buffer, size_t capacity, size_t* size, bool* more) {
  *size = 0;
  if (more) *more = false;
  std::FILE* file = openStream(path, "rb");
  if (!file) return fileNotFound;
  *size = capacity > 0 ? std::fread(buffer, 1, capacity, file) : 0;
  bool failed = std::ferror(file) != 0;
  if (more && !failed) {
    *more = std::fgetc(file) != EOF;
    failed = std::ferror(file) != 0;
  }
  std::fclose(file);
  return failed ? fileReadFailed : fileOk;
}

FileResult readWholeFile(const char* path, std::string* bytes) {
  bytes->clear();
  std::FILE* file = openStream(path, "rb");
  if (!file) return fileNotFound;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? fileReadFailed : fileOk;
}

bool writeTemporary(const char* path, const void* data, size_t size, int* error) {
  const std::string temporary = std::string(path) + ".tmp";
  std::FILE* file = openStream(temporary.c_str(), "wb");
  if (!file) {
    if (error) *error = errno;
    return false;
  }
  bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  int failure = errno;
  if (std::fflush(file) != 0) written = false, failure = errno;
  if (std::fclose(file) != 0) written = false, failure = errno;
  if (!written) {
    removeFile(temporary);
    if (error) *error = failure;
  }
  return written;
}

bool replaceWithTemporary(const char* path, int* error) {
  return replaceFile(std::string(path) + ".tmp", path, error);
}

void discardTemporary(const char* path) {
  removeFile(std::string(path) + ".tmp");
}

bool writeFileReplacing(const char* path, const void* data, size_t size, int* error) {
  if (!writeTemporary(path, data, size, error)) return false;
  if (replaceWithTemporary(path, error)) return true;
  discardTemporary(path);
  return false;
}

std::FILE* openFile(const char* path, const char* mode) {
  return openStream(path, mode);
}

bool fileReadable(const char* path) {
  std::FILE* file = openFile(path, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

bool regularFileSize(const char* path, uint64_t* size) {
  std::error_code error;
  if (!path || !fs::is_regular_file(systemPath(path), error) || error) return false;
  const uintmax_t bytes = fs::file_size(systemPath(path), error);
  if (error) return false;
  *size = bytes;
  return true;
}

bool fileExists(const char* path) {
  std::error_code ignored;
  return path && fs::exists(systemPath(path), ignored);
}

bool makeDirectory(const char* path) {
  std::error_code ignored;
  fs::create_directory(systemPath(path), ignored);
  return fs::is_directory(systemPath(path), ignored);
}

std::string workingDirectory() {
  std::error_code failed;
  fs::path here = fs::current_path(failed);
  return failed ? std::string() : utf8Path(here);
}

bool enterDirectory(const char* path) {
  std::error_code failed;
  fs::current_path(systemPath(path), failed);
  return !failed;
}

std::string absolutePath(const std::string& path) {
  // On Windows "/dir" (the current drive's root) and "C:dir" stand as given: only a path
  // without a root is joined to the working directory.
  const fs::path given = systemPath(path.c_str());
  if (path.empty() || given.has_root_directory() || given.has_root_name()) return path;
  std::string here = workingDirectory();
  if (here.empty()) return path;
  return here + "/" + path;
}

std::string executableDirectory(const char* argv0) {
  std::error_code failed;
  fs::path self = systemPath(executablePath().c_str());
  if (self.empty()) {
    const std::string given = argv0 ? argv0 : "";
    if (given.find('/') != std::string::npos || given.find('\\') != std::string::npos) {
      self = systemPath(absolutePath(given).c_str());
    } else if (const char* path = std::getenv("PATH")) {
      const std::string folders = path;
      for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / given;
        if (!given.empty() && fs::is_regular_file(candidate, failed)) {
          self = candidate;
          break;
        }
        start = end + 1;
      }
    }
  }
  if (self.empty()) return "";
  return utf8Path(fs::weakly_canonical(self, failed).parent_path());
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + name;
  return folder + "/" + name;
}

std::string shownPath(const std::string& path) {
#ifdef _WIN32
  std::string shown = path;
  for (char& c : shown)
    if (c == '/') c = '\\';
  return shown;
#else
  return path;
#endif
}

bool removeFile(const char* path) {
  if (!path || !*path) return false;
  std::remove(path);
  return !fileExists(path);
}
