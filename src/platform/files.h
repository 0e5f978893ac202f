// File access for the whole game: whole-file reads, writes that replace a file in one step,
// streams, and the working directory. The only code that knows the operating system's file calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum FileResult : int {
  fileOk,
  fileNotFound,  // no file, or one that cannot be opened (readFileCapped: no file only)
  fileReadFailed,
  fileUnreadable,  // readFileCapped: a file that is there but cannot be opened
  fileNotRegular,  // readFileCapped: a folder, a device, a FIFO ...
  fileOverCap,     // readFileCapped: more bytes than the cap
};

// Reads the start of a file: at most capacity bytes into buffer and their count into *size;
// *more (if given) tells whether the file holds more than that.
FileResult readFileInto(const char* path, void* buffer, size_t capacity, size_t* size,
                        bool* more = nullptr);
// Reads a whole file.
FileResult readWholeFile(const char* path, std::string* bytes);
// Reads a whole regular file of at most cap bytes, never waiting on a FIFO or reading a device:
// fileNotFound when there is no file, fileUnreadable, fileNotRegular or fileOverCap (bytes empty)
// when it is refused; *error (if given) holds the errno of a failed open.
FileResult readFileCapped(const char* path, size_t cap, std::string* bytes, int* error = nullptr);
// Writes size bytes as the file at path: into a temporary file of a unique name beside it
// ("<path>.aura-PID-N.tmp", created exclusively and never through a symbolic link, with the
// permissions of the file it replaces), synced, renamed over path, then the folder synced. A path
// that is a symbolic link is written through to its target; a folder or a device is refused.
// On failure the old file stays, the temporary file is removed and *error (if given) holds the
// errno of the step that failed.
bool writeFileReplacing(const char* path, const void* data, size_t size, int* error = nullptr);

// A change of several files that lands whole or not at all, across a crash or a power loss:
// every temporary file is written and synced, then a journal listing the renames lands at
// journalPath (the set is decided), then the renames run, the folders are synced and the journal
// goes. A rename that fails once the set is decided is tried again at once; if it fails again the
// journal stays for finishFileSets at the next start (failure->decided). Before that point a
// failure leaves every file as it was and no temporary file.
struct FileChange {
  const char* path;
  const void* data;
  size_t size;
  // A name of the program's own (the runs folder's files): a symbolic link or anything but a
  // regular file there is refused (ELOOP, EINVAL) rather than written through; the rename
  // replaces the name itself.
  bool linksRefused = false;
};
struct FileSetFailure {
  std::string path;      // the file whose step failed
  int error = 0;         // its errno
  bool decided = false;  // the journal had landed: the set completes at the next start
};
bool replaceFileSet(const char* journalPath, const FileChange* changes, int32_t count,
                    FileSetFailure* failure);
// At start: completes the set of a journal left at journalPath by a writer that ended (waiting
// for lockPath while another holds it; null when the caller holds it), or drops a journal that is
// not whole with its temporary files; then removes the temporary files in folder whose writing
// process has ended. *report gets a line for each thing done (empty when there was nothing); false
// when a step failed.
bool finishFileSets(const char* journalPath, const char* lockPath, const char* folder,
                    std::string* report);
// Removes the temporary files in folder whose writing process has ended; returns their count.
// With ofFile, only those of that one file ("ofFile.aura-PID-N.tmp").
int32_t removeStaleTemporaries(const char* folder, const char* ofFile = nullptr);
// A file written as it goes (a recording in progress): a new temporary file of a unique name
// beside target, as writeFileReplacing makes one (created exclusively, never through a symbolic
// link), open as a binary stream; its name into *path. removeStaleTemporaries takes it once its
// process has ended. Null (with *error) when it cannot be made.
std::FILE* createTemporaryStream(const char* target, std::string* path, int* error = nullptr);
// Whether writeFileReplacing could write path now: the target resolved as it would be (a folder or
// a device refused) and a temporary file made and removed beside it; *error says why not.
bool canWriteReplacing(const char* path, int* error = nullptr);

// An advisory lock held through a lock file until unlockFile or the process ends (a kill too).
// Waits up to waitMilliseconds while another process holds it; false with *error otherwise
// (EWOULDBLOCK when the wait ran out).
struct FileLock {
  int handle = -1;
  std::string removedAtUnlock;  // the lock file of lockFileForOneSave
};
bool lockFile(const char* path, uint32_t waitMilliseconds, FileLock* lock, int* error = nullptr);
// The same lock, whose file goes again when the last holder unlocks: nothing stays beside the
// file it guards. A holder that finds its lock file removed or replaced takes the new one.
bool lockFileForOneSave(const char* path, uint32_t waitMilliseconds, FileLock* lock,
                        int* error = nullptr);
void unlockFile(FileLock* lock);

// For tests: from now on, renames number first to first + count - 1 (counted from 1) fail with
// error; count 0 lets every rename run.
void injectRenameFailures(int32_t first, int32_t count, int error);
// Opens a stream with a C library mode ("rb", "w", "wb"); null when it cannot.
std::FILE* openFile(const char* path, const char* mode);
bool fileReadable(const char* path);
// Whether a file may be replaced by the program: a regular file that is not marked read-only (no
// write permission for anyone, or the read-only attribute; root too respects the mark) and that
// the system lets this process write.
bool fileWritable(const char* path);
// Whether files may be made and replaced in a folder: it is not marked read-only and a file made
// there for a moment is let through (which answers for mounts, access lists and Program Files).
bool folderWritable(const char* path);
// The size of a regular file; false for anything else or a file that cannot be asked.
bool regularFileSize(const char* path, uint64_t* size);
bool fileExists(const char* path);
// Removes a file; true when it is gone afterwards.
bool removeFile(const char* path);
// Makes a directory; true when it exists afterwards.
bool makeDirectory(const char* path);
// Makes a directory and the ones above it that are missing; true when it exists afterwards.
bool makeDirectories(const std::string& path);

// The working directory ("" when unknown), entering another one, and a path made absolute
// against the working directory (empty and absolute paths stay as they are).
std::string workingDirectory();
bool enterDirectory(const char* path);
std::string absolutePath(const std::string& path);
// The folder of the running executable, from the system where it says (executablePath()), else
// from argv0 as the program was started (a path, or a name looked up in $PATH); "" when unknown.
std::string executableDirectory(const char* argv0);
// folder/name, with no second separator when the folder ends in one.
std::string joinPath(const std::string& folder, const std::string& name);
// A path as the system writes it in a message (backslashes on Windows).
std::string shownPath(const std::string& path);
