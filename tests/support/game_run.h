// The built game run as a child process: its exit status and everything it printed; or started
// in the background for a test that watches it.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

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

// Starts the built game with these arguments as they are (no shell reads them), in folder (the
// test's own when empty), its output and errors into the file outputPath; its id, or -1.
inline pid_t startGameProcess(const std::vector<std::string>& arguments, const std::string& folder,
                              const std::string& outputPath) {
  std::vector<std::string> words = {AURA_GAME_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t id = fork();
  if (id != 0) return id;
  const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (output < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0) _exit(126);
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
  execv(argv[0], argv.data());
  _exit(127);
}

// Runs the built game with these arguments as they are, in folder, and waits for it.
inline GameRun runGameArguments(const std::vector<std::string>& arguments,
                                const std::string& folder = "") {
  char pattern[] = "/tmp/aura-run-XXXXXX";
  const int file = mkstemp(pattern);
  GameRun run{-1, ""};
  if (file < 0) return run;
  close(file);
  const pid_t id = startGameProcess(arguments, folder, pattern);
  int status = 0;
  if (id > 0 && waitpid(id, &status, 0) == id)
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* output = fopen(pattern, "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, output)) > 0) run.output.append(buffer, n);
    fclose(output);
  }
  unlink(pattern);
  return run;
}
