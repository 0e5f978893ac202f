// Program entry: the options, the content directory, then a content tool or the game's run
// around the main loop that the backend drives.
#include "app/program.h"

#include <cstdio>

#include "app/content_tools.h"
#include "app/options.h"
#include "app/run_loop.h"
#include "platform/backend.h"
#include "platform/files.h"

int runProgram(int argc, char** argv) {
  if (!parseOptions(argc, argv)) {
    std::fputs(usage, stderr);
    return 2;
  }
  // Paths given on the command line are relative to where the program was started.
  std::string here = workingDirectory();
  if (!here.empty()) options.startDirectory = here;
  makePathsAbsolute();
  if (!options.contentDir.empty() && !enterDirectory(options.contentDir.c_str())) {
    std::fprintf(stderr, "aura-tactics: cannot enter the content directory %s\n",
                 options.contentDir.c_str());
    return 1;
  }
  if (contentToolAsked()) return runContentTool();
  if (!startGame()) return 1;
  runMainLoop(loopTurn, endGame);
  return gameExitStatus();
}
