// Program entry: the command line, then a content tool or the game.
#pragma once

// Runs the whole program with the command line; returns the exit status. The backends must be
// registered first (registerCompiledBackends).
int runProgram(int argc, char** argv);
