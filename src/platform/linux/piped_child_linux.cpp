// Programs fed through a pipe on Linux: the child's standard input is the reading end of a pipe,
// it dies with this process (PR_SET_PDEATHSIG), and a write to a child that has gone fails with
// EPIPE rather than ending this process.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/linux/spawn.h"
#include "platform/piped_child.h"

bool startPipedChild(const std::vector<std::string>& arguments, const std::string& outputPath,
                     PipedChild* child, std::string* why) {
  auto fail = [&](int error) {
    if (why) *why = std::strerror(error);
    return false;
  };
  if (arguments.empty() || !child) return fail(EINVAL);
  // Both ends close at an exec: the child gets the reading end as its input alone, so it sees
  // the end of its input when this process closes the writing end.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return fail(errno);
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  const pid_t id = spawnChild(arguments, ChildOutput::intoFile, outputPath.c_str(), ends[0]);
  const int error = errno;
  close(ends[0]);
  if (id < 0) {
    close(ends[1]);
    return fail(error);
  }
  child->id = id;
  child->input = ends[1];
  child->running = true;
  return true;
}

bool writeToChild(PipedChild* child, const void* bytes, size_t size) {
  if (!child || child->input < 0) return false;
  const char* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t wrote = write(static_cast<int>(child->input), at, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    at += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}

int finishPipedChild(PipedChild* child) {
  if (!child || !child->running) return -1;
  if (child->input >= 0) close(static_cast<int>(child->input));
  child->input = -1;
  int status = 0;
  while (waitpid(static_cast<pid_t>(child->id), &status, 0) < 0) {
    if (errno != EINTR) {
      child->running = false;
      return -1;
    }
  }
  child->running = false;
  return exitStatusOf(status);
}

std::string programOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path || name.empty() || name.find('/') != std::string::npos) return "";
  std::string folders = path;
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    start = end + 1;
    // An empty entry or a relative one would depend on the working folder: skipped.
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = folder + "/" + name;
    struct stat status;
    if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return "";
}
