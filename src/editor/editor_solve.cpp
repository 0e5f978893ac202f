// F6: the game's own solver (--solve) run in the background on the saved stage, of the content
// folder or of the stage pack being edited; its solution and its output go into the player's data
// folder (solutions/NAME-stageN.txt), never into the content. Every save proves the saved stage
// the same way for a shorter time, and the panel says whether it can be won, its par, and when
// the clear is too easy (no charge needed, or under two seconds).
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "pack/pack.h"
#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/workers.h"

namespace {

constexpr int32_t searchSeconds = 300;
constexpr int32_t proofSeconds = 30;
constexpr int32_t framesPerSecond = 60;
constexpr int32_t trivialFrames = 2 * framesPerSecond;

struct SolverRun {
  std::string program;
  ChildProcess child;
  int32_t stage = 0;
  int32_t startFrame = 0;
  std::string outputPath;
  std::string solutionPath;
};

SolverRun solverRun;
SolverRun proofRun;
bool proofOnSave = false;

// What is being edited, to name its solutions by: the pack's file name without ".zip", else the
// content folder's name.
std::string contentName(const Pack* pack) {
  std::string path = pack ? pack->path : workingDirectory();
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (pack && name.size() > 4 && name.compare(name.size() - 4, 4, ".zip") == 0)
    name.resize(name.size() - 4);
  return name.empty() ? "stages" : name;
}

// The last line the solver wrote that says how the search ended.
std::string lastLineOf(const std::string& path) {
  std::string text;
  if (readWholeFile(path.c_str(), &text) != fileOk) return "";
  std::string last;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    // Empty lines are passed over. In "done\r\n" the line feed after the return gives an empty
    // piece, so last stays "done".
    if (end > start) last = text.substr(start, end - start);
    start = end + 1;
  }
  return last;
}

// The folder of the player's own that the solver writes into; "" (with the status saying why)
// when there is none.
std::string solutionsFolder() {
  const std::string data = dataFolder();
  const std::string folder = data.empty() ? "" : joinPath(data, "solutions");
  if (folder.empty() || !makeDirectories(folder) || !folderWritable(folder.c_str())) {
    setStatus(letterRed, "the solver has no folder of yours to write into (%s)",
              folder.empty() ? "no data folder" : shownPath(folder).c_str());
    return "";
  }
  return folder;
}

// The solver's command line for the stage of the content or pack being edited.
std::vector<std::string> solverArguments(const std::string& program, int32_t stage,
                                         int32_t seconds, const std::string& out) {
  std::vector<std::string> arguments = {program, "--content", workingDirectory()};
  if (const Pack* pack = mountedPack()) {
    arguments.push_back("--pack");
    arguments.push_back(pack->path);
  }
  for (const std::string& word :
       {std::string("--solve"), std::to_string(stage), std::string("--seconds"),
        std::to_string(seconds), std::string("--out"), out})
    arguments.push_back(word);
  return arguments;
}

void setProof(LetterColour colour, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(editor.proof, sizeof editor.proof, format, arguments);
  va_end(arguments);
  editor.proofColour = colour;
}

// The play frames of the clear the solver found and checked, from the solution's first line
// ("... this one N play frames."); 0 none.
int32_t clearFramesOf(const std::string& solution) {
  std::string text;
  if (readWholeFile(solution.c_str(), &text) != fileOk) return 0;
  const std::string words = ", this one ";
  const size_t at = text.rfind(words);
  if (at == std::string::npos) return 0;
  return std::atoi(text.c_str() + at + words.size());
}

// Whether a solution charges any unit: a right button pressed in play (the way into the stage
// uses keys only).
bool chargesAUnit(const std::string& solution) {
  std::string text;
  return readWholeFile(solution.c_str(), &text) == fileOk &&
         text.find(" button right down") != std::string::npos;
}

void stopSearch(const char* why) {
  // The child is stopped before its log is removed, because it may still be writing there.
  stopChild(&solverRun.child);
  removeFile(solverRun.outputPath.c_str());
  setStatus(letterPlain, "solver stopped: %s", why);
}

}  // namespace

void setSolverProgram(const char* path) {
  // A null path is stored as empty text, which toggleSolver answers with a message instead of a
  // start.
  solverRun.program = path ? path : "";
}

bool solverRunning() {
  return solverRun.child.running;
}

