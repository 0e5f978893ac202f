// A stage alone as a pack of one stage: what a stage's link carries (--stage-link, the editor's
// Ctrl+L and the page's "Copy a link to this stage").
#pragma once

#include <string>

#include "editor/document.h"
#include "pack/pack.h"

// The stage's own records, one per stage file: as the files read hold them (content's texts cut
// around the stage), or as the document stands now.
void storedStageRecords(const ContentText& content, std::string records[stageFileCount]);
void documentStageRecords(const StageDocument& document, std::string records[stageFileCount]);

// The pack of those records alone, named after the stages they came from (the mounted pack's
// name, else the content folder's pack.ini's, else the folder's) with ", stage N" after it. False
// with *fault when the stage cannot be taken out alone (two kinds of record share one file).
bool makeStagePack(const ContentText& content, const std::string records[stageFileCount],
                   Pack* pack, std::string* fault);
