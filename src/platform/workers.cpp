// What the workers of every system share: the machine's cores, and a command line that a Windows
// program's C runtime splits back into the arguments it was made of.
#include "platform/workers.h"

#include <thread>

// The library may answer 0 when it cannot tell.
int32_t coreCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int32_t>(cores) : 1;
}

std::string commandLine(const std::vector<std::string>& arguments) {
  std::string command;
  for (const std::string& argument : arguments) {
    if (!command.empty()) command += ' ';
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
      command += argument;
      continue;
    }
    // In quotes, backslashes count only before a quote: 2n of them there stand for n, and an odd
    // one makes the quote a letter. Those before the closing quote are doubled too.
    command += '"';
    size_t backslashes = 0;
    for (char c : argument) {
      if (c == '\\') {
        backslashes++;
        continue;
      }
      command.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
      backslashes = 0;
      command += c;
    }
    command.append(backslashes * 2, '\\');
    command += '"';
  }
  return command;
}
