// The system's own file calls under files.cpp, one set per system (posix/, windows/): handles are
// the C library's small numbers everywhere, errors are left in errno.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// A UTF-8 path as the system's path (UTF-16 on Windows, the bytes themselves elsewhere), and back.
std::filesystem::path systemPath(const char* path);
std::string utf8Path(const std::filesystem::path& path);

// A stream opened with a C library mode; null when it cannot be.
std::FILE* openSystemStream(const char* path, const char* mode);
// Renames from over to, replacing to if it exists; *error (if given) holds why it failed.
bool renameOver(const char* from, const char* to, int* error);

// The number of this process, and whether the process of that number has ended (this process
// counts as ended where the system cannot ask after another).
int thisProcess();
bool processEnded(int pid);

// Opens a file for reading without waiting on a FIFO's writer; -1 when it cannot.
int openForReading(const char* path);
// Whether an open handle is a regular file, which is then made ready for reading.
bool takeRegularFile(int handle);
// A new file at path, created exclusively and never through a symbolic link, with the
// permissions (and, where allowed, the owner) of the regular file at replacing if there is one;
// -1 with errno (EEXIST: the name is taken) when it cannot be.
int createExclusive(const char* path, const char* replacing);
// A stream over an open handle, which it then owns; null when it cannot be made.
std::FILE* streamOfHandle(int handle, const char* mode);
// As the system's read and write, tried again when a signal cuts them short.
int readSome(int handle, char* buffer, size_t size);
int writeSome(int handle, const char* data, size_t size);
int syncHandle(int handle);
int closeHandle(int handle);
// Syncs a folder so that the renames in it survive a power loss, where the system needs it.
void syncFolder(const std::string& folder);
// Whether the system lets this process write the file at path.
bool systemLetsWrite(const char* path);
// Whether a folder's permissions mark it read-only for everyone (never on Windows, whose folders
// carry the read-only attribute for other reasons: there only a trial answers).
bool folderMarkedReadOnly(std::filesystem::perms permissions);
