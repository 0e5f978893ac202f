// The page runs in one process of the browser: no worker and no other program can start there.
#include "platform/child_process.h"
#include "platform/worker_table.h"
#include "platform/workers.h"

int32_t startWorkers(int32_t, size_t, WorkerRoutine) {
  stopWorkers();
  return 0;
}

int32_t finishedWorker(bool* running) {
  if (running) *running = false;
  return -1;
}

void stopWorkers() {
  workerTable = WorkerTable{};
}

int runChild(const std::vector<std::string>&, bool) {
  return -1;
}

bool startChild(const std::vector<std::string>&, const std::string&, ChildProcess*) {
  return false;
}

bool childRunning(ChildProcess* child) {
  return child && child->running;
}

void stopChild(ChildProcess* child) {
  if (child) child->running = false;
}
