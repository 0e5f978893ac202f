// Worker processes for work that uses every core (the solver): each runs the same routine on its
// own copy of the program's state, with one slot of memory it shares with the starter; and other
// programs run as children. Workers and children end when the process that started them ends,
// however it ends. Each system has its own file (linux/, windows/, page/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using WorkerRoutine = int (*)(int32_t index, void* slot);

// Starts count workers (at most maxWorkers), each calling work(index, slot) with a zeroed slot of
// slotSize bytes that the starter reads too; a worker ends with what work returns. Where the
// system has no processes to copy (Windows), one worker runs here and now before this returns;
// where it has no processes at all (the page), none starts. Returns the number started.
constexpr int32_t maxWorkers = 64;
int32_t startWorkers(int32_t count, size_t slotSize, WorkerRoutine work);
void* workerSlot(int32_t index);
// The index of a worker that has ended with status 0, or -1; running tells whether any still runs.
int32_t finishedWorker(bool* running);
// Ends the workers still running and frees the slots.
void stopWorkers();
// The cores of this machine (at least 1).
int32_t coreCount();
// This process's number.
int64_t processId();
// A command line that a Windows program's C runtime (and CommandLineToArgvW) splits back into
// exactly these arguments; no shell ever reads it.
std::string commandLine(const std::vector<std::string>& arguments);
// Runs arguments[0] with the arguments as they are (no shell) and waits for it; quiet sends its
// output nowhere. Returns its exit status (-1 when it could not run or a signal ended it).
int runChild(const std::vector<std::string>& arguments, bool quiet);
// Whether standard output is a terminal (a progress line may then be rewritten in place).
bool outputIsTerminal();
