// The times after a clear: read once before play into tables by stage, drawn over the cleared
// screen with the overlays' lettering.
#include "app/clear_times.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/best_runs.h"
#include "app/pack_tools.h"
#include "platform/display.h"
#include "scene/scene.h"
#include "screens/overlay.h"
#include "screens/overlay_sheet.h"
#include "world/world.h"

namespace {

constexpr int32_t timesOverlaySlot = 2;
constexpr int32_t timesStages = 1000;  // as many as a pack may hold pars for

struct ClearTimes {
  int32_t bestSeconds[timesStages];  // the kept best run's play seconds; -1 none
  int32_t parFrames[timesStages];    // 0 none
  bool hinted[timesStages];
  bool noted = false;           // this clear screen's run is counted in the bests
  int32_t shownSeconds = 0;     // this run's time on the stage shown
  int32_t bestBefore = -1;      // the best before this run's clear
};

ClearTimes times;

bool onClearScreen() {
  return currentScene == sceneRoutine(SceneId::stageClearFrame) && stageIndex >= 0 &&
         stageIndex < timesStages;
}

bool timesShown() {
  if (!onClearScreen()) {
    times.noted = false;
    return false;
  }
  if (!times.noted) {
    // The first flip of the clear: the stage's play clock still holds the run's time.
    times.noted = true;
    times.shownSeconds = playSeconds;
    times.bestBefore = times.bestSeconds[stageIndex];
    if (times.bestBefore < 0 || playSeconds < times.bestBefore) {
      times.bestSeconds[stageIndex] = playSeconds;
      times.hinted[stageIndex] = false;
    }
  }
  return true;
}

void drawTimes() {
  char line[64];
  const int32_t x = 150, y = 330;
  std::snprintf(line, sizeof line, "THIS RUN  %d S", times.shownSeconds);
  drawOverlayText(line, x, y);
  if (times.bestBefore < 0) {
    std::snprintf(line, sizeof line, "YOUR BEST  NONE YET: THIS ONE");
  } else if (times.shownSeconds < times.bestBefore) {
    std::snprintf(line, sizeof line, "YOUR BEST  %d S  (NEW BEST: -%d S)", times.bestBefore,
                  times.bestBefore - times.shownSeconds);
  } else {
    std::snprintf(line, sizeof line, "YOUR BEST  %d S  (+%d S)%s", times.bestBefore,
                  times.shownSeconds - times.bestBefore,
                  times.hinted[stageIndex] ? "  WITH HINTS" : "");
  }
  drawOverlayText(line, x, y + noticeCellHeight + 2);
  const int32_t par = times.parFrames[stageIndex];
  if (par > 0) {
    std::snprintf(line, sizeof line, "PAR  %d.%d S", par / 60, par % 60 / 6);
  } else {
    std::snprintf(line, sizeof line, "PAR  NONE PROVED");
  }
  drawOverlayText(line, x, y + 2 * (noticeCellHeight + 2));
}

bool helpLineShown() {
  return helpPageShown();
}

void drawHelpLine() {
  drawOverlayText("AFTER A CLEAR: YOUR TIME, BEST AND PAR (TURNED OFF BY par_times = no)", 4,
                  screenHeight - noticeCellHeight - 4);
}

}  // namespace

void startClearTimes(bool drawn) {
  stopClearTimes();
  if (!drawn) return;
  for (int32_t stage = 0; stage < timesStages; stage++) {
    times.bestSeconds[stage] = -1;
    times.parFrames[stage] = 0;
    times.hinted[stage] = false;
  }
  const std::string hash = contentHash();
  const std::string folder = runsFolder();
  if (!hash.empty() && !folder.empty()) {
    for (const BestRun& run : readBestRuns(folder)) {
      if (run.content != hash || run.stage < 0 || run.stage >= timesStages) continue;
      times.bestSeconds[run.stage] = run.seconds;
      times.hinted[run.stage] = run.hinted;
    }
  }
  const std::vector<int32_t> pars = contentPars();
  for (size_t stage = 0; stage < pars.size() && stage < static_cast<size_t>(timesStages); stage++)
    times.parFrames[stage] = pars[stage];
  setOwnOverlay(timesOverlaySlot, OwnOverlay{timesShown, drawTimes});
  setOwnOverlay(timesOverlaySlot + 1, OwnOverlay{helpLineShown, drawHelpLine});
}

void stopClearTimes() {
  times.noted = false;
  setOwnOverlay(timesOverlaySlot, OwnOverlay{});
  setOwnOverlay(timesOverlaySlot + 1, OwnOverlay{});
}

StatePart clearTimesState() {
  return StatePart{&times, sizeof times};
}
