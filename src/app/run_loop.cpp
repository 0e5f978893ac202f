// The game's run: start-up, the frame boundary and its trace, the main loop's turn, the window
// procedure and shut-down.
#include "app/run_loop.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/best_runs.h"
#include "app/clear_times.h"
#include "app/clip_export.h"
#include "app/device_settings.h"
#include "app/dropped_pack.h"
#include "app/hint.h"
#include "app/links.h"
#include "app/options.h"
#include "app/run_record.h"
#include "app/scenes.h"
#include "app/settings.h"
#include "assist/assist.h"
#include "editor/editor.h"
#include "input/device_input.h"
#include "input/event_front.h"
#include "input/playback.h"
#include "input/recorder.h"
#include "input/script.h"
#include "pack/pack.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/frame_pacing.h"
#include "platform/input.h"
#include "platform/pictures_folder.h"
#include "platform/printable_text.h"
#include "platform/speech.h"
#include "platform/system.h"
#include "play/play.h"
#include "scene/scene.h"
#include "screens/overlay.h"
#include "screens/screens.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

std::FILE* traceFile = nullptr;
SceneRoutine runningScene = nullptr;
ParsedScript script;
int exitStatus = 0;
uint64_t turnsSinceFlip = 0;
bool quietBoundaries = false;
ReplayHooks replay;

bool noReplayStart(const ParsedScript&) {
  return true;
}
// The recording the game makes of a player's run for the best runs, a temporary file of its own
// in the runs folder while it runs ("current.rec.aura-PID-N.tmp").
std::string keptRecording;
constexpr uint64_t maxVerifyTurnsWithoutFlip = 1000000;
// The verdict of a recording --verify does not replay (null when it replays).
const char* verifyVerdict = nullptr;
// The line of the trace being made, for --trace and for the run's result.
TraceText traceLine;
// A file the run was asked to write (--trace, --record) could not be written: the run ends.
bool writeFaulted = false;

// The player's settings file and what the game started with, to see at the end what changed.
// The headless backend never reads or writes it.
std::string settingsFile;
Settings fileSettings;   // as the file says
Settings startSettings;  // the file with --set over it: what this run plays with
bool startFullScreen = false;
bool settingsApplied = false;

// Ends the run with status 1: a file it was asked to write cannot be written (a full disk).
void endForWriteFault(const char* what, const std::string& path, int error) {
  if (writeFaulted) return;
  writeFaulted = true;
  std::fprintf(stderr, "aura-tactics: cannot write %s %s: %s\n", what, printableText(path).c_str(),
               std::strerror(error ? error : EIO));
  postQuitMessage(1);
}

// The kept recording of the player's run could not be written: the run goes on, unkept.
void dropKeptRecording() {
  std::fprintf(stderr, "aura-tactics: warning: cannot write %s: this run is not kept\n",
               keptRecording.c_str());
  stopRecording();
  setRunRecording("");
  removeFile(keptRecording.c_str());
  keptRecording.clear();
}

// The flip's line: into the run's digest when `digested` and it is wanted, into --trace's file
// unless the flip is one nobody watches. A replay's line also says where the replay stands, which
// is no part of the run and so not of its digest.
void writeTraceLine(bool digested) {
  const bool digest = digested && runTraceWanted();
  const bool written = traceFile && !quietBoundaries;
  if (!written && !digest) return;
  traceLine.size = 0;
  appendTrace(&traceLine, "{\"flip\":%llu,\"scene\":\"%s\",\"stage\":%d,\"seconds\":%d",
              static_cast<unsigned long long>(flipCount()), sceneName(runningScene), stageIndex,
              playSeconds);
  if (runningScene == playFrame) {
    writePlayTrace(&traceLine);
    writeHintTrace(&traceLine);
  }
  appendTraceText(&traceLine, "}\n");
  if (digest) noteRunTrace(traceLine.bytes, traceLine.size);
  if (!written) return;
  if (replay.trace) {
    traceLine.size -= 2;
    replay.trace(&traceLine);
    appendTraceText(&traceLine, "}\n");
  }
  // A run that is killed keeps every flip it wrote.
  errno = 0;
  if (std::fwrite(traceLine.bytes, 1, traceLine.size, traceFile) != traceLine.size ||
      std::fflush(traceFile) != 0)
    endForWriteFault("the trace", options.tracePath, errno);
}