void toggleSolver() {
  if (solverRun.child.running) {
    stopSearch("f6");
    return;
  }
  if (unsaved()) {
    setStatus(letterRed, "save the stage first (ctrl+s): the solver reads the saved files");
    return;
  }
  if (solverRun.program.empty()) {
    setStatus(letterRed, "the solver cannot be started here");
    return;
  }
  // The content may be the installed game's or read-only: the solver writes into the player's
  // own folder.
  const std::string data = dataFolder();
  const std::string folder = data.empty() ? "" : joinPath(data, "solutions");
  if (folder.empty() || !makeDirectories(folder) || !folderWritable(folder.c_str())) {
    setStatus(letterRed, "the solver has no folder of yours to write into (%s)",
              folder.empty() ? "no data folder" : shownPath(folder).c_str());
    return;
  }
  const Pack* pack = mountedPack();
  solverRun.stage = editor.content.stageIndex;
  const std::string stage = std::to_string(solverRun.stage + 1);
  solverRun.solutionPath = joinPath(folder, contentName(pack) + "-stage" + stage + ".txt");
  solverRun.outputPath =
      joinPath(folder, ".solver-" + std::to_string(processId()) + "-stage" + stage + ".log");
  std::vector<std::string> arguments = {solverRun.program, "--content", workingDirectory()};
  if (pack) {
    arguments.push_back("--pack");
    arguments.push_back(pack->path);
  }
  for (const std::string& word :
       {std::string("--solve"), std::to_string(solverRun.stage), std::string("--seconds"),
        std::to_string(searchSeconds), std::string("--out"), solverRun.solutionPath})
    arguments.push_back(word);
  if (!startChild(arguments, solverRun.outputPath, &solverRun.child)) {
    setStatus(letterRed, "the solver could not be started");
    return;
  }
  solverRun.startFrame = editor.frame;
  setStatus(letterPlain, "solver: searching stage %d (f6 stops)", solverRun.stage + 1);
}

void watchSolver() {
  if (!solverRun.child.running) return;
  if (unsaved() || editor.content.stageIndex != solverRun.stage) {
    stopSearch("the stage changed");
    return;
  }
  if (childRunning(&solverRun.child)) {
    // Once a second: how long it has searched (printed only when it ends).
    const int32_t frames = editor.frame - solverRun.startFrame;
    if (frames % framesPerSecond == 0) {
      std::snprintf(editor.status, sizeof editor.status,
                    "solver: searching stage %d, %d s (f6 stops)", solverRun.stage + 1,
                    frames / framesPerSecond);
      editor.statusColour = letterPlain;
    }
    return;
  }
  const std::string last = lastLineOf(solverRun.outputPath);
  removeFile(solverRun.outputPath.c_str());
  if (solverRun.child.status == 0) {
    setStatus(letterGreen, "solver: stage %d can be won: %s", solverRun.stage + 1,
              shownPath(solverRun.solutionPath).c_str());
  } else if (last.find("no solution found") != std::string::npos) {
    setStatus(letterRed, "solver: no solution found in %d s", searchSeconds);
  } else {
    setStatus(letterRed, "solver: %s", last.empty() ? "it ended without a word" : last.c_str());
  }
}

void stopProof() {
  if (!proofRun.child.running) return;
  stopChild(&proofRun.child);
  removeFile(proofRun.outputPath.c_str());
  removeFile(proofRun.solutionPath.c_str());
}

void setProofOnSave(bool proving) {
  proofOnSave = proving;
}

void proveSavedStage() {
  stopProof();
  editor.proof[0] = 0;
  if (!proofOnSave || solverRun.program.empty()) return;
  const std::string folder = solutionsFolder();
  if (folder.empty()) return;
  proofRun.stage = editor.content.stageIndex;
  const std::string name = ".proof-" + std::to_string(processId()) + "-stage" +
                           std::to_string(proofRun.stage + 1);
  proofRun.solutionPath = joinPath(folder, name + ".txt");
  proofRun.outputPath = joinPath(folder, name + ".log");
  if (!startChild(solverArguments(solverRun.program, proofRun.stage, proofSeconds,
                                  proofRun.solutionPath),
                  proofRun.outputPath, &proofRun.child)) {
    setProof(letterRed, "the proof could not be started");
    return;
  }
  proofRun.startFrame = editor.frame;
  setProof(letterPlain, "proving stage %d...", proofRun.stage + 1);
}

void watchProof() {
  if (!proofRun.child.running) return;
  if (editor.content.stageIndex != proofRun.stage) {
    stopProof();
    editor.proof[0] = 0;
    return;
  }
  if (childRunning(&proofRun.child)) return;
  const int32_t frames = clearFramesOf(proofRun.solutionPath);
  const bool charged = chargesAUnit(proofRun.solutionPath);
  removeFile(proofRun.outputPath.c_str());
  removeFile(proofRun.solutionPath.c_str());
  if (proofRun.child.status != 0 || frames <= 0) {
    setProof(letterRed, "NOT PROVED IN %d S", proofSeconds);
    printMessage("stage %d not proved in %d s", proofRun.stage + 1, proofSeconds);
    return;
  }
  const bool trivial = !charged || frames < trivialFrames;
  setProof(trivial ? letterGold : letterGreen, "PROVED par %d.%d s%s", frames / framesPerSecond,
           frames % framesPerSecond / 6, trivial ? " warning: a trivial clear" : "");
  printMessage("stage %d proved, par %d frames (%d.%d s)%s", proofRun.stage + 1, frames,
               frames / framesPerSecond, frames % framesPerSecond / 6,
               !trivial  ? ""
               : charged ? "; warning: a trivial clear, in under two seconds"
                         : "; warning: a trivial clear, without any charge");
}
