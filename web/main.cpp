// The entry point of the game in a page: the backends built in, the settings file kept in the
// browser's storage, the program, the run that ended kept beside the best runs and the data
// folder handed to the browser's storage, word to the page of how the run ended (after main
// returns when the loop runs on the page's animation frames), and the run started again for
// "Play again".
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/best_runs.h"
#include "app/options.h"
#include "app/program.h"
#include "app/run_loop.h"
#include "app/run_record.h"
#include "app/settings.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/web/web_backend.h"
#include "platform/window.h"
#include "screens/overlay.h"

namespace {

std::vector<std::string> arguments;

void tellPage(int status) {
  // clang-format off
  EM_ASM({ if (Module['auraExited']) Module['auraExited']($0); }, status);
  // clang-format on
}

// The player's run that just ended, as "last.rec" in the runs folder (the page offers it for
// download), and the data folder with it and the best runs into the browser's storage.
void keepRuns() {
  const std::string text = takeLastRun();
  const std::string folder = runsFolder();
  if (!text.empty() && !folder.empty()) {
    const std::string path = folder + "/last.rec";
    if (!writeFileReplacing(path.c_str(), text.data(), text.size()))
      std::fprintf(stderr, "aura-tactics: warning: cannot keep the run in %s\n", path.c_str());
  }
  saveWebData();
}

void ended() {
  keepWebFile(settingsPath());
  keepRuns();
  tellPage(gameExitStatus());
}

int run() {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int status = runProgram(static_cast<int>(arguments.size()), argv.data());
  if (webLoopRunning()) {
    whenWebLoopEnds(ended);
  } else {
    keepWebFile(settingsPath());
    keepRuns();
    tellPage(status);
  }
  return status;
}

}  // namespace

// The page's "Play again" after the game ended: the same options, a fresh run.
extern "C" EMSCRIPTEN_KEEPALIVE void auraPlayAgain() {
  if (webLoopRunning()) return;
  options = Options{};
  run();
}

// The page hands over a stage pack (opened with its button or dropped onto it) as this file.
extern "C" EMSCRIPTEN_KEEPALIVE void auraOpenDroppedPack(const char* path) {
  postDroppedFile(path);
}

// A tap on the picture: play paused by the page being away goes on (1: the tap is taken).
extern "C" EMSCRIPTEN_KEEPALIVE int auraGoOnAfterAway() {
  if (!goOnAfterAway()) return 0;
  wakeWebLoop();
  return 1;
}

// The page is going away (hidden, closed or reloaded): the player's changes are kept now.
extern "C" EMSCRIPTEN_KEEPALIVE void auraKeepSettings() {
  saveChangedSettings();
  keepWebFile(settingsPath());
}

// The page is being hidden or left during a run: the stages cleared so far keep their runs now
// (a tab closed during play never ends the run as a closed window does).
extern "C" EMSCRIPTEN_KEEPALIVE void auraKeepRunsSoFar() {
  if (!webLoopRunning()) return;
  keepRunBestsSoFar();
  saveWebData();
}

int main(int argc, char** argv) {
  registerCompiledBackends();
  arguments.assign(argv, argv + argc);
  restoreWebFile(settingsPath());
  return run();
}
