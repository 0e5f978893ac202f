// The entry point of aura-tactics.
#include "app/program.h"

int main(int argc, char** argv) {
  return runProgram(argc, argv);
}
