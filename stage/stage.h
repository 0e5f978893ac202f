// The configuration file, the five stage files and the stage loader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads "gamedata.txt": stageCount and the five stage file names.
void readConfiguration();
// Resets the world state and fills it with the stage that stageIndex names.
void loadStage();
// Reads every stage of every file once. On the first fault writes "FILE:LINE:COLUMN: ..." into
// message and returns false.
bool checkContent(char* message, size_t messageSize);
// Whether loadStage can load this stage index (the content has it).
bool stageAvailable(int32_t index);
// The tools of the command line: --check and --dump-stage N. Return the exit status.
int runStageCheck();
int dumpStage(int32_t index);
