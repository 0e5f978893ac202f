// Children by fork and execv: the parent learns through a pipe closed by the exec whether the
// program ran, and PR_SET_PDEATHSIG (kept across the exec) ends the child with its parent.
#include "platform/linux/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

void followParent(pid_t parent) {
  // The signal comes when the thread that forked ends; the game forks from its main thread.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
}

namespace {

// The descriptor the child's output goes into, or -1 with errno. Only calls that are safe
// between a fork and an exec.
int openOutput(ChildOutput output, const char* path) {
  if (output == ChildOutput::discarded) return open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int handle = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (handle < 0) return -1;
  struct stat status;
  if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(handle);
    errno = EINVAL;
    return -1;
  }
  if (ftruncate(handle, 0) != 0 ||
      fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(handle);
    errno = error;
    return -1;
  }
  return handle;
}

// The child's side: never returns.
[[noreturn]] void runInChild(pid_t parent, char* const* argv, ChildOutput output, const char* path,
                             int input, int report) {
  followParent(parent);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // A writer of a pipe may ignore SIGPIPE; the program it starts gets the usual handling back.
  struct sigaction usual = {};
  usual.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &usual, nullptr);
  if (input >= 0 && dup2(input, 0) < 0) {
    const int error = errno;
    if (write(report, &error, sizeof error) < 0) {
      // The parent sees the pipe close without a word and waits for the status instead.
    }
    _exit(127);
  }
  if (output != ChildOutput::inherited) {
    const int handle = openOutput(output, path);
    if (handle < 0 || dup2(handle, 1) < 0 || dup2(handle, 2) < 0) {
      const int error = errno;
      if (write(report, &error, sizeof error) < 0) {
        // The parent sees the pipe close without a word and waits for the status instead.
      }
      _exit(127);
    }
    close(handle);
  }
  execv(argv[0], argv);
  const int error = errno;
  if (write(report, &error, sizeof error) < 0) {
    // As above.
  }
  _exit(127);
}

}  // namespace

pid_t spawnChild(const std::vector<std::string>& arguments, ChildOutput output,
                 const char* outputPath, int inputHandle) {
  if (arguments.empty() || (output == ChildOutput::intoFile && !outputPath)) {
    errno = EINVAL;
    return -1;
  }
  // Everything the child needs is made before the fork.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  const pid_t id = fork();
  if (id == 0) runInChild(parent, argv.data(), output, outputPath, inputHandle, report[1]);
  const int forkError = errno;
  close(report[1]);
  if (id < 0) {
    close(report[0]);
    errno = forkError;
    return -1;
  }
  // The pipe closes without a word when the exec succeeds.
  int error = 0;
  ssize_t got;
  do got = read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got != sizeof error) return id;
  int status = 0;
  while (waitpid(id, &status, 0) < 0 && errno == EINTR) {
  }
  errno = error;
  return -1;
}

int exitStatusOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}
