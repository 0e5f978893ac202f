// Starting programs on Windows from an argument vector (CreateProcessW, no command processor),
// each child held in this process's job, which ends them when this process ends.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

enum class ChildOutput {
  inherited,  // this process's own output and errors
  discarded,  // NUL
  intoFile,   // a file on disk, created or emptied
};

// Starts arguments[0] with the arguments as they are, its output and errors as asked (intoFile:
// into outputPath); its standard input is NUL. The child's process handle, or null when it could
// not be started.
HANDLE spawnChild(const std::vector<std::string>& arguments, ChildOutput output,
                  const std::string& outputPath);