// The frame boundary, once when the window has opened (flip 0) and then after every flip: the
// recorder closes the interval the flip ended, playback gives the input of the next one, and the
// trace gets the flip's line. The only place where playback is applied.
void frameBoundary() {
  const uint64_t flips = flipCount();
  if (flips > 0) recordFlip(flips);
  if ((!keptRecording.empty() || !options.recordPath.empty()) && recordingFailed()) {
    if (!keptRecording.empty()) {
      dropKeptRecording();
    } else {
      endForWriteFault("the recording", options.recordPath, errno);
    }
  }
  const bool menu = currentScene == sceneRoutine(SceneId::titleFrame) ||
                    currentScene == sceneRoutine(SceneId::endingFrame);
  setPointerScreen(menu ? PointerScreen::menu : PointerScreen::field);
  setPlayShown(currentScene == sceneRoutine(SceneId::playFrame));
  inputDevicesFrame();
  applyPlayback(flips);
  if (flips == 0) return;
  turnsSinceFlip = 0;
  noteRunFrame(runningScene, flips);
  if (replay.boundary) replay.boundary(flips);
  writeTraceLine(true);
  if (quietBoundaries) return;
  if (options.frames > 0 && flips >= options.frames) postQuitMessage(0);
}

// The turn's scene; a flip the replay's timeline keeps from the screen still has its boundary.
void runScene() {
  runningScene = currentScene;
  const uint64_t before = flipCount();
  const bool hidden = replay.hidesFlip && replay.hidesFlip();
  if (hidden) showFrames(false);
  currentScene();
  if (!hidden) return;
  showFrames(true);
  if (flipCount() != before) frameBoundary();
}

// Reads the input script or the recording to replay; a recording must match the format strictly.
bool readScript() {
  const std::string& path = options.replayPath.empty() ? options.inputPath : options.replayPath;
  if (path.empty()) return true;
  std::string text, error;
  int failure = 0;
  // A run that came in a link is read already.
  const FileResult read =
      takeLinkedRun(&text) ? fileOk : readFileCapped(path.c_str(), maxScriptSize, &text, &failure);
  if (read != fileOk) {
    const char* reason = read == fileNotRegular ? "not a regular file"
                         : read == fileOverCap  ? "larger than 64 MiB"
                                                : std::strerror(failure);
    std::fprintf(stderr, "aura-tactics: cannot read %s: %s\n", path.c_str(), reason);
    return false;
  }
  if (!parseInputScript(text, &script, &error, !options.replayPath.empty())) {
    std::fprintf(stderr, "aura-tactics: %s: %s\n", printableText(path).c_str(),
                 printableText(error).c_str());
    return false;
  }
  if (options.verifyPath.empty()) return true;
  // A verified recording is replayed as long as its result line says, and only a run of at most
  // ten hours: a recording without a result, or a longer one, is refused before it is replayed.
  verifyVerdict = verifyRefusal(script);
  if (verifyVerdict) return false;
  if (options.frames == 0) options.frames = recordedFlips(script);
  return true;
}

// The settings file, then the command line over it.
void readSettings() {
  fileSettings = Settings{};
  if (!headlessRun()) {
    settingsFile = settingsPath();
    fileSettings = loadSettings(settingsFile);
  }
  startSettings = fileSettings;
  // Each word was read once already, when the options were.
  std::string fault;
  for (const std::string& word : options.settingWords)
    applySettingWord(word, &startSettings, &fault);
  if (!headlessRun() || !options.settingWords.empty())
    applyDeviceSettings(startSettings.keys, startSettings.pad);
  assists = startSettings.assists;
  setSendByClick(assists.sendByClick);
  setSpeechAloud(assists.speech);
  // A recording replays at the speed it was played at, unless --set names one.
  bool speedGiven = false;
  for (const std::string& word : options.settingWords)
    speedGiven = speedGiven || word.rfind("speed", 0) == 0;
  if (!options.replayPath.empty() && !speedGiven) assists.speedPercent = script.assistSpeed;
}

