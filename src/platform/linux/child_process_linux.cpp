// Background programs on Linux: started from an argument vector with their output in a file,
// ended with SIGTERM when stopped and by the kernel when this process ends.
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/child_process.h"
#include "platform/linux/spawn.h"

bool startChild(const std::vector<std::string>& arguments, const std::string& outputPath,
                ChildProcess* child) {
  if (arguments.empty() || !child) return false;
  const pid_t id = spawnChild(arguments, ChildOutput::intoFile, outputPath.c_str());
  if (id < 0) return false;
  child->id = id;
  child->running = true;
  child->status = -1;
  return true;
}

bool childRunning(ChildProcess* child) {
  if (!child || !child->running) return false;
  int status = 0;
  const pid_t id = waitpid(static_cast<pid_t>(child->id), &status, WNOHANG);
  if (id == static_cast<pid_t>(child->id)) {
    child->running = false;
    child->status = exitStatusOf(status);
  } else if (id < 0 && errno != EINTR) {
    child->running = false;
  }
  return child->running;
}

void stopChild(ChildProcess* child) {
  if (!child || !child->running) return;
  kill(static_cast<pid_t>(child->id), SIGTERM);
  int status = 0;
  while (waitpid(static_cast<pid_t>(child->id), &status, 0) < 0 && errno == EINTR) {
  }
  child->running = false;
  child->status = -1;
}
