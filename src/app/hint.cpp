// The hint: a search from a snapshot of play, put back afterwards; the plan's moves shown one at a
// time over the field and in the trace.
#include "app/hint.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "input/recorder.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "play/play_snapshot.h"
#include "scene/scene.h"
#include "screens/overlay.h"
#include "screens/overlay_sheet.h"
#include "solver/solver.h"
#include "world/world.h"

namespace {

// The search behind a hint: a fixed amount of work (a few tenths of a second on a desktop core)
// with a fixed seed, and a small beam with a small pool, made once before play.
constexpr uint64_t hintFrames = 240000;
constexpr uint32_t hintSeed = 1;
constexpr int32_t hintBeam = 12;
constexpr int32_t hintBranching = 6;
constexpr int32_t hintStepRoom = 4096;
constexpr uint64_t hintShownFlips = 300;
constexpr int32_t hintOverlaySlot = 0;
constexpr const char* spellNames[spellCount] = {"FIRE", "SPARK", "STAR", "VOID"};

struct HintState {
  bool enabled = false;
  int32_t keyLatch = 0;
  bool shown = false;
  uint64_t shownUntil = 0;
  PlanMoves plan;
  int32_t next = 0;  // the plan's move shown
};

HintState hint;
PlaySnapshot moment;

const PlanMove& shownMove() {
  return hint.plan.moves[hint.next];
}

void findHint() {
  savePlay(&moment);
  // The search's frames are no part of the run: nothing of them reaches a recording or a trace.
  const InputSink* sink = inputSink();
  setInputSink(nullptr);
  SearchSettings settings;
  settings.seed = hintSeed;
  settings.frameBudget = hintFrames;
  settings.beamWidth = hintBeam;
  settings.branching = hintBranching;
  settings.stepRoom = hintStepRoom;
  settings.moves = &hint.plan;
  hint.plan = PlanMoves{};
  // The search keeps the headless loop's clock from this moment's reading.
  const uint64_t micros =
      hasVirtualClock() ? virtualClockMicros() : uint64_t{millisecondClock()} * 1000;
  searchStage(SearchStart{flipCount(), micros}, settings, nullptr, nullptr);
  restorePlay(moment);
  setInputSink(sink);
  hint.next = 0;
}

bool hintShown() {
  // The help page, which lists it, covers it.
  return hint.shown && flipCount() < hint.shownUntil && currentScene == playFrame &&
         !helpPageShown();
}

// The hint over the field: an arrow from the unit to the point, or a ring on the carrier and the
// spell's name; a wait says so at the unit-less top of the field.
void drawHint() {
  const PlanMove& move = shownMove();
  const bool unitKnown = move.unit >= 0 && move.unit < maxUnits;
  const int32_t ux = unitKnown ? static_cast<int32_t>(units[move.unit].x) - scrollX : 0;
  const int32_t uy = unitKnown ? static_cast<int32_t>(units[move.unit].y) - scrollY : 0;
  char text[48];
  if (move.kind == PlanMove::send && unitKnown) {
    const int32_t tx = move.x - scrollX, ty = move.y - scrollY;
    drawOverlayRing(ux, uy, 12);
    drawOverlayLine(ux, uy, tx, ty);
    // The arrow's head: two short strokes back from the point.
    const int32_t dx = tx - ux, dy = ty - uy;
    const int32_t length = std::max(std::abs(dx), std::abs(dy));
    if (length > 0) {
      const int32_t bx = tx - dx * 10 / length, by = ty - dy * 10 / length;
      drawOverlayLine(tx, ty, bx - dy * 6 / length, by + dx * 6 / length);
      drawOverlayLine(tx, ty, bx + dy * 6 / length, by - dx * 6 / length);
    }
    std::snprintf(text, sizeof text, "HINT %d: SEND", hint.next + 1);
  } else if (move.kind == PlanMove::charge && unitKnown) {
    drawOverlayRing(ux, uy, 14);
    drawOverlayRing(ux, uy, 18);
    const int32_t spell = move.spell >= 0 && move.spell < spellCount ? move.spell : 0;
    std::snprintf(text, sizeof text, "HINT %d: CHARGE WITH %s", hint.next + 1, spellNames[spell]);
    drawOverlayText(spellNames[spell], ux + 22, uy - noticeCellHeight / 2);
  } else {
    std::snprintf(text, sizeof text, "HINT %d: WAIT", hint.next + 1);
  }
  drawOverlayText(text, 8, 8);
}

bool helpLineShown() {
  return helpPageShown();
}

// Our own overlays on the help page, each with the setting that turns it off.
void drawHelpLine() {
  drawOverlayText("H / PAD Y: A HINT, AGAIN THE NEXT MOVE (TURNED OFF BY hints = no)", 4, 4);
}

}  // namespace

void startHints(bool enabled, bool drawn) {
  hint = HintState{};
  hint.enabled = enabled;
  if (!enabled) return;
  if (drawn) {
    setOwnOverlay(hintOverlaySlot, OwnOverlay{hintShown, drawHint});
    setOwnOverlay(hintOverlaySlot + 1, OwnOverlay{helpLineShown, drawHelpLine});
  }
}

void prepareHints() {
  if (hint.enabled) reserveSearch(hintBeam, hintBranching, hintStepRoom);
}

void hintTurn() {
  if (!hint.enabled) return;
  if (!keyPressedOnce(keyH, hint.keyLatch)) {
    if (hint.shown && flipCount() >= hint.shownUntil) hint.shown = false;
    return;
  }
  recordHint();
  // H while a hint shows: the move after it, as long as the plan has one.
  if (hint.shown && hint.next + 1 < hint.plan.count) {
    hint.next++;
  } else {
    findHint();
  }
  hint.shown = hint.plan.count > 0;
  hint.shownUntil = flipCount() + hintShownFlips;
}

void writeHintTrace(TraceText* trace) {
  if (!hint.shown || flipCount() >= hint.shownUntil + 1) return;
  const PlanMove& move = shownMove();
  if (move.kind == PlanMove::send) {
    appendTrace(trace, ",\"hint\":[\"send\",%d,%d,%d]", move.unit, move.x, move.y);
  } else if (move.kind == PlanMove::charge) {
    appendTrace(trace, ",\"hint\":[\"charge\",%d,%d]", move.unit, move.spell);
  } else {
    appendTraceText(trace, ",\"hint\":[\"wait\"]");
  }
}

void resetHints() {
  hint = HintState{};
  for (int32_t slot = 0; slot < 2; slot++) setOwnOverlay(slot, OwnOverlay{});
}

StatePart hintState() {
  return StatePart{&hint, sizeof hint};
}
