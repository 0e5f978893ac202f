// The replay's timeline: key frames of the whole program made once at load, seeks from the
// nearest one, pause, steps, speeds, stage marks and the take-over that turns a replay into a run.
#include "app/replay_timeline.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/program_snapshot.h"
#include "app/run_loop.h"
#include "app/run_record.h"
#include "input/event_front.h"
#include "input/playback.h"
#include "input/recorder.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/sound_device.h"
#include "platform/window.h"
#include "scene/scene.h"
#include "screens/overlay.h"
#include "screens/timeline_bar.h"

const ReplaySpeed replaySpeeds[replaySpeedCount] = {
    {0, 4, "0.25"}, {0, 2, "0.5"}, {1, 1, "1"},   {2, 1, "2"},
    {4, 1, "4"},    {8, 1, "8"},   {16, 1, "16"},
};

namespace {

constexpr int32_t normalSpeed = 2;
constexpr uint64_t flipsPerSecond = 60;
constexpr uint64_t shortJump = 5 * flipsPerSecond;
constexpr uint64_t longJump = 30 * flipsPerSecond;
// A key frame a second at first; the spacing doubles whenever the key frames outgrow the budget.
constexpr uint64_t firstSpacing = flipsPerSecond;
// A quiet run that turns this often without a flip waits for time that never comes.
constexpr uint64_t maxTurnsWithoutFlip = 1000000;
// A long recording says how far its key frames have come every so many flips.
constexpr uint64_t progressEvery = 20000;
constexpr size_t maxPendingActions = 64;
// The bar hides this long after the pointer last moved (or a key was pressed).
constexpr uint32_t barShownMilliseconds = 2000;
// Input marks show what the recorded player did in the last half second.
constexpr uint64_t inputMarkFlips = 30;
// How far back a mark's pointer position is looked for.
constexpr size_t pointerLookBack = 4096;

struct KeyFrame {
  uint64_t flip = 0;
  ProgramSnapshot snapshot;
};

struct TimelineState {
  bool active = false;
  bool quiet = false;     // a run nobody watches: key frames or the flips up to a seek
  bool building = false;  // the quiet run that makes the key frames
  bool hiding = false;    // the coming flip is not shown (a fast speed)
  bool paused = false;
  int32_t speedIndex = normalSpeed;
  int32_t flipsThisFrame = 0;  // flips run towards the next shown frame at a fast speed
  int32_t stillFrames = 0;     // shown frames left before the next flip at a slow speed
  uint64_t length = 0;
  uint64_t shownFrames = 0;  // the frames the player has seen: the clock of the timeline's keys
  bool shift = false;
  ReplayAction pending[maxPendingActions] = {};
  size_t pendingCount = 0;
  bool seekWanted = false;
  uint64_t seekTarget = 0;
  SceneRoutine lastScene = nullptr;
  std::vector<ReplayMark> marks;
  std::vector<ScriptEvent> controls;  // --input's events in a headless replay, by shown frame
  size_t nextControl = 0;
  // The window's bar: when the player last did something, a drag on it, the marks and the page.
  uint32_t lastActivity = 0;
  bool dragging = false;
  bool inputMarks = false;
  bool help = false;
};
TimelineBar shownBar;

TimelineState timeline;
std::vector<std::unique_ptr<KeyFrame>> keyFrames;
size_t keyFrameBytes = 0;
uint64_t spacing = firstSpacing;

// The bytes of the key frames as they stand, each counted beside the one before it.
size_t countKeyFrameBytes() {
  size_t bytes = 0;
  const ProgramSnapshot* previous = nullptr;
  for (const auto& frame : keyFrames) {
    bytes += snapshotBytes(frame->snapshot, previous);
    previous = &frame->snapshot;
  }
  return bytes;
}

// Keeps every other key frame (the first stays) until the rest fit the budget.
void thinKeyFrames() {
  while (keyFrameBytes > keyFrameBudget && keyFrames.size() > 1) {
    spacing *= 2;
    std::vector<std::unique_ptr<KeyFrame>> kept;
    for (auto& frame : keyFrames)
      if (frame->flip % spacing == 0) kept.push_back(std::move(frame));
    keyFrames = std::move(kept);
    keyFrameBytes = countKeyFrameBytes();
  }
}

void addKeyFrame(uint64_t flip) {
  auto frame = std::make_unique<KeyFrame>();
  frame->flip = flip;
  const ProgramSnapshot* previous = keyFrames.empty() ? nullptr : &keyFrames.back()->snapshot;
  saveProgram(&frame->snapshot, previous);
  keyFrameBytes += snapshotBytes(frame->snapshot, previous);
  keyFrames.push_back(std::move(frame));
  thinKeyFrames();
}

// Runs the replay unseen up to `target` on a quiet backend whose time steps as the headless
// backend's; the running backend's sound output waits meanwhile. False when it stopped short (the
// recording's end, its Escape or close).
bool runQuietTo(uint64_t target) {
  const Backend running = currentBackend();
  bool reached = false;
  {
    AudioLock hold;
    installQuietBackend(virtualClockMicros());
    setQuietBoundaries(true);
    holdRecording(true);
    timeline.quiet = true;
    uint64_t turns = 0, lastFlip = flipCount();
    while (flipCount() < target && quietTurn()) {
      if (flipCount() != lastFlip) {
        lastFlip = flipCount();
        turns = 0;
      } else if (++turns > maxTurnsWithoutFlip) {
        break;
      }
    }
    timeline.quiet = false;
    holdRecording(false);
    setQuietBoundaries(false);
    const uint64_t micros = quietBackendMicros();
    installBackend(running);
    setVirtualClockMicros(micros);
    reached = flipCount() >= target;
  }
  return reached;
}

const KeyFrame* keyFrameAtOrBefore(uint64_t flip) {
  const KeyFrame* found = nullptr;
  for (const auto& frame : keyFrames) {
    if (frame->flip > flip) break;
    found = frame.get();
  }
  return found;
}

// Sound is heard at the normal speed only.
void updateSound() {
  const bool heard = timeline.active && !timeline.paused && timeline.speedIndex == normalSpeed;
  if (heard || !timeline.active)
    setMasterVolume(masterVolumePercent(), masterMuted());
  else
    setMasterGain(0);
}

// The lines of a recording file: with `events`, those of the flips up to `flip` and its own
// "branched" lines, else its first lines (comment, version, content, seed); never its result,
// since the run that follows has its own.
std::string recordingLines(const std::string& path, bool events, uint64_t flip) {
  std::string text;
  int failure = 0;
  if (readFileCapped(path.c_str(), maxScriptSize, &text, &failure) != fileOk) return "";
  std::string kept;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    if (line.compare(first, 6, "result") == 0) continue;
    uint64_t lineFlip = 0;
    const size_t wordEnd = line.find_first_of(" \t", first);
    const std::string word = line.substr(first, wordEnd == std::string::npos ? std::string::npos
                                                                              : wordEnd - first);
    const bool event = parseDecimal(word, UINT64_MAX / 2, &lineFlip);
    const bool branch = word == "branched";
    if (events ? (event && lineFlip > flip) || (!event && !branch) : event || branch) continue;
    kept += line + "\n";
  }
  return kept;
}

