// --solve N: the search for input that clears a stage, written as a solution script and checked
// by the game itself.
#pragma once

// Runs the search the options ask for; the exit status (0 found and checked, 1 not).
int runSolver();
