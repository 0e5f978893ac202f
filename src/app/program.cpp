// Program entry: the command line, start-up in its fixed order, the main loop, the window
// procedure, shut-down, and the per-flip trace.
#include "app/program.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "app/stage_picture.h"
#include "editor/editor.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/script.h"
#include "play/play.h"
#include "screens/overlay.h"
#include "screens/screens.h"
#include "stage/stage.h"
#include "world/world.h"
#ifdef AURA_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

const char* const usage =
    "usage: aura-tactics [--window[=SCALE]] [--headless] [--content DIR] [--input FILE]\n"
    "                    [--frames N] [--seed N] [--trace FILE] [--screenshot-at N[,N...]]\n"
    "                    [--screenshot-dir DIR] [--audio-out FILE] [--record FILE]\n"
    "                    [--replay FILE] [--check] [--dump-stage N] [--edit N]\n"
    "                    [--render-stage N FILE [--render-shrink K]]\n";

struct Options {
  bool headless = false;
  bool window = false;
  int32_t scale = 2;
  std::string contentDir;
  std::string inputPath;
  uint64_t frames = 0;
  bool haveSeed = false;
  uint32_t seed = 0;
  std::string tracePath;
  std::vector<uint64_t> screenshotFlips;
  std::string screenshotDir;
  std::string recordPath;
  std::string replayPath;
  std::string audioOutPath;
  bool check = false;
  bool dump = false;
  int32_t dumpIndex = 0;
  bool edit = false;
  int32_t editIndex = 0;
  bool render = false;
  int32_t renderIndex = 0;
  std::string renderPath;
  int32_t renderShrink = 1;
};

Options options;
std::FILE* traceFile = nullptr;
SceneRoutine runningScene = nullptr;
const auto processStart = std::chrono::steady_clock::now();
std::string startDirectory = ".";

bool parseOptions(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string text;
    uint64_t number = 0;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--window") {
      options.window = true;
    } else if (arg.rfind("--window=", 0) == 0) {
      if (!parseDecimal(arg.substr(9), 16, &number) || number < 1) return false;
      options.window = true;
      options.scale = static_cast<int32_t>(number);
    } else if (arg == "--content") {
      if (!value(&options.contentDir)) return false;
    } else if (arg == "--input") {
      if (!value(&options.inputPath)) return false;
    } else if (arg == "--frames") {
      if (!value(&text) || !parseDecimal(text, UINT64_MAX / 2, &options.frames)) return false;
    } else if (arg == "--seed") {
      if (!value(&text) || !parseDecimal(text, UINT32_MAX, &number)) return false;
      options.haveSeed = true;
      options.seed = static_cast<uint32_t>(number);
    } else if (arg == "--trace") {
      if (!value(&options.tracePath)) return false;
    } else if (arg == "--screenshot-at") {
      if (!value(&text)) return false;
      std::stringstream list(text);
      for (std::string item; std::getline(list, item, ',');) {
        if (!parseDecimal(item, UINT64_MAX / 2, &number)) return false;
        options.screenshotFlips.push_back(number);
      }
    } else if (arg == "--screenshot-dir") {
      if (!value(&options.screenshotDir)) return false;
    } else if (arg == "--audio-out") {
      if (!value(&options.audioOutPath)) return false;
    } else if (arg == "--record") {
      if (!value(&options.recordPath)) return false;
    } else if (arg == "--replay") {
      if (!value(&options.replayPath)) return false;
    } else if (arg == "--render-stage") {
      if (!value(&text) || !parseDecimal(text, 1000000, &number) || !value(&options.renderPath))
        return false;
      options.render = true;
      options.renderIndex = static_cast<int32_t>(number);
    } else if (arg == "--render-shrink") {
      if (!value(&text) || !parseDecimal(text, maxStagePictureShrink, &number) || number < 1)
        return false;
      options.renderShrink = static_cast<int32_t>(number);
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg == "--dump-stage") {
      if (!value(&text) || !parseDecimal(text, 1000000, &number)) return false;
      options.dump = true;
      options.dumpIndex = static_cast<int32_t>(number);
    } else if (arg == "--edit") {
      if (!value(&text) || !parseDecimal(text, 1000000, &number)) return false;
      options.edit = true;
      options.editIndex = static_cast<int32_t>(number);
    } else {
      return false;
    }
  }
  bool headlessOnly = !options.inputPath.empty() || options.frames > 0 ||
                      !options.screenshotFlips.empty() || !options.audioOutPath.empty();
  if (headlessOnly && !options.headless) return false;
  if (options.headless && options.window) return false;
  if (!options.replayPath.empty() && !options.inputPath.empty()) return false;
  return true;
}

