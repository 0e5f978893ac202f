// The stage records of the five stage files, read by the loader and by the content check.
#pragma once

#include <cstdint>

#include "stage/text_reader.h"

// The five stage files in the order of their names in "gamedata.txt".
enum StageFile { parameterFile, mapFile, unitFile, spellFile, objectFile };

// Reads one stage's record of a stage file; store false reads and drops it. A reader that stops
// stores nothing more; the map cells it did not give become the solid filler tile.
void readStageRecord(TextReader* reader, StageFile file, bool store);
// unitCount and objectCount from the loaded tables.
void countLoadedActors();

// The first fault of the last readConfiguration ("gamedata.txt:LINE:COLUMN: ..."), or null.
const char* configurationFault();
bool configurationWasRead();

// The one buffer that the configuration reader and the loader read a file into.
char* contentBuffer();
