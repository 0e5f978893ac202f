// The entry point of the game in a page: the backends built in, the settings file kept in the
// browser's storage, the program, word to the page of how the run ended (after main returns when
// the loop runs on the page's animation frames), and the run started again for "Play again".
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "app/run_loop.h"
#include "app/settings.h"
#include "platform/backend.h"
#include "platform/web/web_backend.h"
#include "platform/window.h"

namespace {

std::vector<std::string> arguments;

void tellPage(int status) {
  // clang-format off
  EM_ASM({ if (Module['auraExited']) Module['auraExited']($0); }, status);
  // clang-format on
}

void ended() {
  keepWebFile(settingsPath());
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
extern "C" EMSCRIPTEN_KEEPALIVE void auraOpenDroppedPack() {
  postDroppedFile("/dropped-pack.zip");
}

// The page is going away (hidden, closed or reloaded): the player's changes are kept now.
extern "C" EMSCRIPTEN_KEEPALIVE void auraKeepSettings() {
  saveChangedSettings();
  keepWebFile(settingsPath());
}

int main(int argc, char** argv) {
  registerCompiledBackends();
  arguments.assign(argv, argv + argc);
  restoreWebFile(settingsPath());
  return run();
}
