// File access through the C library and std::filesystem; the one place with an operating
// system's differences (Windows renames over an existing file only through std::filesystem).
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Renames from over to, replacing to if it exists.
bool replaceFile(const std::string& from, const char* to, int* error) {
#ifdef _WIN32
  std::error_code failed;
  fs::rename(from, to, failed);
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
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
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
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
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
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    if (error) *error = errno;
    return false;
  }
  bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  int failure = errno;
  if (std::fflush(file) != 0) written = false, failure = errno;
  if (std::fclose(file) != 0) written = false, failure = errno;
  if (!written) {
    std::remove(temporary.c_str());
    if (error) *error = failure;
  }
  return written;
}

bool replaceWithTemporary(const char* path, int* error) {
  return replaceFile(std::string(path) + ".tmp", path, error);
}

void discardTemporary(const char* path) {
  std::remove((std::string(path) + ".tmp").c_str());
}

bool writeFileReplacing(const char* path, const void* data, size_t size, int* error) {
  if (!writeTemporary(path, data, size, error)) return false;
  if (replaceWithTemporary(path, error)) return true;
  discardTemporary(path);
  return false;
}

std::FILE* openFile(const char* path, const char* mode) {
  return path ? std::fopen(path, mode) : nullptr;
}

bool fileReadable(const char* path) {
  std::FILE* file = openFile(path, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

bool regularFileSize(const char* path, uint64_t* size) {
  std::error_code error;
  if (!path || !fs::is_regular_file(path, error) || error) return false;
  const uintmax_t bytes = fs::file_size(path, error);
  if (error) return false;
  *size = bytes;
  return true;
}

bool fileExists(const char* path) {
  std::error_code ignored;
  return path && fs::exists(path, ignored);
}

bool makeDirectory(const char* path) {
  std::error_code ignored;
  fs::create_directory(path, ignored);
  return fs::is_directory(path, ignored);
}

std::string workingDirectory() {
  std::error_code failed;
  fs::path here = fs::current_path(failed);
  return failed ? std::string() : here.string();
}

bool enterDirectory(const char* path) {
  std::error_code failed;
  fs::current_path(path, failed);
  return !failed;
}

std::string absolutePath(const std::string& path) {
  // On Windows "/dir" (the current drive's root) and "C:dir" stand as given: only a path
  // without a root is joined to the working directory.
  const fs::path given(path);
  if (path.empty() || given.has_root_directory() || given.has_root_name()) return path;
  std::string here = workingDirectory();
  if (here.empty()) return path;
  return here + "/" + path;
}

std::string executableDirectory(const char* argv0) {
  std::error_code failed;
  fs::path self = fs::read_symlink("/proc/self/exe", failed);
  if (failed || self.empty()) {
    const std::string given = argv0 ? argv0 : "";
    self.clear();
    if (given.find('/') != std::string::npos || given.find('\\') != std::string::npos) {
      self = fs::path(absolutePath(given));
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
  return fs::weakly_canonical(self, failed).parent_path().string();
}

bool removeFile(const char* path) {
  if (!path || !*path) return false;
  std::remove(path);
  return !fileExists(path);
}
