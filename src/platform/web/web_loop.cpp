// The web backend's loop: the main loop's turns run from the page's animation frames (at most one
// flip per 1/60 s), or, for the headless virtual clock, from the browser's main loop.
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "platform/clock.h"
#include "platform/sound_device.h"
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
  loop->timer_ = 0;
  loop->waitingForPlayer_ = false;
  const double time = emscripten_get_now();
  if (paceFrame(loop->pacing_, time)) {
    loop->step(time);
    if (running_ != loop) return;
    if (loop->followWithAnimationFrame()) {
      emscripten_request_animation_frame_loop(pacedFrame, nullptr);
      return;
    }
  } else {
    loop->timeNextFrame(loop->pacing_.nextSlot);
  }
}

bool PageLoop::followWithAnimationFrame() {
  // Animation frames while the picture moves (two frames running changed it): a picture that
  // changes now and then (the title's pulse) is put from the timer, as the browser's own frames
  // cost its process every time they start and stop.
  const bool moving = changed_ && changedBefore_;
  changedBefore_ = changed_;
  if (moving) return true;
  // Nothing new on the canvas: the timer wakes the loop at the next slot's boundary (not before:
  // a screen waiting for its clock would find itself not yet due and lose the slot), at the
  // screen's own time when it is later (a millisecond after, as the game's clock reads whole
  // milliseconds), or, for a game waiting for the player, by the next event.
  double next = pacing_.nextSlot;
  if (idled_ && idleEnd_ + 1 > next) next = idleEnd_ + 1;
  if (playerAwaited_) {
    timeNextFrame(next + playerWaitMs);
    waitingForPlayer_ = true;
  } else {
    timeNextFrame(next);
  }
  return false;
}

void PageLoop::timeNextFrame(double time) {
  if (timer_ != 0) emscripten_clear_timeout(timer_);
  const double delay = time - emscripten_get_now();
  timer_ = emscripten_set_timeout(timedFrame, delay > 0 ? delay : 0, nullptr);
}

void PageLoop::idleFor(uint32_t milliseconds) {
  idled_ = true;
  idleEnd_ = emscripten_get_now() + milliseconds;
}

void PageLoop::wake() {
  PageLoop* loop = running_;
  if (!loop || !loop->waitingForPlayer_) return;
  loop->waitingForPlayer_ = false;
  loop->timeNextFrame(loop->pacing_.nextSlot);
}

void PageLoop::unpacedFrame() {
  running_->step(emscripten_get_now());
}

void PageLoop::step(double frameTime) {
  auraStepBegin(frameTime);
  runTurns();
  auraStepEnd();
  if (running_ == this) auraSoundActive(anySoundPlaying() ? 1 : 0);
}

void PageLoop::runTurns() {
  const double start = emscripten_get_now();
  flipped_ = false;
  changed_ = false;
  for (int32_t idle = 0;;) {
    idled_ = false;
    if (!turn_()) {
      finish();
      return;
    }
    playerAwaited_ = takeWaitForPlayer();
    if (paced_) {
      if (flipped_) break;
      // A screen not yet due said how long it waits: no use turning again before.
      if (idled_ || ++idle >= idleTurnsPerFrame) break;
    } else if (emscripten_get_now() - start >= unpacedBudgetMs) {
      break;
    }
  }
  std::fflush(nullptr);
  auraCollectTrace();
}

void PageLoop::finish() {
  if (!paced_) emscripten_cancel_main_loop();
  if (timer_ != 0) emscripten_clear_timeout(timer_);
  timer_ = 0;
  end_();
  std::fflush(nullptr);
  auraCollectTrace();
  running_ = nullptr;
  if (whenEnded_) whenEnded_();
}
