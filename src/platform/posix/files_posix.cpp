// The file calls of a POSIX system (Linux, and the page's memory file system): open, fsync and
// rename; writes never through a symbolic link, reads never waiting on a FIFO; flock for locks.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/file_calls.h"
#include "platform/files.h"

std::FILE* openSystemStream(const char* path, const char* mode) {
  return std::fopen(path, mode);
}

bool renameOver(const char* from, const char* to, int* error) {
  if (std::rename(from, to) == 0) return true;
  if (error) *error = errno;
  return false;
}

int thisProcess() {
  return static_cast<int>(getpid());
}

bool processEnded(int pid) {
  return pid == thisProcess() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

int openForReading(const char* path) {
  // Without waiting for a writer of a FIFO: the file's kind is looked at once it is open.
  return ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

bool takeRegularFile(int handle) {
  struct stat status;
  if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  return true;
}

int createExclusive(const char* path, const char* replacing) {
  struct stat old;
  const bool replaces = ::stat(replacing, &old) == 0 && S_ISREG(old.st_mode);
  const int handle =
      ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replaces ? 0600 : 0666);
  if (handle >= 0 && replaces) {
    if (::fchown(handle, old.st_uid, old.st_gid) != 0) {
      // Another user's file keeps its mode; its owner becomes ours, as an editor's would.
    }
    ::fchmod(handle, old.st_mode & 07777);
  }
  return handle;
}

std::FILE* streamOfHandle(int handle, const char* mode) {
  return ::fdopen(handle, mode);
}

int readSome(int handle, char* buffer, size_t size) {
  ssize_t got;
  do got = ::read(handle, buffer, size);
  while (got < 0 && errno == EINTR);
  return static_cast<int>(got);
}

int writeSome(int handle, const char* data, size_t size) {
  ssize_t put;
  do put = ::write(handle, data, size);
  while (put < 0 && errno == EINTR);
  return static_cast<int>(put);
}

int syncHandle(int handle) {
  return ::fsync(handle);
}

int closeHandle(int handle) {
  return ::close(handle);
}

// A file system that cannot sync a folder has nothing to do there.
void syncFolder(const std::string& folder) {
  const int handle = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) return;
  ::fsync(handle);
  ::close(handle);
}

bool lockFile(const char* path, uint32_t waitMilliseconds, FileLock* lock, int* error) {
  const int handle = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (handle < 0) {
    if (error) *error = errno;
    return false;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
      lock->handle = handle;
      return true;
    }
    const bool busy = errno == EWOULDBLOCK || errno == EINTR;
    if (!busy || std::chrono::steady_clock::now() >= until) {
      if (error) *error = busy ? EWOULDBLOCK : errno;
      closeHandle(handle);
      return false;
    }
    ::usleep(5000);
  }
}

bool lockFileForOneSave(const char* path, uint32_t waitMilliseconds, FileLock* lock, int* error) {
  // The holder removes the file before it unlocks: a waiter that was let in on the removed file
  // (or on one replaced meanwhile) tries again on the file the path names now.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (!lockFile(path, static_cast<uint32_t>(std::max<int64_t>(left.count(), 0)), lock, error))
      return false;
    struct stat held, named;
    if (::fstat(lock->handle, &held) == 0 && ::lstat(path, &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      lock->removedAtUnlock = path;
      return true;
    }
    unlockFile(lock);
    if (std::chrono::steady_clock::now() >= until) {
      if (error) *error = EWOULDBLOCK;
      return false;
    }
  }
}

void unlockFile(FileLock* lock) {
  if (lock->handle < 0) return;
  if (!lock->removedAtUnlock.empty()) ::unlink(lock->removedAtUnlock.c_str());
  ::flock(lock->handle, LOCK_UN);
  closeHandle(lock->handle);
  lock->handle = -1;
  lock->removedAtUnlock.clear();
}

bool systemLetsWrite(const char* path) {
  return ::access(path, W_OK) == 0;
}

bool folderMarkedReadOnly(std::filesystem::perms permissions) {
  using std::filesystem::perms;
  return (permissions & (perms::owner_write | perms::group_write | perms::others_write)) ==
         perms::none;
}

std::string shownPath(const std::string& path) {
  return path;
}
