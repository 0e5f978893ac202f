// This process as a POSIX system (Linux, and the page) tells it: its number and whether its
// output is a terminal.
#include <unistd.h>

#include "platform/workers.h"

int64_t processId() {
  return getpid();
}

bool outputIsTerminal() {
  return isatty(1) != 0;
}
