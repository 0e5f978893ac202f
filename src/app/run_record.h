// What a recording says about its run: the game's version, the content hash of the stages it was
// played on, and its result (the stages cleared, with their flips and play seconds, and where the
// run ended); and --verify, which replays a recording and compares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/script.h"
#include "scene/scene.h"

// Forgets the stages cleared so far: called as a run starts.
void startRunResult();
// Called at every frame boundary after a flip with the scene that ran.
void noteRunFrame(SceneRoutine running, uint64_t flips);
// The run's result so far, for a snapshot of the whole program: the stages cleared (stage, flip,
// seconds, one after another), the last frame noted and the trace's digest.
struct RunProgress {
  std::vector<int64_t> cleared;
  bool clearNoted = false;
  SceneRoutine lastScene = nullptr;
  uint64_t lastFlip = 0;
  std::vector<uint8_t> digest;  // the trace's digest so far, as its bytes
};
void saveRunProgress(RunProgress* progress);
void restoreRunProgress(const RunProgress& progress);
// Whether the run's trace lines are wanted for its result (a run recorded or verified), and each
// line as --trace writes it, whether a trace is written or not.
bool runTraceWanted();
void noteRunTrace(const char* line, size_t size);
// "flips N ended SCENE STAGE cleared STAGE:FLIP:SECONDS ... trace DIGEST": the run up to now; the
// digest is the SHA-256 of its trace (as --trace writes it) so far, so that a replay that differs
// anywhere from its run differs in its result.
std::string runResultText();
// After the content is read: checks a replayed recording's content line against the stages
// about to play (a mismatch stops the run with a message naming both, unless --force) and
// starts the recording's version and content lines. False when the run must not go on.
bool noteRunContent(const ParsedScript& script);
// The recording this run writes (--record's, or the one the game keeps for the best runs).
void setRunRecording(const std::string& path);
// A pack was dropped: the recording's content line of the new stages, and the stages cleared
// before it are forgotten (they were other stages).
void noteDroppedContent();
// At the end of a run: the recording's result line.
void finishRunRecord();
// After the recording is closed: each stage cleared faster than the kept best becomes the best.
void keepRunBests();
// While a run goes on (the page is being hidden or left): each stage cleared so far that is faster
// than the kept best keeps the recording up to now, with the result line of the run so far.
void keepRunBestsSoFar();
// The recording text of the run keepRunBests read last (the player's own run that just ended),
// handed over once; "" when there is none.
std::string takeLastRun();
// The longest run --verify replays: ten hours of play at 60 flips a second.
constexpr uint64_t maxVerifiedFlips = 10ull * 3600 * 60;
// --verify, before anything is replayed: the verdict of a recording that is not replayed at all
// ("no result line", "unreadable result line", "too long"); null for one that is.
const char* verifyRefusal(const ParsedScript& script);
// --verify: prints one JSON line about the replay of script against its result line; the exit
// status (0 when the whole run matches, 1 otherwise).
int verifyReport(const ParsedScript& script, bool contentMatched);
// --verify of a recording that was not replayed: its JSON line with the verdict; the status 1.
int verifyRefused(const ParsedScript& script, const char* verdict);
// The flips of a recording's result line; 0 when it has none or they do not read.
uint64_t recordedFlips(const ParsedScript& script);
// Whether noteRunContent found the stages other than the recording's.
bool runContentMismatch();