// AURA_SDL_VIRTUAL_PAD names an input script whose pad lines drive a virtual controller of the
// SDL backend (tests of real windows under Xvfb).
void readVirtualPad(std::vector<VirtualPadLine>* lines) {
  const char* path = std::getenv("AURA_SDL_VIRTUAL_PAD");
  if (!path || !path[0]) return;
  std::string text, error;
  ParsedScript pad;
  if (readWholeFile(path, &text) != fileOk || !parseInputScript(text, &pad, &error)) {
    std::fprintf(stderr, "aura-tactics: cannot read the virtual pad's script %s %s\n", path,
                 error.c_str());
    return;
  }
  for (const ScriptEvent& event : pad.events) {
    if (event.type == ScriptEvent::padButtonChange)
      lines->push_back(VirtualPadLine{event.flip, false, event.key, event.down ? 1 : 0});
    else if (event.type == ScriptEvent::padAxisChange)
      lines->push_back(VirtualPadLine{event.flip, true, event.key, event.x});
  }
}

bool startChosenBackend() {
  readSettings();
  BackendSettings settings;
  settings.fullScreen = options.window ? false : options.fullScreen || startSettings.fullScreen;
  settings.scale = options.scale > 0 ? options.scale : startSettings.scale;
  settings.picture = startSettings.picture;
  settings.pauseOnFocusLoss = startSettings.pauseOnFocusLoss;
  settings.largePointer = assists.largeCursor;
  // --screenshot-dir, else F12 writes into the user's pictures folder and --screenshot-at where
  // the program started.
  settings.screenshotDir = !options.screenshotDir.empty() ? options.screenshotDir
                           : headlessRun()                ? options.startDirectory
                                                          : picturesFolder(options.startDirectory);
  settings.screenshotFlips = options.screenshotFlips;
  settings.audioOutPath = options.audioOutPath;
  if (!headlessRun()) readVirtualPad(&settings.virtualPad);
  if (!startBackend(chosenBackend(), settings)) return false;
  if (!options.exportPath.empty() && !startClipExport(recordedFlips(script))) return false;
  // The assist speed slows the frames and the clock alike (a virtual clock needs neither).
  setPacingShare(assists.speedPercent);
  setClockPace(assists.speedPercent);
  if (!script.events.empty() || script.hasClock) startPlayback(script);
  return true;
}

uint32_t startupClockReading() {
  if (headlessRun()) return millisecondClock();
  return wallClockMilliseconds();
}

}  // namespace

