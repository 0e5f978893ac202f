// The configuration file, the five stage files and the stage loader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads "gamedata.txt": stageCount and the five stage file names.
void readConfiguration();
// Resets the world state and fills it with the stage that stageIndex names. An index the content
// lacks (stageAvailable false) reads no file and loads an empty stage: no units or objects, a map
// of solid filler tiles, zero view values and spell stocks.
void loadStage();
// Reads the configuration (unless read already) and every stage of every file once. On the first
// fault writes "FILE:LINE:COLUMN: expected ... but found ..." into message and returns false.
// Leaves the world tables holding the last stage read; load the stage to play afterwards.
bool checkContent(char* message, size_t messageSize);
// Whether loadStage can load this stage index: 0 to stageCount - 1.
bool stageAvailable(int32_t index);
// For the tools that work on one stage: checks the content and that it holds stage index; on a
// fault prints the message (with the program's name) and returns false.
bool contentHoldsStage(int32_t index);
// The tools of the command line: --check and --dump-stage N. Return the exit status.
int runStageCheck();
int dumpStage(int32_t index);
