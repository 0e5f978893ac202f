// Starting programs on Linux from an argument vector, never through a shell, each child bound to
// die with the process that started it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

enum class ChildOutput {
  inherited,  // this process's own output and errors
  discarded,  // /dev/null
  intoFile,   // a regular file, created or emptied
};

// In a process just forked: makes the kernel end it with SIGKILL when the parent whose id was
// taken before the fork ends, and ends it at once when that parent has gone already. Calls only
// what is safe between a fork and an exec.
void followParent(pid_t parent);

// Starts arguments[0] with the arguments as they are, its output and errors as asked (intoFile:
// into outputPath, never through a symbolic link, into a FIFO or a device), and its standard
// input from inputHandle when that is not -1. The child's id, or -1 with errno when it could not
// be started or its program could not be run.
pid_t spawnChild(const std::vector<std::string>& arguments, ChildOutput output,
                 const char* outputPath, int inputHandle = -1);

// The exit status in a status of waitpid; -1 when a signal ended the child.
int exitStatusOf(int waitStatus);