// --record's file after the replay moved to `flip`: this run's own first lines, then the
// replayed recording's lines up to that flip (and the branch, at a take-over); it records on from
// there.
void rewriteRecording(uint64_t flip, bool branched) {
  if (options.recordPath.empty()) return;
  flushRecording();
  std::string lines = recordingLines(options.recordPath, false, 0) +
                      recordingLines(options.replayPath, true, flip);
  if (branched) lines += "branched " + std::to_string(flip) + "\n";
  InputSnapshot input;
  saveInput(&input);
  if (!continueRecording(options.recordPath, lines, flip, input.cursor.x, input.cursor.y))
    std::fprintf(stderr, "aura-tactics: cannot write the recording %s\n",
                 options.recordPath.c_str());
}

// The replay ends at this flip and the game is the player's: the live input plays (headless: the
// rest of --input's events, on the game's flips), and --record's file holds the recording's lines
// so far, the branch and then this run's own.
void takeOver() {
  const uint64_t at = flipCount();
  timeline.marks.push_back(ReplayMark{at, ReplayMark::takenOver});
  std::vector<ScriptEvent> rest;
  for (size_t i = timeline.nextControl; i < timeline.controls.size(); i++) {
    ScriptEvent event = timeline.controls[i];
    event.flip = at + (event.flip - std::min(event.flip, timeline.shownFrames));
    rest.push_back(event);
  }
  timeline.active = false;
  timeline.paused = false;
  timeline.speedIndex = normalSpeed;
  setReplayControlListener(nullptr);
  updateSound();
  InputSnapshot input;
  saveInput(&input);
  rewriteRecording(at, true);
  takeOverPlayback(rest);
  // The new player holds nothing: what the recording's player held is let go (and recorded).
  for (int32_t key = 1; key < keyCount; key++)
    if (input.keyIsDown[key]) inputKeyEvent(key, false);
}

