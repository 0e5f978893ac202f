// The hint: a search from a snapshot of play, put back afterwards, and the move it found kept for
// a few seconds of flips.
#include "app/hint.h"

#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "play/play.h"
#include "play/play_snapshot.h"
#include "scene/scene.h"
#include "solver/solver.h"

namespace {

constexpr uint64_t hintFrames = 60000;  // play frames searched: a fraction of a second
constexpr uint32_t hintSeed = 1;
constexpr uint64_t hintShownFlips = 300;
constexpr int32_t keyH = keyA + ('H' - 'A');

struct HintState {
  bool keyHeld = false;
  bool shown = false;
  uint64_t shownUntil = 0;
  PlanMove move;
};

HintState hint;

void findHint() {
  static PlaySnapshot moment;
  savePlay(&moment);
  // The search's frames are no part of the run: nothing of them reaches a recording.
  const InputSink* sink = inputSink();
  setInputSink(nullptr);
  SearchSettings settings;
  settings.seed = hintSeed;
  settings.frameBudget = hintFrames;
  PlanMove move;
  settings.firstMove = &move;
  std::vector<ScriptEvent> events;
  searchStage(SearchStart{flipCount(), virtualClockMicros()}, settings, nullptr, &events);
  restorePlay(moment);
  setInputSink(sink);
  hint.move = move;
  hint.shown = move.kind != PlanMove::none;
  hint.shownUntil = flipCount() + hintShownFlips;
}

}  // namespace

void hintTurn() {
  const bool down = isKeyDown(keyH);
  const bool pressed = down && !hint.keyHeld;
  hint.keyHeld = down;
  if (hint.shown && flipCount() >= hint.shownUntil) hint.shown = false;
  if (pressed && currentScene == playFrame) findHint();
}

void writeHintTrace(std::FILE* trace) {
  if (!trace || !hint.shown) return;
  const PlanMove& move = hint.move;
  if (move.kind == PlanMove::send) {
    std::fprintf(trace, ",\"hint\":[\"send\",%d,%d,%d]", move.unit, move.x, move.y);
  } else if (move.kind == PlanMove::charge) {
    std::fprintf(trace, ",\"hint\":[\"charge\",%d,%d]", move.unit, move.spell);
  } else {
    std::fputs(",\"hint\":[\"wait\"]", trace);
  }
}
