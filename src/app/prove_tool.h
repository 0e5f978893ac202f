// Stages proved by the solver: each stage's fastest clear found in the time given, played once
// more by the game into a recording, and its par (the play frames from the stage's first flip to
// its cleared screen); --check --prove reports them, --make-pack --prove keeps them in the pack.
#pragma once

#include <cstdint>
#include <string>

struct StageProof {
  bool proved = false;
  int32_t par = 0;         // play frames to the clear
  int32_t difficulty = 0;  // 1 to 5: how many states the search needed for its first clear
  std::string recording;   // the game's recording of the clear
};

// Proves stage index of the content folder (or of the pack packPath, when not empty) with the
// solver as a child, --seconds and --threads as the options give; scratch names the temporary
// files (beside it, removed after).
bool proveStage(int32_t stage, const std::string& packPath, const std::string& scratch,
                StageProof* proof);
// The difficulty of a search that needed this many states for its first clear.
int32_t difficultyOf(uint64_t states);
// --check --prove: proves every stage and prints one line each; 0 when every stage is proved.
int runProveCheck();
