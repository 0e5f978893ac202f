// Workers on Linux: forked processes sharing anonymous memory with the starter, each ended by the
// kernel when the starter ends; other programs run as children from an argument vector.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/linux/spawn.h"
#include "platform/worker_table.h"
#include "platform/workers.h"

namespace {

// Process ids by slot index, meaningful only below table.started; the rest of a worker's state
// stands at the same index in workerTable.
pid_t workerIds[maxWorkers];

}  // namespace

int32_t startWorkers(int32_t count, size_t slotSize, WorkerRoutine work) {
  stopWorkers();
  WorkerTable& table = workerTable;
  count = count < 1 ? 1 : count > maxWorkers ? maxWorkers : count;
  // Rounded up to a multiple of 64, so no two slots share a 64-byte block: 100 becomes 163 / 64 *
  // 64 = 128. A slotSize of 0 stays 0, mmap refuses the empty length and no worker starts.
  table.slotBytes = (slotSize + 63) / 64 * 64;
  // MAP_SHARED lets the starter read what a worker writes into its slot; a private mapping would
  // split into separate copies after the fork.
  void* memory = mmap(nullptr, table.slotBytes * static_cast<size_t>(count), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return 0;
  table.slots = static_cast<uint8_t*>(memory);
  const pid_t starter = getpid();
  for (int32_t i = 0; i < count; i++) {
    table.ended[i] = false;
    table.exitStatus[i] = -1;
    const pid_t id = fork();
    if (id == 0) {
      followParent(starter);
      // The routine's result becomes the exit status, where finishedWorker takes 0 as success.
      // _exit skips the exit handlers and stdio buffers inherited from the starter.
      _exit(work(i, table.slots + static_cast<size_t>(i) * table.slotBytes));
    }
    // Workers already forked keep running, so the returned count can be smaller than the one asked
    // for.
    if (id < 0) break;
    workerIds[i] = id;
    table.started = i + 1;
  }
  return table.started;
}

int32_t finishedWorker(bool* running) {
  WorkerTable& table = workerTable;
  bool anyRunning = false;
  for (int32_t i = 0; i < table.started; i++) {
    if (!table.ended[i]) {
      int status = 0;
      // WNOHANG gives 0 while the worker runs. Once reaped, its id may be reused by the system, so
      // the ended flag keeps it from being waited for or killed again.
      const pid_t id = waitpid(workerIds[i], &status, WNOHANG);
      if (id == workerIds[i]) {
        table.ended[i] = true;
        table.exitStatus[i] = exitStatusOf(status);
      }
    }
    if (!table.ended[i]) anyRunning = true;
  }
  if (running) *running = anyRunning;
  // The lowest index with status 0 wins, not the first to end, and later calls see the same
  // statuses again.
  for (int32_t i = 0; i < table.started; i++) {
    if (table.ended[i] && table.exitStatus[i] == 0) return i;
  }
  return -1;
}

void stopWorkers() {
  WorkerTable& table = workerTable;
  for (int32_t i = 0; i < table.started; i++) {
    if (table.ended[i]) continue;
    kill(workerIds[i], SIGKILL);
    int status = 0;
    waitpid(workerIds[i], &status, 0);
    table.ended[i] = true;
  }
  if (table.slots)
    munmap(table.slots,
           table.slotBytes * static_cast<size_t>(table.started > 0 ? table.started : 1));
  table.slots = nullptr;
  table.started = 0;
}

int runChild(const std::vector<std::string>& arguments, bool quiet) {
  // Text still buffered here would otherwise appear after the child's output.
  std::fflush(nullptr);
  const pid_t id =
      spawnChild(arguments, quiet ? ChildOutput::discarded : ChildOutput::inherited, nullptr);
  if (id < 0) return -1;
  int status = 0;
  while (waitpid(id, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return exitStatusOf(status);
}
