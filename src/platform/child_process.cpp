// Background programs: fork and exec where the system has them; elsewhere a thread that waits
// for the C library's system() (such a child cannot be stopped early and ends by itself).
#include "platform/child_process.h"

#include <cstdlib>

#ifdef _WIN32
// The C runtime's threads: MinGW's default g++ has no std::thread.
#include <process.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string_view>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/workers.h"

#ifndef _WIN32

bool startChild(const std::vector<std::string>& arguments, const std::string& outputPath,
                ChildProcess* child) {
  if (arguments.empty() || !child) return false;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t id = fork();
  if (id < 0) return false;
  if (id == 0) {
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    if (output >= 0) {
      dup2(output, 1);
      dup2(output, 2);
      close(output);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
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
    child->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else if (id < 0) {
    child->running = false;
  }
  return child->running;
}

void stopChild(ChildProcess* child) {
  if (!child || !child->running) return;
  kill(static_cast<pid_t>(child->id), SIGTERM);
  int status = 0;
  waitpid(static_cast<pid_t>(child->id), &status, 0);
  child->running = false;
  child->status = -1;
}

#else

namespace {

// The thread's result, kept apart from the caller's record so a forgotten thread can finish.
struct Waiting {
  std::atomic<bool> done{false};
  std::atomic<int> status{-1};
  std::wstring command;  // UTF-16, so that any folder's name reaches the command processor
};
std::shared_ptr<Waiting> waiting;

// A thread of _beginthread: its handle closes by itself when it ends.
void __cdecl runCommand(void* context) {
  std::unique_ptr<std::shared_ptr<Waiting> > mine(static_cast<std::shared_ptr<Waiting>*>(context));
  (*mine)->status = _wsystem((*mine)->command.c_str());
  (*mine)->done = true;
}

}  // namespace

bool startChild(const std::vector<std::string>& arguments, const std::string& outputPath,
                ChildProcess* child) {
  if (arguments.empty() || !child) return false;
  std::string command = commandLine(arguments);
  command = "\"" + command + " >\"" + outputPath + "\" 2>&1\"";
  waiting = std::make_shared<Waiting>();
  waiting->command =
      std::filesystem::path(
          std::u8string_view(reinterpret_cast<const char8_t*>(command.data()), command.size()))
          .wstring();
  auto* mine = new std::shared_ptr<Waiting>(waiting);
  if (_beginthread(runCommand, 0, mine) == static_cast<uintptr_t>(-1)) {
    delete mine;
    waiting.reset();
    return false;
  }
  child->id = 1;
  child->running = true;
  child->status = -1;
  return true;
}

bool childRunning(ChildProcess* child) {
  if (!child || !child->running) return false;
  if (waiting && waiting->done) {
    child->running = false;
    child->status = waiting->status;
  }
  return child->running;
}

void stopChild(ChildProcess* child) {
  if (!child) return;
  child->running = false;
  child->status = -1;
  waiting.reset();
}

#endif
