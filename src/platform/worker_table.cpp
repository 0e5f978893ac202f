// The workers' table, and their slots as every system hands them out.
#include "platform/worker_table.h"

WorkerTable workerTable;

void* workerSlot(int32_t index) {
  if (!workerTable.slots || index < 0 || index >= workerTable.started) return nullptr;
  return workerTable.slots + static_cast<size_t>(index) * workerTable.slotBytes;
}
