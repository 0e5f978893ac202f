// Worker processes: fork with shared anonymous memory where the system has them; elsewhere one
// worker in this process.
#include "platform/workers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// A group of workers runs the same routine, each with its own index and its own slot of memory to
// leave a result in. The caller starts them, polls finishedWorker until one has ended with status
// 0, reads that worker's slot and then calls stopWorkers, which releases the memory. With fork the
// workers run beside the caller; on Windows startWorkers runs the routine itself and returns when
// it is done. The small process helpers share none of this state.
int32_t started = 0;
size_t slotBytes = 0;
uint8_t* slots = nullptr;
// Set once a child has been waited for. Its process id may then be reused by the system, so it
// must not be waited for or killed again.
bool ended[maxWorkers];
int exitStatus[maxWorkers];
#ifndef _WIN32
pid_t workerIds[maxWorkers];
#endif

}  // namespace

int64_t processId() {
#ifdef _WIN32
  return _getpid();
#else
  return getpid();
#endif
}

bool outputIsTerminal() {
#ifdef _WIN32
  return _isatty(1) != 0;
#else
  return isatty(1) != 0;
#endif
}

std::string commandLine(const std::vector<std::string>& arguments) {
  std::string command;
  for (const std::string& argument : arguments) {
    // Quoted whole; a quote inside is left out (no path of the game's holds one).
    std::string quoted = "\"";
    for (char c : argument) {
      if (c != '"') quoted += c;
    }
    command += (command.empty() ? "" : " ") + quoted + "\"";
  }
  return command;
}

// Returns the child's exit status, or -1 when the command could not be run; outside Windows also
// when it did not exit normally.
int runChild(const std::vector<std::string>& arguments, bool quiet) {
  std::string command = commandLine(arguments);
#ifdef _WIN32
  if (quiet) command += " >NUL 2>&1";
  // cmd.exe takes the outer quotes off a command line that starts with one.
  command = "\"" + command + "\"";
#else
  if (quiet) command += " >/dev/null 2>&1";
#endif
  // Text still buffered here would otherwise appear after the child's output.
  std::fflush(nullptr);
  const int status = std::system(command.c_str());
  if (status == -1) return -1;
#ifdef _WIN32
  return status;
#else
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

// The library may answer 0 when it cannot tell.
int32_t coreCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int32_t>(cores) : 1;
}

// The pointer holds until stopWorkers, which startWorkers also calls first.
void* workerSlot(int32_t index) {
  if (!slots || index < 0 || index >= started) return nullptr;
  return slots + static_cast<size_t>(index) * slotBytes;
}

#ifndef _WIN32

// Returns how many workers really run: fewer than asked when a fork fails, 0 when there is no
// memory.
int32_t startWorkers(int32_t count, size_t slotSize, WorkerRoutine work) {
  stopWorkers();
  count = count < 1 ? 1 : count > maxWorkers ? maxWorkers : count;
  // Rounded up to a multiple of 64: 100 bytes become 128, 64 stay 64.
  slotBytes = (slotSize + 63) / 64 * 64;
  void* memory = mmap(nullptr, slotBytes * static_cast<size_t>(count), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return 0;
  slots = static_cast<uint8_t*>(memory);
  for (int32_t i = 0; i < count; i++) {
    ended[i] = false;
    // Not 0, so that a worker counts as successful only after its real status is in.
    exitStatus[i] = -1;
    const pid_t id = fork();
    if (id == 0) {
      const int status = work(i, slots + static_cast<size_t>(i) * slotBytes);
      // Leaves without the parent's exit handlers and without flushing the copied stdio buffers,
      // which would write the parent's pending text twice.
      _exit(status);
    }
    if (id < 0) break;
    workerIds[i] = id;
    started = i + 1;
  }
  return started;
}

// Never blocks. Of several successful workers the lowest index wins, and the answer stays the same
// on later calls unless a lower one succeeds. The caller should give up when it gets -1 and
// running is false.
int32_t finishedWorker(bool* running) {
  bool anyRunning = false;
  for (int32_t i = 0; i < started; i++) {
    if (!ended[i]) {
      int status = 0;
      const pid_t id = waitpid(workerIds[i], &status, WNOHANG);
      if (id == workerIds[i]) {
        ended[i] = true;
        exitStatus[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    if (!ended[i]) anyRunning = true;
  }
  if (running) *running = anyRunning;
  for (int32_t i = 0; i < started; i++) {
    if (ended[i] && exitStatus[i] == 0) return i;
  }
  return -1;
}

void stopWorkers() {
  for (int32_t i = 0; i < started; i++) {
    if (ended[i]) continue;
    kill(workerIds[i], SIGKILL);
    int status = 0;
    // Waiting after the kill collects the child, so no zombie process is left.
    waitpid(workerIds[i], &status, 0);
    ended[i] = true;
  }
  if (slots) munmap(slots, slotBytes * static_cast<size_t>(started > 0 ? started : 1));
  slots = nullptr;
  started = 0;
}

#else

int32_t startWorkers(int32_t, size_t slotSize, WorkerRoutine work) {
  stopWorkers();
  slotBytes = slotSize;
  // Zeroed, as the anonymous mapping of the fork version is.
  slots = static_cast<uint8_t*>(std::calloc(1, slotSize));
  if (!slots) return 0;
  started = 1;
  // The work is finished before startWorkers returns, so the first poll already has the final
  // answer.
  exitStatus[0] = work(0, slots);
  ended[0] = true;
  return 1;
}

int32_t finishedWorker(bool* running) {
  if (running) *running = false;
  return started > 0 && exitStatus[0] == 0 ? 0 : -1;
}

void stopWorkers() {
  std::free(slots);
  slots = nullptr;
  started = 0;
}

#endif
