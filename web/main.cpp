// The entry point of the game in a page: the backends built in, the program, and word to the page
// of how the run ended (after main returns when the loop runs on the page's animation frames).
#include <emscripten/emscripten.h>

#include "app/program.h"
#include "app/run_loop.h"
#include "platform/backend.h"
#include "platform/web/web_backend.h"
#include "platform/window.h"

namespace {

void tellPage(int status) {
  // clang-format off
  EM_ASM({ if (Module['auraExited']) Module['auraExited']($0); }, status);
  // clang-format on
}

}  // namespace

// The page hands over a stage pack (opened with its button or dropped onto it) as this file.
extern "C" EMSCRIPTEN_KEEPALIVE void auraOpenDroppedPack() {
  postDroppedFile("/dropped-pack.zip");
}

int main(int argc, char** argv) {
  registerCompiledBackends();
  int status = runProgram(argc, argv);
  if (webLoopRunning()) {
    whenWebLoopEnds([] { tellPage(gameExitStatus()); });
  } else {
    tellPage(status);
  }
  return status;
}