uint64_t previousMark(uint64_t at) {
  uint64_t found = 0;
  for (const ReplayMark& mark : timeline.marks)
    if (mark.flip < at) found = std::max(found, mark.flip);
  return found;
}

uint64_t nextMark(uint64_t at) {
  uint64_t found = timeline.length;
  for (const ReplayMark& mark : timeline.marks)
    if (mark.flip > at) found = std::min(found, mark.flip);
  return found;
}

uint64_t back(uint64_t at, uint64_t by) {
  return at > by ? at - by : 0;
}

// One action; true when it moved the replay.
bool act(ReplayAction action) {
  const uint64_t at = flipCount();
  uint64_t target = at;
  switch (action) {
    case ReplayAction::none:
      return false;
    case ReplayAction::inputMarks:
      timeline.inputMarks = !timeline.inputMarks;
      return false;
    case ReplayAction::help:
      timeline.help = !timeline.help;
      return false;
    case ReplayAction::pause:
      timeline.paused = !timeline.paused;
      updateSound();
      return false;
    case ReplayAction::back:
      target = back(at, timeline.paused ? 1 : shortJump);
      break;
    case ReplayAction::forward:
      target = at + (timeline.paused ? 1 : shortJump);
      break;
    case ReplayAction::backLong:
      target = back(at, longJump);
      break;
    case ReplayAction::forwardLong:
      target = at + longJump;
      break;
    case ReplayAction::previousMark:
      target = previousMark(at);
      break;
    case ReplayAction::nextMark:
      target = nextMark(at);
      break;
    case ReplayAction::start:
      target = 0;
      break;
    case ReplayAction::end:
      target = timeline.length;
      break;
    case ReplayAction::slower:
      timeline.speedIndex = std::max(0, timeline.speedIndex - 1);
      updateSound();
      return false;
    case ReplayAction::faster:
      timeline.speedIndex = std::min(replaySpeedCount - 1, timeline.speedIndex + 1);
      updateSound();
      return false;
    case ReplayAction::takeOver:
      takeOver();
      return false;
  }
  seekReplay(std::min(target, std::max(timeline.length, at)));
  return true;
}

// --input's events up to the frame shown now, as the player's keys.
void takeControls() {
  while (timeline.nextControl < timeline.controls.size() &&
         timeline.controls[timeline.nextControl].flip <= timeline.shownFrames) {
    const ScriptEvent& event = timeline.controls[timeline.nextControl++];
    if (event.type != ScriptEvent::keyEvent) continue;
    if (event.key == keyShift) timeline.shift = event.down;
    if (!event.down) continue;
    if (event.key == keyEscape) {
      postQuitMessage(0);
      continue;
    }
    queueReplayAction(replayActionOfKey(event.key, timeline.shift));
    // A take-over hands the rest of the script to the game.
    if (timeline.pendingCount > 0 && timeline.pending[timeline.pendingCount - 1] ==
                                         ReplayAction::takeOver)
      return;
  }
}

void frameShown() {
  timeline.shownFrames++;
  takeControls();
}

