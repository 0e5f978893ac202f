// Background programs on Windows: started by CreateProcessW with their output in a file, ended by
// TerminateProcess when stopped and by their job when this process ends.
#include "platform/child_process.h"
#include "platform/windows/spawn_windows.h"

namespace {

// The id field holds the process handle itself as an integer, not a process number. The
// ChildProcess owns it from startChild until closeChild.
HANDLE processOf(const ChildProcess* child) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(child->id));
}

void closeChild(ChildProcess* child) {
  CloseHandle(processOf(child));
  child->id = 0;
  child->running = false;
}

}  // namespace

bool startChild(const std::vector<std::string>& arguments, const std::string& outputPath,
                ChildProcess* child) {
  if (arguments.empty() || !child) return false;
  const HANDLE process = spawnChild(arguments, ChildOutput::intoFile, outputPath);
  if (!process) return false;
  child->id = reinterpret_cast<intptr_t>(process);
  child->running = true;
  child->status = -1;
  return true;
}

bool childRunning(ChildProcess* child) {
  if (!child || !child->running) return false;
  // A zero timeout only polls, so the caller is not held up.
  const DWORD waited = WaitForSingleObject(processOf(child), 0);
  if (waited == WAIT_TIMEOUT) return true;
  DWORD code = 0;
  // The exit code is read while the handle is still open and only after the wait shows the end; a
  // failed wait counts as ended, with status -1.
  child->status = waited == WAIT_OBJECT_0 && GetExitCodeProcess(processOf(child), &code)
                      ? static_cast<int>(code)
                      : -1;
  closeChild(child);
  return false;
}

void stopChild(ChildProcess* child) {
  if (!child || !child->running) return;
  TerminateProcess(processOf(child), 1);
  // TerminateProcess only begins the ending, so this waits until the process is gone.
  WaitForSingleObject(processOf(child), INFINITE);
  closeChild(child);
  // A stopped child reports -1, not the 1 passed to TerminateProcess.
  child->status = -1;
}
