// Workers on Windows, which cannot copy a process: the one worker runs in this process before
// startWorkers returns. Other programs run as children in this process's job.
#include <io.h>
#include <process.h>

#include <cstdio>
#include <cstdlib>

#include "platform/windows/spawn_windows.h"
#include "platform/worker_table.h"
#include "platform/workers.h"

int64_t processId() {
  return _getpid();
}

bool outputIsTerminal() {
  return _isatty(1) != 0;
}

int32_t startWorkers(int32_t, size_t slotSize, WorkerRoutine work) {
  stopWorkers();
  WorkerTable& table = workerTable;
  table.slotBytes = slotSize;
  table.slots = static_cast<uint8_t*>(std::calloc(1, slotSize));
  if (!table.slots) return 0;
  table.started = 1;
  table.exitStatus[0] = work(0, table.slots);
  table.ended[0] = true;
  return 1;
}

int32_t finishedWorker(bool* running) {
  if (running) *running = false;
  return workerTable.started > 0 && workerTable.exitStatus[0] == 0 ? 0 : -1;
}

void stopWorkers() {
  std::free(workerTable.slots);
  workerTable.slots = nullptr;
  workerTable.started = 0;
}

int runChild(const std::vector<std::string>& arguments, bool quiet) {
  std::fflush(nullptr);
  const HANDLE process =
      spawnChild(arguments, quiet ? ChildOutput::discarded : ChildOutput::inherited, std::string());
  if (!process) return -1;
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  const bool known = GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return known ? static_cast<int>(code) : -1;
}
