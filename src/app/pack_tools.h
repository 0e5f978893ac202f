// Stage packs on the command line: --pack FILE, --make-pack DIR FILE, and the content hash of the
// stage data a run plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The player's own stage pack in the data folder, edited in place of stages that cannot be.
constexpr const char* ownPackName = "my-stages.zip";

#include "pack/pack.h"  // gameVersion

// Opens the pack of --pack (if given) and mounts it for the stage reader; prints the fault and
// returns false when the pack is refused.
bool mountOptionPack();
// Opens the pack at path and mounts it in place of the stage data read so far; *fault on failure
// (the stage data stays as it was).
bool mountPackFile(const std::string& path, std::string* fault);
// --make-pack DIR FILE: the configuration and the stage files of DIR (and the name, author and
// description of DIR/pack.ini when it has one) into a stage pack. The exit status.
int makePackTool();
// --packs: the stage packs that come with the game (the content folder's "packs") and the player's
// own (the editor's my-stages.zip in the data folder), each with its title and stage count, and
// how to play one. The exit status.
int listPacksTool();
// SHA-256 over the configuration and the five stage files as the stage reader sees them (the
// mounted pack's entries or the content folder's files), each with its name and length; "" when
// one cannot be read. Call after readConfiguration.
std::string contentHash();
// The par of each stage a run plays, in play frames (0: none proved): the mounted pack's, else
// those of the content folder's shipped pack when it holds the folder's stages; empty for none.
std::vector<int32_t> contentPars();
// What the stage data is, for messages: the pack's file and name, or "the content folder".
std::string contentLabel();