bool startGame() {
  writeFaulted = false;
  verifyVerdict = nullptr;
  if (!options.tracePath.empty()) {
    traceFile = openFile(options.tracePath.c_str(), "wb");
    if (!traceFile) {
      std::fprintf(stderr, "aura-tactics: cannot write the trace %s\n", options.tracePath.c_str());
      return false;
    }
    // Room for the longest line: each flip's line reaches the file whole, at its flush.
    std::setvbuf(traceFile, nullptr, _IOFBF, 1 << 16);
  }
  if (!readScript()) return false;
  // A recording that had a pack dropped onto its window starts on the content folder and takes
  // the --pack file at the drop.
  for (const ScriptEvent& event : script.events)
    if (event.type == ScriptEvent::dropEvent) unmountPack();
  if (!options.recordPath.empty() && !startRecording(options.recordPath)) {
    std::fprintf(stderr, "aura-tactics: cannot write the recording %s\n",
                 options.recordPath.c_str());
    return false;
  }
  setRunRecording(options.recordPath);
  // The player's own runs are recorded for the best runs (never headless ones, replays or edits),
  // each game into a file of its own: two games on one data folder keep both runs.
  if (options.recordPath.empty() && !headlessRun() && options.replayPath.empty() &&
      options.inputPath.empty() && !options.edit) {
    const std::string folder = runsFolder();
    if (!folder.empty() && openRunsFolder(folder)) {
      int error = 0;
      std::FILE* file =
          createTemporaryStream(joinPath(folder, "current.rec").c_str(), &keptRecording, &error);
      if (file && startRecordingTo(file)) {
        setRunRecording(keptRecording);
      } else {
        std::fprintf(stderr, "aura-tactics: warning: cannot record this run in %s: %s\n",
                     folder.c_str(), std::strerror(error));
        keptRecording.clear();
      }
    }
  }
  if (options.edit) {
    // A stage that is not there is refused before a window opens.
    char missing[256];
    if (!editorStageExists(options.editIndex, missing, sizeof missing)) {
      std::fprintf(stderr, "aura-tactics: %s\n", missing);
      return false;
    }
  }
  if (!startChosenBackend()) return false;

  if (!registerWindowClass("Generic Game SDK Window", gameWindowProc)) return false;
  gameWindow = createWindow("Generic Game SDK Window", "Direct X", screenWidth, screenHeight);
  if (!gameWindow) {
    reportStartupFault("cannot open the game window");
    return false;
  }
  setFlipHook(frameBoundary);
  frameBoundary();
  showCursor(false);
  if (!createDevices()) {
    endGame();
    return false;
  }
  // A verified replay only needs what happens, not the pictures of it.
  if (!options.verifyPath.empty()) setUndrawnSurface(backBuffer);
  clipCursor(&playField);
  openOverlays();
  // Hints in play (their buffers are made as play is entered); the window and the page draw them.
  startHints(startSettings.hints && !options.edit && !options.solve, !headlessRun());
  setMasterVolume(startSettings.volume, startSettings.muted);
  // "F1: help" at the first play, where a player sees it: never in headless runs.
  const char* backend = currentBackend().name;
  showHelpHint(startSettings.helpHint && backend && std::strcmp(backend, "headless") != 0);
  if (DisplayDriver* display = displayDriver()) startFullScreen = display->showsFullScreen();
  settingsApplied = true;
  readConfiguration();
  char fault[512];
  if (!checkContent(fault, sizeof fault)) {
    reportStartupFault(fault);
    endGame();
    return false;
  }
  startRunResult();
  if (!noteRunContent(script)) {
    endGame();
    return false;
  }
  // The times after a clear: in the window and the page, headless only when asked for.
  startClearTimes(startSettings.parTimes && !options.edit && options.verifyPath.empty() &&
                  (!headlessRun() || options.showTimes));
  uint32_t seed = script.hasSeed     ? script.seed
                  : options.haveSeed ? options.seed
                                     : startupClockReading();
  seedRandom(seed);
  recordSeed(seed);
  stageIndex = 0;
  startStage();
  installScenes();
  goToScene(SceneId::enterTeamLogo);
  if (options.edit) {
    setSolverProgram(options.programPath.c_str());
    setProofOnSave(!headlessRun());
    if (!openEditor(options.editIndex, fault, sizeof fault)) {
      std::fprintf(stderr, "aura-tactics: %s\n", fault);
      endGame();
      return false;
    }
    goToScene(SceneId::enterEditor);
  }
  if (!(replay.start ? replay.start : noReplayStart)(script)) {
    endGame();
    return false;
  }
  return true;
}

bool loopTurn() {
  // A verified replay past its recorded clock readings may wait for time that never comes.
  if (!options.verifyPath.empty() && ++turnsSinceFlip > maxVerifyTurnsWithoutFlip)
    postQuitMessage(0);
  WindowMessage message;
  if (peekMessage(&message)) {
    if (getMessage(&message) == 0) {
      exitStatus = static_cast<int>(message.wParam);
      return false;
    }
    dispatchMessage(&message);
  } else if (std::string dropped; !editorOpen() && takeDroppedFile(&dropped)) {
    playDroppedPack(dropped);
  } else if (replay.turn && replay.turn()) {
    // The replay stands still or moved: the timeline showed its frame.
  } else if (!overlayTurn(currentScene == playFrame, currentScene == titleFrame)) {
    if (currentScene == playFrame) hintTurn();
    runScene();
    // A paced scene that drew nothing lets the loop wait until it is due.
    const uint32_t idle = idleMilliseconds();
    if (idle > 0)
      if (InputDriver* input = inputDriver()) input->waitForEvents(idle);
  }
  return true;
}

