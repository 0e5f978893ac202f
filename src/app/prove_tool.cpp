// Proving stages: the solver's fastest clear of each, checked by the game's own play of it into a
// recording, and the par read from that play's trace (never from the solver's word alone).
#include "app/prove_tool.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/options.h"
#include "input/script.h"
#include "platform/files.h"
#include "platform/workers.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

// Proves a stage by running this same program twice as a child: first to solve the stage into a
// script, then headless to play that script while writing a recording and a trace. The results
// come back through temporary files, each read under one of these size caps. The par is the
// distance between two flips in the trace, and the difficulty comes from the state count in the
// script's first line. The check repeats this for every stage and turns the tally into an exit
// status.
constexpr size_t longestScript = 4u << 20, longestTrace = 64u << 20, longestRecording = 16u << 20;

void addPackOption(const std::string& packPath, std::vector<std::string>* arguments) {
  if (packPath.empty()) return;
  arguments->push_back("--pack");
  arguments->push_back(packPath);
}

// The flip of the first trace line that holds marker, from offset at; 0 when there is none.
uint64_t flipOfLine(const std::string& trace, const std::string& marker, size_t* at) {
  const size_t found = trace.find(marker, *at);
  if (found == std::string::npos) return 0;
  // Steps back from the marker to the start of its line; finding no newline means it is the first
  // line of the trace.
  const size_t line = trace.rfind('\n', found);
  const size_t start = line == std::string::npos ? 0 : line + 1;
  *at = found;
  // A line that does not open with its flip gives 0, the same answer as no line at all. Otherwise
  // the digits are read up to the first other character, so {"flip":120, gives 120.
  if (trace.compare(start, 8, "{\"flip\":") != 0) return 0;
  return std::strtoull(trace.c_str() + start + 8, nullptr, 10);
}

// The states the solver needed for its first clear, from its script's first line.
uint64_t statesOfScript(const std::string& script) {
  const size_t line = script.find('\n');
  const size_t after = script.find("after ");
  // With no newline, `line` is npos and the whole text counts as the first line. A missing count
  // gives 0, which difficultyOf rates 1.
  if (after == std::string::npos || after > line) return 0;
  return std::strtoull(script.c_str() + after + 6, nullptr, 10);
}

}  // namespace

// Each further level takes ten times the states: 999999 gives 1, 1000000 gives 2, 10000000 gives
// 3, and 1000000000 or more gives 5.
int32_t difficultyOf(uint64_t states) {
  int32_t difficulty = 1;
  for (uint64_t step = 1000000; difficulty < 5 && states >= step; step *= 10) difficulty++;
  return difficulty;
}

bool proveStage(int32_t stage, const std::string& packPath, const std::string& scratch,
                StageProof* proof) {
  *proof = StageProof{};
  const std::string script = scratch + ".solution", recording = scratch + ".rec",
                    trace = scratch + ".trace";
  const std::string content = workingDirectory();
  std::vector<std::string> solve = {options.programPath, "--content", content,   "--solve",
                                    std::to_string(stage), "--best",  "--seconds",
                                    std::to_string(static_cast<int64_t>(options.solveSeconds)),
                                    "--out",               script};
  if (options.solveThreads > 0) {
    solve.push_back("--threads");
    solve.push_back(std::to_string(options.solveThreads));
  }
  addPackOption(packPath, &solve);
  std::string text, error;
  ParsedScript parsed;
  // Each step runs only if the one before it succeeded. The script must hold at least one event,
  // because the play's length is taken from the last one: a last event at flip 1200 gives 1800
  // frames.
  const bool solved = runChild(solve, true) == 0 && readFileCapped(script.c_str(), longestScript, &text) == fileOk &&
                      parseInputScript(text, &parsed, &error) && !parsed.events.empty();
  if (solved) {
    // The game plays the solution once more, recording it; its trace gives the par.
    std::vector<std::string> play = {options.programPath, "--headless", "--content", content,
                                     "--input", script, "--frames",
                                     std::to_string(parsed.events.back().flip + 600),
                                     "--record", recording, "--trace", trace};
    addPackOption(packPath, &play);
    std::string traced;
    if (runChild(play, true) == 0 && readFileCapped(trace.c_str(), longestTrace, &traced) == fileOk &&
        readFileCapped(recording.c_str(), longestRecording, &proof->recording) == fileOk) {
      // Both searches share this offset, so the cleared screen is looked for only after the first
      // play frame.
      size_t at = 0;
      // The closing comma keeps stage 1 from matching stage 12.
      const std::string stageField = "\"stage\":" + std::to_string(stage) + ",";
      const uint64_t start = flipOfLine(traced, "\"scene\":\"playFrame\"," + stageField, &at);
      const uint64_t clear =
          start ? flipOfLine(traced, "\"scene\":\"stageClearFrame\"," + stageField, &at) : 0;
      // A start of 0 means not found. Start 300 and clear 1500 give a par of 1200 frames.
      if (start > 0 && clear > start) {
        proof->proved = true;
        proof->par = static_cast<int32_t>(clear - start);
        proof->difficulty = difficultyOf(statesOfScript(text));
      }
    }
  }
  // The recording may have been read before the trace failed to show a clear, so it is dropped
  // here.
  if (!proof->proved) proof->recording.clear();
  // Removed whether or not the proof succeeded.
  removeFile(script.c_str());
  removeFile(recording.c_str());
  removeFile(trace.c_str());
  return proof->proved;
}

int runProveCheck() {
  char message[512];
  if (!checkContent(message, sizeof message)) {
    std::fprintf(stderr, "aura-tactics: %s\n", message);
    return 1;
  }
  // The process id keeps the scratch files of two checks in one folder apart.
  const std::string scratch =
      joinPath(workingDirectory(), ".prove-" + std::to_string(processId()));
  int32_t provedCount = 0;
  for (int32_t stage = 0; stage < stageCount; stage++) {
    StageProof proof;
    if (proveStage(stage, options.packPath, scratch, &proof)) {
      provedCount++;
      std::printf("stage %d: proved, par %d frames (%.1f s), difficulty %d\n", stage + 1,
                  proof.par, proof.par / 60.0, proof.difficulty);
    } else {
      std::printf("stage %d: not proved in %.0f s\n", stage + 1, options.solveSeconds);
    }
    // Flushed per stage, so each result appears as it comes even when the output is buffered.
    std::fflush(stdout);
  }
  std::printf("%d of %d stages proved\n", provedCount, stageCount);
  return provedCount == stageCount ? 0 : 1;
}