std::string absolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

bool readWholeFile(const std::string& path, std::string* text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream content;
  content << file.rdbuf();
  *text = content.str();
  return true;
}

void writeTraceLine() {
  if (!traceFile) return;
  std::fprintf(traceFile, "{\"flip\":%llu,\"scene\":\"%s\",\"stage\":%d,\"seconds\":%d",
               static_cast<unsigned long long>(flipCount()), sceneName(runningScene), stageIndex,
               playSeconds);
  if (runningScene == playFrame) writePlayTrace(traceFile);
  std::fputs("}\n", traceFile);
}

void onFlip() {
  writeTraceLine();
  if (options.frames > 0 && flipCount() >= options.frames) postQuitMessage(0);
}

ParsedScript script;

// Reads the input script or the recording to replay; a recording must match the format strictly.
bool readScript() {
  const std::string& path = options.replayPath.empty() ? options.inputPath : options.replayPath;
  if (path.empty()) return true;
  std::string text, error;
  if (!readWholeFile(path, &text)) {
    std::fprintf(stderr, "aura-tactics: cannot read %s\n", path.c_str());
    return false;
  }
  if (!parseInputScript(text, &script, &error, !options.replayPath.empty())) {
    std::fprintf(stderr, "aura-tactics: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

bool installChosenBackend() {
  if (options.headless) {
    HeadlessOptions headless;
    headless.script = script;
    headless.screenshotFlips = options.screenshotFlips;
    headless.screenshotDir = options.screenshotDir.empty() ? startDirectory : options.screenshotDir;
    headless.audioOutPath = options.audioOutPath;
    headless.captureAudio = !options.audioOutPath.empty();
    installHeadlessBackend(headless);
    return true;
  }
#ifdef AURA_HAVE_SDL
  SdlOptions sdl;
  sdl.fullScreen = !options.window;
  sdl.scale = options.scale;
  static std::string shots;
  shots = options.screenshotDir.empty() ? absolutePath("screenshots") : options.screenshotDir;
  sdl.screenshotDir = shots.c_str();
  if (!installSdlBackend(sdl)) return false;
  if (!script.events.empty() || script.hasClock) startScript(script);
  return true;
#else
  std::fprintf(stderr, "aura-tactics: built without the SDL2 backend; use --headless\n");
  return false;
#endif
}

// The display and sound devices, created in their fixed order.
bool createDevices() {
  directDraw = createDisplayDevice();
  if (!directDraw || setDisplayMode(directDraw, screenWidth, screenHeight, 8) != displayOk) {
    std::fprintf(stderr, "aura-tactics: cannot set up the 640 x 480 display\n");
    return false;
  }
  primarySurface = createPrimarySurface(directDraw);
  backBuffer = attachedBackBuffer(primarySurface);
  directSound = createSoundDevice();
  if (!directSound) {
    std::fprintf(stderr, "aura-tactics: warning: no audio device; the game runs silently\n");
    return true;
  }
  SoundBufferDescription description{20, soundPrimaryBuffer | soundControlPan | soundControlVolume,
                                     0, 0, nullptr};
  createSoundBuffer(directSound, &description, &primarySoundBuffer);
  WaveFormat format{waveFormatPcm, 2, 44100, 176400, 4, 16, 0};
  setSoundFormat(primarySoundBuffer, &format);
  return true;
}

uint32_t startupClockReading() {
  if (options.headless) return millisecondClock();
  auto elapsed = std::chrono::steady_clock::now() - processStart;
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

int mainLoop() {
  for (;;) {
    WindowMessage message;
    if (peekMessage(&message)) {
      if (getMessage(&message) == 0) return static_cast<int>(message.wParam);
      dispatchMessage(&message);
    } else if (!overlayTurn(currentScene == playFrame)) {
      runningScene = currentScene;
      currentScene();
    }
  }
}

void finish() {
  closeOverlays();
  releaseDevices();
  if (!options.audioOutPath.empty() && !writeCapturedAudio(options.audioOutPath))
    std::fprintf(stderr, "aura-tactics: warning: cannot write %s\n", options.audioOutPath.c_str());
  if (traceFile) std::fclose(traceFile);
  traceFile = nullptr;
  stopRecording();
}

}  // namespace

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

void releaseDevices() {
  if (directDraw) restoreDisplayMode(directDraw);
  if (primarySurface) {
    releaseSurface(primarySurface);
    primarySurface = nullptr;
    backBuffer = nullptr;
  }
  clipCursor(nullptr);
  releaseSlot(surfaceSlotA);
  releaseSlot(surfaceSlotB);
  releaseSlot(surfaceSlotC);
  if (directDraw) {
    releaseDisplayDevice(directDraw);
    directDraw = nullptr;
  }
  if (primarySoundBuffer) {
    setSoundVolume(primarySoundBuffer, volumeFull);
    setSoundPan(primarySoundBuffer, panCentre);
    releaseSlot(primarySoundBuffer);
  }
  releaseSlot(soundSlotA);
  releaseSlot(soundSlotB);
  if (directSound) {
    releaseSoundDevice(directSound);
    directSound = nullptr;
  }
}

int runProgram(int argc, char** argv) {
  if (!parseOptions(argc, argv)) {
    std::fputs(usage, stderr);
    return 2;
  }
  // Paths given on the command line are relative to where the program was started.
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) startDirectory = cwd;
  options.inputPath = absolutePath(options.inputPath);
  options.tracePath = absolutePath(options.tracePath);
  options.screenshotDir = absolutePath(options.screenshotDir);
  options.audioOutPath = absolutePath(options.audioOutPath);
  options.recordPath = absolutePath(options.recordPath);
  options.replayPath = absolutePath(options.replayPath);
  options.renderPath = absolutePath(options.renderPath);
  if (!options.screenshotDir.empty()) options.screenshotDir = absolutePath(options.screenshotDir);
  if (!options.contentDir.empty() && chdir(options.contentDir.c_str()) != 0) {
    std::fprintf(stderr, "aura-tactics: cannot enter the content directory %s\n",
                 options.contentDir.c_str());
    return 1;
  }
  if (options.check || options.dump) {
    readConfiguration();
    return options.check ? runStageCheck() : dumpStage(options.dumpIndex);
  }
  if (options.render) {
    readConfiguration();
    char fault[512];
    if (!checkContent(fault, sizeof fault)) {
      std::fprintf(stderr, "%s\n", fault);
      return 1;
    }
    installHeadlessBackend(HeadlessOptions{});
    return renderStagePicture(options.renderIndex, options.renderPath.c_str(),
                              options.renderShrink);
  }
  if (!options.tracePath.empty()) {
    traceFile = std::fopen(options.tracePath.c_str(), "w");
    if (!traceFile) {
      std::fprintf(stderr, "aura-tactics: cannot write the trace %s\n", options.tracePath.c_str());
      return 1;
    }
  }
  if (!readScript()) return 1;
  if (!options.recordPath.empty() && !startRecording(options.recordPath)) {
    std::fprintf(stderr, "aura-tactics: cannot write the recording %s\n",
                 options.recordPath.c_str());
    return 1;
  }
  if (!installChosenBackend()) return 1;

  if (!registerWindowClass("Generic Game SDK Window", gameWindowProc)) return 1;
  gameWindow = createWindow("Generic Game SDK Window", "Direct X", screenWidth, screenHeight);
  if (!gameWindow) {
    std::fprintf(stderr, "aura-tactics: cannot open the game window\n");
    return 1;
  }
  showCursor(false);
  if (!createDevices()) {
    finish();
    return 1;
  }
  Rect playField{0, 0, 540, 480};
  clipCursor(&playField);
  readConfiguration();
  char fault[512];
  if (!checkContent(fault, sizeof fault)) {
    std::fprintf(stderr, "%s\n", fault);
    finish();
    return 1;
  }
  openOverlays();
  fillAngleTables();
  uint32_t seed = script.hasSeed     ? script.seed
                  : options.haveSeed ? options.seed
                                     : startupClockReading();
  seedRandom(seed);
  recordSeed(seed);
  stageIndex = 0;
  loadStage();
  setFlipHook(onFlip);
  installScenes();
  goToScene(SceneId::enterTeamLogo);
  if (options.edit) {
    if (!openEditor(options.editIndex, fault, sizeof fault)) {
      std::fprintf(stderr, "aura-tactics: %s\n", fault);
      finish();
      return 1;
    }
    currentScene = enterEditor;
  }
  int status = mainLoop();
  finish();
  return status;
}