// The player's own keys and pointer during a replay (the event front hands them over): keys are
// the timeline's, a press or a drag on the bar seeks, any of them shows the bar.
void liveControl(const DeviceEvent& event) {
  timeline.lastActivity = wallClockMilliseconds();
  uint64_t flip = 0;
  switch (event.kind) {
    case DeviceEvent::key:
      if (event.index == keyShift) timeline.shift = event.down;
      if (event.down && !event.repeat)
        queueReplayAction(replayActionOfKey(event.index, timeline.shift));
      return;
    case DeviceEvent::mouseButton:
    case DeviceEvent::fingerPressed:
    case DeviceEvent::fingerLifted:
      if (event.kind == DeviceEvent::mouseButton && event.index != keyLeftButton) return;
      timeline.dragging = event.kind != DeviceEvent::fingerLifted && event.down &&
                          timelineBarFlipAt(event.x, event.y, &flip);
      if (event.kind == DeviceEvent::fingerPressed)
        timeline.dragging = timelineBarFlipAt(event.x, event.y, &flip);
      if (timeline.dragging) seekReplayLater(flip);
      return;
    case DeviceEvent::mouseMotion:
    case DeviceEvent::fingerMoved:
      if (timeline.dragging && timelineBarFlipAt(event.x, event.y, &flip)) seekReplayLater(flip);
      return;
    default:
      return;
  }
}

// The recorded player's presses of the last half second, where the pointer was.
void collectInputMarks(TimelineBar* bar) {
  bar->inputMarkCount = 0;
  const std::vector<ScriptEvent>& events = playbackEvents();
  const uint64_t at = flipCount();
  const uint64_t from = at > inputMarkFlips ? at - inputMarkFlips : 0;
  const auto first = std::lower_bound(events.begin(), events.end(), from + 1,
                                      [](const ScriptEvent& e, uint64_t f) { return e.flip < f; });
  int32_t x = 0, y = 0;
  const size_t start = static_cast<size_t>(first - events.begin());
  for (size_t i = start; i > 0 && start - i < pointerLookBack; i--) {
    if (events[i - 1].type == ScriptEvent::mouseEvent) {
      x = events[i - 1].x;
      y = events[i - 1].y;
      break;
    }
  }
  int32_t open = -1;
  for (size_t i = start; i < events.size() && events[i].flip <= at; i++) {
    const ScriptEvent& event = events[i];
    if (event.type == ScriptEvent::mouseEvent) {
      x = event.x;
      y = event.y;
      if (open >= 0) {
        bar->inputMarks[open].toX = x;
        bar->inputMarks[open].toY = y;
      }
      continue;
    }
    if (event.type != ScriptEvent::buttonEvent) continue;
    if (!event.down) {
      if (event.key == keyLeftButton) open = -1;
      continue;
    }
    if (bar->inputMarkCount >= maxTimelineInputMarks) break;
    const bool charge = event.key == keyRightButton;
    bar->inputMarks[bar->inputMarkCount] =
        TimelineInputMark{x, y, x, y, charge, static_cast<int32_t>(at - event.flip)};
    if (!charge) open = bar->inputMarkCount;
    bar->inputMarkCount++;
  }
}

// What the window's bar shows now; a headless run never shows it.
void updateBar() {
  TimelineBar& bar = shownBar;
  const bool window = !headlessRun() && replayBarWanted() && timeline.active;
  const uint32_t now = wallClockMilliseconds();
  bar.shown = window && (timeline.dragging || now - timeline.lastActivity < barShownMilliseconds);
  bar.helpShown = !headlessRun() && timeline.active && timeline.help;
  bar.at = flipCount();
  bar.length = timeline.length;
  bar.speed = replaySpeeds[timeline.speedIndex].label;
  bar.paused = timeline.paused;
  bar.markCount = 0;
  for (const ReplayMark& mark : timeline.marks) {
    if (bar.markCount >= maxTimelineBarMarks) break;
    bar.marks[bar.markCount++] = TimelineBarMark{mark.flip, static_cast<uint8_t>(mark.kind)};
  }
  bar.inputMarkCount = 0;
  if (!headlessRun() && timeline.active && timeline.inputMarks) collectInputMarks(&bar);
  setTimelineBar(bar);
}

// A frame that stands still: shown once more, with its trace line.
void showStill() {
  presentAgain(primarySurface);
  if (flipCount() > 0) writeFrameTrace();
  frameShown();
}

}  // namespace

