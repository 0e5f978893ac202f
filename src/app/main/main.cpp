// The entry point of aura-tactics: the backends built in, then the program.
#include "app/program.h"
#include "platform/backend.h"

int main(int argc, char** argv) {
  registerCompiledBackends();
  return runProgram(argc, argv);
}
