// A program fed through a pipe into its standard input (a clip's frames into a video encoder),
// started from an argument vector (no shell) and ended when this process ends; each system has
// its own file, and where a system has no such pipes it refuses with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PipedChild {
  int64_t id = 0;
  int64_t input = -1;  // the writing end of its standard input
  bool running = false;
};

// Starts arguments[0] with the rest as its arguments, its standard input a pipe this process
// writes, its output and errors into outputPath (a regular file, created or emptied). False with
// *why (if given) when it could not be started.
bool startPipedChild(const std::vector<std::string>& arguments, const std::string& outputPath,
                     PipedChild* child, std::string* why = nullptr);
// Writes every byte into its input; false once it has closed its input or ended.
bool writeToChild(PipedChild* child, const void* bytes, size_t size);
// Closes its input and waits for its end: its exit status, -1 when a signal ended it.
int finishPipedChild(PipedChild* child);
// The path of an executable program of this name in the folders of PATH; "" when there is none.
std::string programOnPath(const std::string& name);
