// The entry point of aura-tactics: the backends built in, then the program with its arguments in
// UTF-8 (on Windows taken from the wide command line, so any folder's name reaches the game).
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/backend.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  registerCompiledBackends();
  std::vector<std::string> arguments = programArguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return runProgram(static_cast<int>(arguments.size()), pointers.data());
}
