// The file calls of Windows through its C runtime: the wide-character calls (_wfopen, _wopen),
// since the narrow ones read paths in the ANSI code page; renames over an existing file through
// std::filesystem; _commit for a sync and _locking for locks.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/locking.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/file_calls.h"
#include "platform/files.h"

std::FILE* openSystemStream(const char* path, const char* mode) {
  std::wstring wideMode;
  for (const char* c = mode; *c; c++) wideMode += static_cast<wchar_t>(*c);
  return _wfopen(systemPath(path).c_str(), wideMode.c_str());
}

bool renameOver(const char* from, const char* to, int* error) {
  std::error_code failed;
  std::filesystem::rename(systemPath(from), systemPath(to), failed);
  if (failed && error) *error = failed.value();
  return !failed;
}

int thisProcess() {
  return _getpid();
}

bool processEnded(int pid) {
  return pid == thisProcess();
}

int openForReading(const char* path) {
  return _wopen(systemPath(path).c_str(), _O_RDONLY | _O_BINARY);
}

bool takeRegularFile(int handle) {
  struct _stat64 status;
  return _fstat64(handle, &status) == 0 && (status.st_mode & _S_IFREG) != 0;
}

int createExclusive(const char* path, const char*) {
  return _wopen(systemPath(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                _S_IREAD | _S_IWRITE);
}

std::FILE* streamOfHandle(int handle, const char* mode) {
  return _fdopen(handle, mode);
}

int readSome(int handle, char* buffer, size_t size) {
  return _read(handle, buffer, static_cast<unsigned>(size));
}

int writeSome(int handle, const char* data, size_t size) {
  return _write(handle, data, static_cast<unsigned>(size));
}

int syncHandle(int handle) {
  return _commit(handle);
}

int closeHandle(int handle) {
  return _close(handle);
}

// Folders are not synced on Windows: a rename there is written through by the system.
void syncFolder(const std::string&) {}

bool lockFile(const char* path, uint32_t waitMilliseconds, FileLock* lock, int* error) {
  const int handle =
      _wopen(systemPath(path).c_str(), _O_RDWR | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (handle < 0) {
    if (error) *error = errno;
    return false;
  }
  // The C runtime's own wait: it tries again each second, ten times.
  if (_locking(handle, waitMilliseconds > 0 ? _LK_LOCK : _LK_NBLCK, 1) == 0) {
    lock->handle = handle;
    return true;
  }
  if (error) *error = errno == EACCES || errno == EDEADLOCK ? EWOULDBLOCK : errno;
  closeHandle(handle);
  return false;
}

bool lockFileForOneSave(const char* path, uint32_t waitMilliseconds, FileLock* lock, int* error) {
  // A lock file that another process holds open cannot be removed here, so the file a waiter
  // locks is always the one the path names.
  if (!lockFile(path, waitMilliseconds, lock, error)) return false;
  lock->removedAtUnlock = path;
  return true;
}

void unlockFile(FileLock* lock) {
  if (lock->handle < 0) return;
  _lseek(lock->handle, 0, SEEK_SET);
  _locking(lock->handle, _LK_UNLCK, 1);
  closeHandle(lock->handle);
  // Fails while another process has it open: that one removes it later.
  if (!lock->removedAtUnlock.empty()) _wremove(systemPath(lock->removedAtUnlock.c_str()).c_str());
  lock->handle = -1;
  lock->removedAtUnlock.clear();
}

bool systemLetsWrite(const char* path) {
  return _waccess(systemPath(path).c_str(), 2) == 0;
}

bool folderMarkedReadOnly(std::filesystem::perms) {
  return false;
}

std::string shownPath(const std::string& path) {
  std::string shown = path;
  for (char& c : shown)
    if (c == '/') c = '\\';
  return shown;
}