void installReplayTimeline() {
  ReplayHooks hooks;
  hooks.start = startTimeline;
  hooks.stop = stopTimeline;
  hooks.turn = timelineTurn;
  hooks.hidesFlip = timelineHidesFlip;
  hooks.boundary = timelineBoundary;
  hooks.trace = writeReplayTrace;
  setReplayHooks(hooks);
}

ReplayAction replayActionOfKey(int32_t key, bool shift) {
  switch (key) {
    case keySpace:
      return ReplayAction::pause;
    case keyLeft:
      return shift ? ReplayAction::backLong : ReplayAction::back;
    case keyRight:
      return shift ? ReplayAction::forwardLong : ReplayAction::forward;
    case keyPageUp:
      return ReplayAction::previousMark;
    case keyPageDown:
      return ReplayAction::nextMark;
    case keyHome:
      return ReplayAction::start;
    case keyEnd:
      return ReplayAction::end;
    case keyDown:
      return ReplayAction::slower;
    case keyUp:
      return ReplayAction::faster;
    case keyA + ('T' - 'A'):
      return ReplayAction::takeOver;
    case keyA + ('I' - 'A'):
      return ReplayAction::inputMarks;
    case keyF1:
      return ReplayAction::help;
    default:
      return ReplayAction::none;
  }
}

void queueReplayAction(ReplayAction action) {
  if (action == ReplayAction::none || timeline.pendingCount >= maxPendingActions) return;
  timeline.pending[timeline.pendingCount++] = action;
}

void seekReplayLater(uint64_t flip) {
  timeline.seekWanted = true;
  timeline.seekTarget = flip;
}

bool startTimeline(const ParsedScript& recording) {
  stopTimeline();
  if (options.replayPath.empty() || !options.verifyPath.empty()) return true;
  // A replay that drops a pack changes the stages under it: it plays straight through.
  for (const ScriptEvent& event : recording.events)
    if (event.type == ScriptEvent::dropEvent) return true;
  timeline.length = recordedFlips(recording);
  if (timeline.length == 0 && !recording.events.empty())
    timeline.length = recording.events.back().flip + 1;
  timeline.building = true;
  addKeyFrame(flipCount());
  const uint64_t start = flipCount();
  const bool reported = timeline.length >= progressEvery;
  runQuietTo(timeline.length);
  timeline.building = false;
  // The recording may end before its length says (its Escape or close).
  timeline.length = std::max(start, std::min(timeline.length, flipCount()));
  if (reported)
    std::fprintf(stderr, "aura-tactics: the replay's %zu key frames are ready (%llu flips)\n",
                 keyFrames.size(), static_cast<unsigned long long>(timeline.length));
  restoreProgram(keyFrames.front()->snapshot);
  timeline.active = true;
  if (headlessRun() && !options.inputPath.empty()) {
    std::string text, error;
    ParsedScript controls;
    int failure = 0;
    if (readFileCapped(options.inputPath.c_str(), maxScriptSize, &text, &failure) != fileOk ||
        !parseInputScript(text, &controls, &error)) {
      std::fprintf(stderr, "aura-tactics: %s: cannot read the replay's keys %s\n",
                   options.inputPath.c_str(), error.c_str());
      return false;
    }
    timeline.controls = controls.events;
  }
  setReplayControlListener(liveControl);
  timeline.lastActivity = wallClockMilliseconds();
  if (options.haveSeek) {
    if (!seekReplay(options.seek)) {
      std::fprintf(stderr, "aura-tactics: cannot seek to flip %llu: the replay has %llu\n",
                   static_cast<unsigned long long>(options.seek),
                   static_cast<unsigned long long>(timeline.length));
      return false;
    }
    if (flipCount() > 0) writeFrameTrace();
  }
  takeControls();
  return true;
}

void stopTimeline() {
  setReplayControlListener(nullptr);
  const bool wasActive = timeline.active;
  timeline = TimelineState{};
  keyFrames.clear();
  keyFrameBytes = 0;
  spacing = firstSpacing;
  if (wasActive) updateSound();
  resetTimelineBar();
}

bool timelineActive() {
  return timeline.active;
}

