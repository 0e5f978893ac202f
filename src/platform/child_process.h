// A program run in the background with its output going into a file: the editor's search for a
// solution runs the game's own solver this way while editing goes on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ChildProcess {
  int64_t id = 0;
  bool running = false;
  int status = -1;  // its exit status once it has ended (-1: it did not end by itself)
};

// Starts arguments[0] with the rest as its arguments, its output and errors into outputPath.
bool startChild(const std::vector<std::string>& arguments, const std::string& outputPath,
                ChildProcess* child);
// Whether it still runs; once it has ended, child->status holds its exit status.
bool childRunning(ChildProcess* child);
// Ends it if it still runs (where the system cannot, it is left to end by itself).
void stopChild(ChildProcess* child);
