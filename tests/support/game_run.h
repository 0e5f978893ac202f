// The built game run as a child process: its exit status and everything it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct GameRun {
  int status;          // exit status, or -1 when ended by a signal
  std::string output;  // stdout and stderr
};

// Runs the built game with the arguments (as a shell would split them).
inline GameRun runGame(const std::string& arguments) {
  const std::string command = std::string(AURA_GAME_PATH) + " " + arguments + " 2>&1";
  GameRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
