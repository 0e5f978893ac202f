// The entry point of the game in a page: runs the program, then tells the page how it ended.
#include <emscripten/emscripten.h>

#include "app/program.h"

int main(int argc, char** argv) {
  int status = runProgram(argc, argv);
  // clang-format off
  EM_ASM({ if (Module['auraExited']) Module['auraExited']($0); }, status);
  // clang-format on
  return status;
}
