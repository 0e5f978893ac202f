// The command line: the options of one run, their parsing and the usage text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Options {
  std::string backend;  // the backend's name; empty: "sdl"
  bool window = false;
  int32_t scale = 2;
  std::string contentDir;
  std::string inputPath;
  uint64_t frames = 0;
  bool haveSeed = false;
  uint32_t seed = 0;
  std::string tracePath;
  std::vector<uint64_t> screenshotFlips;
  std::string screenshotDir;
  std::string recordPath;
  std::string replayPath;
  std::string audioOutPath;
  bool check = false;
  bool dump = false;
  int32_t dumpIndex = 0;
  bool render = false;
  int32_t renderIndex = 0;
  std::string renderPath;
  int32_t renderShrink = 1;
  std::string startDirectory = ".";  // the working directory when the program started
};

extern Options options;
extern const char* const usage;

// Fills options from the command line; false when an option is unknown, lacks its value or
// conflicts with another (the caller prints the usage).
bool parseOptions(int argc, char** argv);
// The backend the options name ("sdl" unless --headless or --backend says otherwise).
const std::string& chosenBackend();
bool headlessRun();
// Makes the paths of the options absolute against the working directory, so they stay right
// after the program enters the content directory.
void makePathsAbsolute();
