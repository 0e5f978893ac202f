// The workers' shared memory and their ends, kept by each system's startWorkers (linux/, windows/,
// page/) and read by the routines all systems share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/workers.h"

struct WorkerTable {
  int32_t started = 0;
  size_t slotBytes = 0;
  uint8_t* slots = nullptr;
  bool ended[maxWorkers] = {};
  int exitStatus[maxWorkers] = {};
};
extern WorkerTable workerTable;
