// The command line: parsing the options of one run and the usage text.
#include "app/options.h"

#include <sstream>

#include "platform/files.h"
#include "platform/script.h"
#include "render/stage_picture.h"

Options options;

const char* const usage =
    "usage: aura-tactics [--window[=SCALE]] [--headless] [--backend NAME] [--content DIR]\n"
    "                    [--input FILE] [--frames N] [--seed N] [--trace FILE]\n"
    "                    [--screenshot-at N[,N...]] [--screenshot-dir DIR] [--audio-out FILE]\n"
    "                    [--record FILE] [--replay FILE] [--check] [--dump-stage N]\n"
    "                    [--render-stage N FILE [--render-shrink K]]\n";

namespace {

const std::string defaultBackend = "sdl";

// --headless and --backend may name the backend once, or twice alike.
bool chooseBackend(const std::string& name) {
  if (name.empty() || (!options.backend.empty() && options.backend != name)) return false;
  options.backend = name;
  return true;
}

}  // namespace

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
      if (!chooseBackend("headless")) return false;
    } else if (arg == "--backend") {
      if (!value(&text) || !chooseBackend(text)) return false;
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
    } else {
      return false;
    }
  }
  bool headlessOnly = !options.inputPath.empty() || options.frames > 0 ||
                      !options.screenshotFlips.empty() || !options.audioOutPath.empty();
  if (headlessOnly && !headlessRun()) return false;
  if (headlessRun() && options.window) return false;
  if (!options.replayPath.empty() && !options.inputPath.empty()) return false;
  return true;
}

const std::string& chosenBackend() {
  return options.backend.empty() ? defaultBackend : options.backend;
}

bool headlessRun() {
  return chosenBackend() == "headless";
}

void makePathsAbsolute() {
  options.inputPath = absolutePath(options.inputPath);
  options.tracePath = absolutePath(options.tracePath);
  options.screenshotDir = absolutePath(options.screenshotDir);
  options.audioOutPath = absolutePath(options.audioOutPath);
  options.recordPath = absolutePath(options.recordPath);
  options.replayPath = absolutePath(options.replayPath);
  options.renderPath = absolutePath(options.renderPath);
}
