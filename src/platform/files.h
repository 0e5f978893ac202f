// File access for the whole game: whole-file reads, writes that replace a file in one step,
// streams, and the working directory. The only code that knows the operating system's file calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum FileResult : int {
  fileOk,
  fileNotFound,  // no file, or one that cannot be opened
  fileReadFailed,
};

// Reads the start of a file: at most capacity bytes into buffer and their count into *size;
// *more (if given) tells whether the file holds more than that.
FileResult readFileInto(const char* path, void* buffer, size_t capacity, size_t* size,
                        bool* more = nullptr);
// Reads a whole file.
FileResult readWholeFile(const char* path, std::string* bytes);
// Writes size bytes as the file at path: into "<path>.tmp" first, then renamed over path (also
// where the system does not rename over an existing file). On failure the old file stays, the
// temporary file is removed and *error (if given) holds the errno of the step that failed.
bool writeFileReplacing(const char* path, const void* data, size_t size, int* error = nullptr);
// The two steps of writeFileReplacing apart, for a change of several files that must land
// together: write each "<path>.tmp", then, once all are written, rename each over its file.
// A failed write leaves no temporary file; discardTemporary removes one that is not wanted.
bool writeTemporary(const char* path, const void* data, size_t size, int* error = nullptr);
bool replaceWithTemporary(const char* path, int* error = nullptr);
void discardTemporary(const char* path);
// Opens a stream with a C library mode ("rb", "w", "wb"); null when it cannot.
std::FILE* openFile(const char* path, const char* mode);
bool fileReadable(const char* path);
// The size of a regular file; false for anything else or a file that cannot be asked.
bool regularFileSize(const char* path, uint64_t* size);
bool fileExists(const char* path);
// Removes a file; true when it is gone afterwards.
bool removeFile(const char* path);
// Makes a directory; true when it exists afterwards.
bool makeDirectory(const char* path);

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