void setReplayHooks(const ReplayHooks& hooks) {
  replay = hooks;
}

SceneRoutine runningSceneRoutine() {
  return runningScene;
}

void setRunningScene(SceneRoutine scene) {
  runningScene = scene;
}

void setQuietBoundaries(bool quiet) {
  quietBoundaries = quiet;
}

bool quietTurn() {
  WindowMessage message;
  if (peekMessage(&message)) {
    const bool ends = message.message == messageQuit || message.message == messageClose ||
                      message.message == messageDestroy ||
                      (message.message == messageKeyDown && message.wParam == keyEscape);
    if (ends) return false;
    getMessage(&message);
    dispatchMessage(&message);
  } else if (!overlayTurn(currentScene == playFrame)) {
    runScene();
    idleMilliseconds();
  }
  return true;
}

bool replayBarWanted() {
  return startSettings.replayBar;
}

void writeFrameTrace() {
  writeTraceLine(false);
}

// What the player changed in the game (volume, mute, Alt+Enter) goes into the settings file.
// A setting given by --set is the run's alone: only what changed in the game reaches the file.
void saveChangedSettings() {
  if (settingsFile.empty() || !settingsApplied) return;
  Settings now = fileSettings;
  if (masterVolumePercent() != startSettings.volume) now.volume = masterVolumePercent();
  if (masterMuted() != startSettings.muted) now.muted = masterMuted();
  DisplayDriver* display = displayDriver();
  const bool fullScreen = display && display->showsFullScreen();
  if (display && fullScreen != startFullScreen) now.fullScreen = fullScreen;
  if (now == fileSettings) return;
  if (!saveSettings(settingsFile, now))
    std::fprintf(stderr, "aura-tactics: warning: cannot write the settings %s\n",
                 settingsFile.c_str());
}

void endGame() {
  setFlipHook(nullptr);
  setUndrawnSurface(nullptr);
  saveChangedSettings();
  settingsFile.clear();
  settingsApplied = false;
  stopClearTimes();
  closeOverlays();
  releaseDevices();
  // The headless backend writes the sound of --audio-out as it stops.
  stopBackend();
  if (backendWriteFaulted()) exitStatus = 1;
  if (!finishClipExport()) exitStatus = 1;
  if (traceFile && std::fclose(traceFile) != 0)
    endForWriteFault("the trace", options.tracePath, errno);
  traceFile = nullptr;
  finishRunRecord();
  const bool recording = !keptRecording.empty() || !options.recordPath.empty();
  stopRecording();
  if (recording && recordingFailed()) {
    if (keptRecording.empty()) {
      endForWriteFault("the recording", options.recordPath, errno);
    } else {
      std::fprintf(stderr, "aura-tactics: warning: cannot write %s: this run is not kept\n",
                   keptRecording.c_str());
      setRunRecording("");
    }
  }
  if (writeFaulted) exitStatus = 1;
  // Headless runs (tests, tools, --verify) never touch the player's files.
  if (!headlessRun()) keepRunBests();
  setRunRecording("");
  if (!keptRecording.empty()) removeFile(keptRecording.c_str());
  keptRecording.clear();
  if (replay.stop) replay.stop();
  stopPlayback();
}

int gameExitStatus() {
  return exitStatus;
}

int verifyRecording() {
  const int status = verifyReport(script, !runContentMismatch());
  return writeFaulted ? 1 : status;
}

int verifyUnreplayed() {
  if (runContentMismatch()) return verifyRecording();
  return verifyRefused(script, verifyVerdict ? verifyVerdict : "cannot replay");
}

intptr_t gameWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // In the editor Escape asks before it leaves: the editor reads the key itself.
  const bool escape = message == messageKeyDown && wParam == keyEscape && !editorOpen();
  if (message == messageDestroy || escape) {
    releaseDevices();
    postQuitMessage(0);
    return 0;
  }
  if (message == messageKeyDown) return 0;
  return defaultWindowProcedure(window, message, wParam, lParam);
}
