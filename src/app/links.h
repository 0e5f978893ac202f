// Stage packs and runs as links on the command line: --link, --stage-link and --open (or a file
// named alone, as a file manager passes it), and the pack and run a link brought.
#pragma once

#include <string>

#include "pack/pack.h"

// --link FILE [--pack FILE]: prints the link of a pack or a recording (a recording with --pack:
// both in one link). The exit status.
int linkTool();
// --stage-link N [--pack FILE]: prints the link of a pack of stage N alone. Call in the content
// folder with the pack mounted. The exit status.
int stageLinkTool();
// The pack of stage index alone of the stages mounted (or of the content folder), named after
// them; false with *fault when the stage cannot be read.
bool oneStagePack(int32_t index, Pack* pack, std::string* fault);

// --open LINK-OR-FILE: a link's pack stands in for --pack and its run for --replay; a pack file
// becomes --pack, any other file --replay (a file that holds a link opens the link). Prints why
// and returns false when the link or the file is refused.
bool openOptionTarget();
// The pack a link brought, mounted in place of --pack's; false when no link brought one.
bool mountLinkedPack();
// The recording a link brought (handed over once); false when no link brought one.
bool takeLinkedRun(std::string* text);
