// Programs fed through a pipe on Windows: not offered yet, so a clip is written as pictures.
#include "platform/piped_child.h"

bool startPipedChild(const std::vector<std::string>&, const std::string&, PipedChild*,
                     std::string* why) {
  if (why) *why = "programs fed through a pipe are not supported on Windows";
  return false;
}

bool writeToChild(PipedChild*, const void*, size_t) {
  return false;
}

int finishPipedChild(PipedChild*) {
  return -1;
}

std::string programOnPath(const std::string&) {
  return "";
}
