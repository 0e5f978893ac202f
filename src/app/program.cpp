// Program entry: the options, the content directory, then a content tool or the game's run
// around the main loop that the backend drives.
#include "app/program.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/best_runs.h"
#include "app/content_tools.h"
#include "app/links.h"
#include "app/options.h"
#include "app/pack_tools.h"
#include "app/replay_timeline.h"
#include "app/run_loop.h"
#include "app/run_record.h"
#include "app/site.h"
#include "app/solve_tool.h"
#include "editor/editor.h"
#include "editor/save_guard.h"
#include "input/event_front.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// The content came from the installed share folder: its stages belong to the system.
bool installedContent = false;

bool holdsContent(const std::string& folder) {
  return !folder.empty() && fileExists((folder + "/gamedata.txt").c_str());
}

// The content folder: --content, else $AURA_CONTENT, else the "content" folder beside the
// executable (an unpacked Windows zip), else the installed share folder beside the executable
// (../share/aura-tactics), else the working directory. Says where it looked when none holds the
// game's gamedata.txt.
bool enterContent(const char* argv0) {
  if (!options.contentDir.empty()) {
    if (enterDirectory(options.contentDir.c_str())) return true;
    std::fprintf(stderr, "aura-tactics: cannot enter the content directory %s\n",
                 options.contentDir.c_str());
    return false;
  }
  const char* variable = std::getenv("AURA_CONTENT");
  const std::string fromVariable = variable ? variable : "";
  const std::string beside = executableDirectory(argv0);
  const std::string bundled = beside.empty() ? "" : joinPath(beside, "content");
  const std::string installed = beside.empty() ? "" : beside + "/../share/aura-tactics";
  for (const std::string& folder : {fromVariable, bundled, installed, options.startDirectory}) {
    if (!holdsContent(folder)) continue;
    installedContent = folder == installed && folder != fromVariable;
    return enterDirectory(folder.c_str());
  }
  reportStartupFault(
      "no game content (gamedata.txt) found; looked in $AURA_CONTENT (" +
          (fromVariable.empty() ? std::string("not set") : shownPath(fromVariable)) + "), " +
          (bundled.empty() ? std::string("the folder beside the program (unknown)")
                           : shownPath(bundled) + ", " + shownPath(installed)) +
          " and " + shownPath(options.startDirectory) + "; name the folder with --content DIR",
      startupFaultNoContent);
  return false;
}

// The installed stages, and any the program cannot write, stay as they are: the editor works on
// the player's own stage pack in the data folder, made from these stages the first time.
bool editOwnPack() {
  const std::string here = workingDirectory();
  const std::string why = installedContent
                              ? std::string("the installed game's stages are read-only")
                              : "the stages in " + shownPath(here) + " cannot be written";
  const std::string folder = dataFolder();
  if (folder.empty() || !makeDirectories(folder)) {
    std::fprintf(stderr,
                 "aura-tactics: %s and there is no data folder for a copy; copy the folder %s to "
                 "one of your own and edit there with --content DIR --edit N\n",
                 why.c_str(), shownPath(here).c_str());
    return false;
  }
  const std::string pack = joinPath(folder, ownPackName);
  if (!fileExists(pack.c_str())) {
    options.makePackDir = here;
    options.makePackPath = pack;
    if (makePackTool() != 0) return false;
  }
  std::printf("aura-tactics: %s: editing your own copy, %s (play it with --pack)\n", why.c_str(),
              shownPath(pack).c_str());
  options.packPath = pack;
  if (!mountOptionPack()) return false;
  finishInterruptedPackSaves(pack);
  setEditorNotice(std::string(installedContent ? "installed" : "read-only") +
                  " stages: editing your own copy, " + ownPackName);
  return true;
}

}  // namespace

int runProgram(int argc, char** argv) {
  installEventFront();
  installReplayTimeline();
  std::string fault;
  if (!parseOptions(argc, argv, &fault)) {
    std::fprintf(stderr, "aura-tactics: %s\n%s", fault.c_str(), usage);
    return 2;
  }
  if (options.help) {
    std::fputs(helpText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("aura-tactics %s\n", gameVersion());
    return 0;
  }
  // Paths given on the command line are relative to where the program was started.
  std::string here = workingDirectory();
  if (!here.empty()) options.startDirectory = here;
  makePathsAbsolute();
  if (argc > 0 && argv[0]) {
    const std::string started = argv[0];
    options.programPath = started.find_first_of("/\\") != std::string::npos
                              ? absolutePath(started)
                              : executableDirectory(argv[0]) + "/" + started;
  }
  if (!options.openTarget.empty() && !openOptionTarget()) return 1;
  if (!options.linkPath.empty()) return linkTool();
  if (options.makePack && !options.prove) return makePackTool();
  if (options.runs) return listBestRuns();
  if (!enterContent(argc > 0 ? argv[0] : nullptr)) return 1;
  // A stage save that a crash interrupted lands (or goes) before anything reads the stages.
  finishInterruptedSaves();
  if (options.packs) return listPacksTool();
  // Proving plays the stages, with the content folder's pictures and sounds.
  if (options.makePack) return makePackTool();
  // A pack's stage data stands in for the content folder's; its pictures and sounds stay.
  if (!mountOptionPack()) return 1;
  mountLinkedPack();
  if (!options.packPath.empty()) finishInterruptedPackSaves(options.packPath);
  if (contentToolAsked()) return runContentTool();
  if (options.stageLink) return stageLinkTool();
  if (!options.makeSiteDir.empty()) return makeSiteTool();
  if (options.shardCount > 0) return verifyShardTool();
  if (!options.verifyPath.empty()) {
    // Verifying replays headless, with no window or sound device.
    if (!startGame()) return verifyUnreplayed();
    runMainLoop(loopTurn, endGame);
    return verifyRecording();
  }
  if (options.solve) return runSolver();
  if (options.edit && options.packPath.empty() && (installedContent || !folderWritable(".")) &&
      !editOwnPack())
    return 1;
  if (!startGame()) return 1;
  runMainLoop(loopTurn, endGame);
  return gameExitStatus();
}
