// A program run in the background with its output going into a file: the editor's search for a
// solution runs the game's own solver this way while editing goes on. The child starts from an
// argument vector (no shell) and ends when this process ends; each system has its own file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ChildProcess {
  int64_t id = 0;
  bool running = false;
  int status = -1;  // its exit status once it has ended (-1: it did not end by itself)
};

// Starts arguments[0] with the rest as its arguments, its output and errors into outputPath (a
// regular file, created or emptied; never through a symbolic link). False when the program could
// not be started.
bool startChild(const std::vector<std::string>& arguments, const std::string& outputPath,
                ChildProcess* child);
// Whether it still runs; once it has ended, child->status holds its exit status.
bool childRunning(ChildProcess* child);
// Ends it if it still runs, and waits for its end.
void stopChild(ChildProcess* child);
