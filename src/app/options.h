// The command line: the options of one run, their parsing and the usage text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Options {
  std::string backend;  // the backend's name; empty: "sdl"
  bool window = false;
  bool fullScreen = false;  // --fullscreen: over the settings file's window
  int32_t scale = 0;        // 0: the settings file's, else the largest that fits the screen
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
  bool haveSeek = false;  // --seek F: the replay starts at flip seek
  uint64_t seek = 0;
  std::string audioOutPath;
  std::string exportPath;   // --export FILE: a clip of the --replay
  uint64_t exportFrom = 1;  // --from F, --to F: its first and last flips (0: the recording's end)
  uint64_t exportTo = 0;
  int32_t exportScale = 1;  // --scale N: each pixel as N x N
  bool check = false;
  bool dump = false;
  int32_t dumpIndex = 0;
  bool edit = false;  // --edit N: the stage editor on stage editIndex
  int32_t editIndex = 0;
  bool render = false;
  int32_t renderIndex = 0;
  std::string renderPath;
  int32_t renderShrink = 1;
  std::string packPath;   // --pack FILE: the stages of a stage pack
  bool makePack = false;  // --make-pack DIR FILE
  bool prove = false;     // --prove: with --make-pack or --check, the solver proves each stage
  std::string makePackDir;
  std::string makePackPath;
  bool force = false;                // --force: replay a recording made on other stages
  bool showTimes = false;            // --show-times: headless frames show the times after a clear
  std::string verifyPath;            // --verify RECORDING
  bool runs = false;                 // --runs: list the kept best runs
  bool packs = false;                // --packs: list the stage packs at hand
  bool solve = false;  // --solve N: search for input that clears stage solveIndex
  int32_t solveIndex = 0;
  double solveSeconds = 60;  // --seconds S: the search's time
  int32_t solveThreads = 0;  // --threads T: worker processes (0: every core)
  std::string solveOut;      // --out FILE: the solution script
  bool solveBest = false;    // --best: go on for the fastest clear until the time is up
  std::string programPath;   // how the program was started (argv[0]), for the tools' own children
  std::string startDirectory = ".";  // the working directory when the program started
  // Sharing: links, the stage site and the verification of its runs in shards.
  std::string linkPath;                   // --link FILE: print the link of a pack or a recording
  bool stageLink = false;                 // --stage-link N: print the link of stage N alone
  int32_t stageLinkIndex = 0;
  std::string openTarget;                 // --open LINK-OR-FILE, or a file named alone
  std::vector<std::string> packPaths;     // every --pack, for --make-site and --verify-shard
  std::string makeSiteDir;                // --make-site DIR
  std::vector<std::string> runsFolders;   // --runs FOLDER (with --make-site or --verify-shard)
  int32_t shardIndex = 0;                 // --verify-shard K/N: shard K (from 1) of N
  int32_t shardCount = 0;
  std::vector<std::string> verdictPaths;  // --verdicts FILE...: the shards' verdicts
  std::string pageDir;                    // --page DIR: the page's build the site copies in
  std::vector<std::string> settingWords;  // --set NAME=VALUE, in order, over the settings file
  bool help = false;                 // --help: the options, one line each
  bool version = false;              // --version
};

extern Options options;
// One line that names the form of the command and points at --help.
extern const char* const usage;

// Fills options from the command line; false when an option is unknown, lacks its value or
// conflicts with another, with *fault naming it ("unknown option --bogus").
bool parseOptions(int argc, char** argv, std::string* fault);
// The text of --help: what the program is, then every option with one line each.
std::string helpText();
// The backend the options name ("sdl" unless --headless or --backend says otherwise).
const std::string& chosenBackend();
bool headlessRun();
// Makes the paths of the options absolute against the working directory, so they stay right
// after the program enters the content directory.
void makePathsAbsolute();