bool seekReplay(uint64_t flip) {
  if (keyFrames.empty()) return false;
  const uint64_t target = std::min(flip, timeline.length);
  const uint64_t at = flipCount();
  const KeyFrame* from = keyFrameAtOrBefore(target);
  // Forward within reach of no later key frame: on from here.
  if (from && !(target >= at && from->flip <= at)) restoreProgram(from->snapshot);
  const bool reached = runQuietTo(target);
  // The recording of a replay that moved is the replay's up to where it landed.
  rewriteRecording(flipCount(), false);
  timeline.flipsThisFrame = 0;
  timeline.stillFrames = 0;
  return reached && flip <= timeline.length;
}

bool timelineTurn() {
  if (!timeline.active) return false;
  updateBar();
  bool moved = false;
  for (size_t i = 0; i < timeline.pendingCount && timeline.active; i++)
    moved = act(timeline.pending[i]) || moved;
  timeline.pendingCount = 0;
  if (timeline.seekWanted && timeline.active) {
    timeline.seekWanted = false;
    seekReplay(timeline.seekTarget);
    moved = true;
  }
  if (!timeline.active) {
    updateBar();
    return moved;
  }
  if (moved) {
    // The frame the seek landed on, shown by the next flip (or still, while paused); before the
    // first flip there is none.
    if (flipCount() > 0) writeFrameTrace();
    frameShown();
    return true;
  }
  if (timeline.paused || timeline.stillFrames > 0) {
    if (timeline.stillFrames > 0) timeline.stillFrames--;
    showStill();
    return true;
  }
  return false;
}

bool timelineHidesFlip() {
  timeline.hiding = false;
  if (!timeline.active || timeline.quiet) return false;
  const ReplaySpeed& speed = replaySpeeds[timeline.speedIndex];
  timeline.hiding = speed.flipsPerFrame > 1 && timeline.flipsThisFrame + 1 < speed.flipsPerFrame;
  return timeline.hiding;
}

void timelineBoundary(uint64_t flips) {
  if (timeline.building) {
    const SceneRoutine scene = runningSceneRoutine();
    if (scene != timeline.lastScene) {
      if (scene == sceneRoutine(SceneId::stageStartFrame))
        timeline.marks.push_back(ReplayMark{flips, ReplayMark::stageStart});
      else if (scene == sceneRoutine(SceneId::stageClearFrame))
        timeline.marks.push_back(ReplayMark{flips, ReplayMark::stageCleared});
      else if (scene == sceneRoutine(SceneId::stageFailedFrame))
        timeline.marks.push_back(ReplayMark{flips, ReplayMark::stageFailed});
      timeline.lastScene = scene;
    }
    if (flips % spacing == 0) addKeyFrame(flips);
    if (flips % progressEvery == 0)
      std::fprintf(stderr, "aura-tactics: making the replay's key frames: flip %llu of %llu\n",
                   static_cast<unsigned long long>(flips),
                   static_cast<unsigned long long>(timeline.length));
    return;
  }
  if (!timeline.active || timeline.quiet) return;
  if (timeline.hiding) {
    timeline.flipsThisFrame++;
    return;
  }
  timeline.flipsThisFrame = 0;
  const ReplaySpeed& speed = replaySpeeds[timeline.speedIndex];
  timeline.stillFrames = speed.flipsPerFrame == 0 ? speed.framesPerFlip - 1 : 0;
  frameShown();
}

void writeReplayTrace(TraceText* line) {
  if (!timeline.active) return;
  appendTrace(line, ",\"replay\":{\"at\":%llu,\"speed\":%s,\"paused\":%s}",
               static_cast<unsigned long long>(flipCount()),
               replaySpeeds[timeline.speedIndex].label, timeline.paused ? "true" : "false");
}

TimelineView timelineView() {
  TimelineView view;
  view.active = timeline.active;
  view.at = flipCount();
  view.length = timeline.length;
  view.speedIndex = timeline.speedIndex;
  view.paused = timeline.paused;
  view.marks = &timeline.marks;
  return view;
}

KeyFrameStats keyFrameStats() {
  return KeyFrameStats{keyFrames.size(), keyFrameBytes, spacing};
}
