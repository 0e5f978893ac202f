// Writing a stage back: each record in the stage file format, and the save of every stage file.
#pragma once

#include <cstddef>
#include <string>

#include "editor/document.h"
#include "stage/records.h"

// The document's record of one stage file, as stage writers lay it out: one line of values for
// the parameters and the charges, one line per map row (a row ends with 99 after its last cell
// that is not the filler, the map with a 99 at the start of a row), one line per list entry and
// -1 to end a list shorter than its table.
std::string recordText(const StageDocument& document, StageFile file);
// The whole new text of a stage file: the other stages' bytes as they were, this stage's record.
std::string fileText(const StageDocument& document, const ContentText& content, StageFile file);
// "gamedata.txt" with the stage count raised by one, the rest as it was.
std::string configurationWithOneMoreStage(const ContentText& content);

// Saves the document into the content of the current directory, or into the mounted stage pack:
// refuses a stage with a problem that the check calls fatal, reads every new text back through
// the stage reader and compares it with the document, then, under the lock and over the files as
// they are on disk now, writes each file by a temporary file and a rename (all temporary files
// first, so a write that fails leaves every file as it was); a pack is read again and replaced
// whole. A saved new stage is no longer new: content is brought up to date. On failure writes the
// reason into message.
bool saveDocument(const StageDocument& document, ContentText* content, char* message,
                  size_t messageSize);
// Reads stage index of the given texts (the five stage files in order) into a document.
bool readBackDocument(const std::string texts[stageFileCount], int32_t index,
                      StageDocument* document, char* message, size_t messageSize);
