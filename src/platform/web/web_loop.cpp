// The web backend's loop: the main loop's turns run from the page's animation frames (at most one
// flip per 1/60 s), or, for the headless virtual clock, from the browser's main loop.
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "platform/web/page_calls.h"
#include "platform/web/web_drivers.h"

PageLoop* PageLoop::running_ = nullptr;
void (*PageLoop::whenEnded_)() = nullptr;

void PageLoop::run(LoopTurn turn, LoopEnd end) {
  turn_ = turn;
  end_ = end;
  running_ = this;
  if (paced_)
    emscripten_request_animation_frame_loop(pacedFrame, nullptr);
  else
    emscripten_set_main_loop(unpacedFrame, 0, EM_FALSE);
}

// True while the loop goes on by animation frames (the browser then asks for the next one).
int PageLoop::pacedFrame(double time, void*) {
  PageLoop* loop = running_;
  if (!loop) return EM_FALSE;
  if (!paceFrame(loop->pacing_, time)) return EM_TRUE;
  loop->step(time);
  return running_ == loop && loop->followWithAnimationFrame() ? EM_TRUE : EM_FALSE;
}

void PageLoop::timedFrame(void*) {
  PageLoop* loop = running_;
  if (!loop) return;
  const double time = emscripten_get_now();
  if (paceFrame(loop->pacing_, time)) {
    loop->step(time);
    if (running_ != loop) return;
    if (loop->followWithAnimationFrame()) {
      emscripten_request_animation_frame_loop(pacedFrame, nullptr);
      return;
    }
  } else {
    emscripten_set_timeout(timedFrame, loop->pacing_.nextSlot - time, nullptr);
  }
}

bool PageLoop::followWithAnimationFrame() {
  if (changed_) return true;
  // Nothing new on the canvas: the timer wakes the loop at the next slot's boundary (not before:
  // a screen waiting for its clock would find itself not yet due and lose the slot).
  emscripten_set_timeout(timedFrame, pacing_.nextSlot - emscripten_get_now(), nullptr);
  return false;
}

void PageLoop::unpacedFrame() {
  running_->step(emscripten_get_now());
}

void PageLoop::step(double frameTime) {
  auraStepBegin(frameTime);
  runTurns();
  auraStepEnd();
}

void PageLoop::runTurns() {
  const double start = emscripten_get_now();
  flipped_ = false;
  changed_ = false;
  for (int32_t idle = 0;;) {
    if (!turn_()) {
      finish();
      return;
    }
    if (paced_) {
      if (flipped_) break;
      if (++idle >= idleTurnsPerFrame) break;
    } else if (emscripten_get_now() - start >= unpacedBudgetMs) {
      break;
    }
  }
  std::fflush(nullptr);
  auraCollectTrace();
}

void PageLoop::finish() {
  if (!paced_) emscripten_cancel_main_loop();
  end_();
  std::fflush(nullptr);
  auraCollectTrace();
  running_ = nullptr;
  if (whenEnded_) whenEnded_();
}
