// The solver's search: a beam of partial plans, each a chain of moves a player could make, grown
// by random tries from the best ones and ranked by how near they bring the goal's end.
#include "solver/solver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "combat/movement.h"
#include "combat/walking.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "play/play.h"
#include "play/play_snapshot.h"
#include "scene/scene.h"
#include "world/world.h"

namespace {

constexpr int32_t eventsPerStep = 40;
constexpr int32_t scrollMargin = 40;   // how far inside the view a point to click must lie
constexpr int32_t viewCentreX = 270;
constexpr int32_t viewCentreY = 240;
constexpr int32_t longestScroll = 600;  // frames one scroll may take
constexpr double cleared = 1e12;
constexpr double failed = -1e12;
constexpr double usualFrameWeight = 0.05;

// One input event of a plan, as small as it can be kept.
struct PlanEvent {
  uint32_t flip;
  uint8_t type;  // ScriptEvent::keyEvent, buttonEvent or mouseEvent
  uint8_t key;
  uint8_t down;
  int16_t x, y;
};

// One move of a plan: its events, and the move before it (-1: the first).
struct PlanStep {
  int32_t parent;
  int32_t count;
  PlanMove move;
  PlanEvent events[eventsPerStep];
};

struct Node {
  PlaySnapshot state;
  uint64_t clockMicros;  // the search's clock at that state
  int32_t step;
  double score;
  uint64_t frames;
};

// The search's running state (one search per process).
struct Search {
  PlanStep* steps = nullptr;
  int32_t stepsUsed = 0;
  PlanStep* recording = nullptr;  // the step the current move writes to
  bool overflow = false;
  int32_t messages = 0;  // key-down messages the loop takes before the next frame
  uint64_t startFlip = 0;
  uint64_t simulated = 0;
  // The clock the search's frames read, in microseconds: the headless loop's virtual clock as it
  // would run, kept by the search itself so that a backend with a real clock searches the same.
  uint64_t clockMicros = 0;
  uint32_t random = 1;
  // What a play frame is worth against a pixel of the carriers' way: a little normally; where the
  // clock is tight, or the fastest clear is sought, a share of what the carriers walk in a frame.
  double frameWeight = usualFrameWeight;
  uint64_t bound = 0;  // cut plans that cannot clear in fewer frames than this (0: no bound)
};

Search search;

// The pools of a search: plan steps, the beam, its tries and their order.
struct SearchPools {
  std::unique_ptr<PlanStep[]> steps;
  std::unique_ptr<Node[]> beam;
  std::unique_ptr<Node[]> children;
  std::unique_ptr<int32_t[]> order;
  int32_t stepRoom = 0, width = 0, tries = 0;

  bool fits(int32_t wantWidth, int32_t wantTries, int32_t wantRoom) const {
    return steps && wantWidth <= width && wantTries <= tries && wantRoom <= stepRoom;
  }
  void make(int32_t wantWidth, int32_t wantTries, int32_t wantRoom) {
    steps.reset(new PlanStep[wantRoom]);
    beam.reset(new Node[wantWidth]);
    children.reset(new Node[wantTries]);
    order.reset(new int32_t[wantTries]);
    stepRoom = wantRoom;
    width = wantWidth;
    tries = wantTries;
  }
};

SearchPools reservedPools;

// Steps over open tiles from each tile to the goal's tile (8 ways, no corner cut), or unknown: the
// way round walls that the search's distances and its moves along the way follow.
constexpr int32_t unknownDistance = 1 << 30;
int32_t goalDistance[mapRows * mapColumns];
int32_t distanceQueue[mapRows * mapColumns];

bool openTile(int32_t row, int32_t column) {
  return !tileSolid(tileAt(row, column));
}

void measureGoalDistances(const Actor* goal) {
  for (int32_t& distance : goalDistance) distance = unknownDistance;
  if (!goal || !(goal->x >= 0 && goal->y >= 0)) return;
  const int32_t row = static_cast<int32_t>(goal->y) / tileSize;
  const int32_t column = static_cast<int32_t>(goal->x) / tileSize;
  if (row < 0 || row >= mapRows || column < 0 || column >= mapColumns) return;
  int32_t head = 0, tail = 0;
  goalDistance[row * mapColumns + column] = 0;
  distanceQueue[tail++] = row * mapColumns + column;
  while (head < tail) {
    const int32_t cell = distanceQueue[head++];
    const int32_t r = cell / mapColumns, c = cell % mapColumns;
    for (int32_t dr = -1; dr <= 1; dr++) {
      for (int32_t dc = -1; dc <= 1; dc++) {
        if ((dr == 0 && dc == 0) || !openTile(r + dr, c + dc)) continue;
        if (dr != 0 && dc != 0 && (!openTile(r + dr, c) || !openTile(r, c + dc))) continue;
        const int32_t next = (r + dr) * mapColumns + (c + dc);
        if (goalDistance[next] != unknownDistance) continue;
        goalDistance[next] = goalDistance[cell] + 1;
        distanceQueue[tail++] = next;
      }
    }
  }
}

// Steps over open tiles from each tile to the nearest tile from which some carrier's grown aura
// could reach the goal (through walls too, as auras do): what a carrier must at least walk.
int32_t bandSteps[mapRows * mapColumns];

void measureBandSteps(const Actor* goal) {
  for (int32_t& steps : bandSteps) steps = unknownDistance;
  if (!goal) return;
  constexpr double widestReach = 85 + 10 + tileSize;  // the guard's grown aura, the goal's reach, a tile
  int32_t head = 0, tail = 0;
  for (int32_t row = 0; row < mapRows; row++) {
    for (int32_t column = 0; column < mapColumns; column++) {
      const double x = column * tileSize + tileSize / 2, y = row * tileSize + tileSize / 2;
      if (!openTile(row, column) ||
          std::max(std::abs(x - goal->x), std::abs(y - goal->y)) > widestReach)
        continue;
      bandSteps[row * mapColumns + column] = 0;
      distanceQueue[tail++] = row * mapColumns + column;
    }
  }
  while (head < tail) {
    const int32_t cell = distanceQueue[head++];
    const int32_t r = cell / mapColumns, c = cell % mapColumns;
    for (int32_t dr = -1; dr <= 1; dr++) {
      for (int32_t dc = -1; dc <= 1; dc++) {
        if ((dr == 0 && dc == 0) || !openTile(r + dr, c + dc)) continue;
        if (dr != 0 && dc != 0 && (!openTile(r + dr, c) || !openTile(r, c + dc))) continue;
        const int32_t next = (r + dr) * mapColumns + (c + dc);
        if (bandSteps[next] != unknownDistance) continue;
        bandSteps[next] = bandSteps[cell] + 1;
        distanceQueue[tail++] = next;
      }
    }
  }
}

int32_t distanceAt(double x, double y) {
  if (!(x >= 0 && y >= 0 && x < mapColumns * tileSize && y < mapRows * tileSize))
    return unknownDistance;
  return goalDistance[static_cast<int32_t>(y) / tileSize * mapColumns +
                      static_cast<int32_t>(x) / tileSize];
}

// The next tile down the way to the goal from (row, column), or false at the goal or off the way.
bool nextOnTheWay(int32_t* row, int32_t* column) {
  int32_t bestR = *row, bestC = *column, best = goalDistance[*row * mapColumns + *column];
  for (int32_t dr = -1; dr <= 1; dr++) {
    for (int32_t dc = -1; dc <= 1; dc++) {
      const int32_t nr = *row + dr, nc = *column + dc;
      if (nr < 0 || nr >= mapRows || nc < 0 || nc >= mapColumns) continue;
      if (goalDistance[nr * mapColumns + nc] < best) {
        best = goalDistance[nr * mapColumns + nc];
        bestR = nr;
        bestC = nc;
      }
    }
  }
  if (bestR == *row && bestC == *column) return false;
  *row = bestR;
  *column = bestC;
  return true;
}

// A point some tiles further along the way to the goal from (x, y), near a tile's centre.
bool alongTheWay(double x, double y, int32_t steps, double* toX, double* toY) {
  if (distanceAt(x, y) == unknownDistance) return false;
  int32_t r = static_cast<int32_t>(y) / tileSize, c = static_cast<int32_t>(x) / tileSize;
  for (int32_t s = 0; s < steps; s++) {
    if (!nextOnTheWay(&r, &c)) break;
  }
  *toX = c * tileSize + tileSize / 2;
  *toY = r * tileSize + tileSize / 2;
  return true;
}

// Whether the unit, sent to (x, y) with nothing else in its way, walks there in a straight line
// (the game's own steps, headings and wall tests) rather than stopping at a wall.
bool walksStraightTo(const Actor& unit, double x, double y) {
  Actor copy = unit;
  copy.order = orderMoving;
  copy.targetX = static_cast<int32_t>(x);
  copy.targetY = static_cast<int32_t>(y);
  copy.targetBox = Rect{-5, -5, 5, 5};
  copy.heading = headingToward(copy.x, copy.y, copy.targetX, copy.targetY);
  const double speed = unitSpeed(copy.kind);
  if (speed <= 0) return false;
  const double distance = std::max(std::abs(x - copy.x), std::abs(y - copy.y)) * 1.5;
  const int32_t longest = static_cast<int32_t>(distance / speed) + 4;
  for (int32_t step = 0; step < longest; step++) {
    walkToTarget(&copy, speed);
    if (copy.order == orderNone) {
      return boxesMeet(integerPart(copy.targetX), integerPart(copy.targetY), copy.targetBox,
                       integerPart(copy.x), integerPart(copy.y), copy.box) == 1;
    }
  }
  return false;
}

// The farthest tile down the way that the unit reaches in one straight walk: what a player aims
// at in a corridor, its far end or the next corner. Tiles along the way are tried at doubling
// steps, then halved between the last reached and the first not reached.
constexpr int32_t longestWay = 512;  // tiles of the way looked at for one move
bool farthestStraightOnTheWay(const Actor& unit, double* toX, double* toY) {
  if (distanceAt(unit.x, unit.y) == unknownDistance) return false;
  static int32_t wayCells[longestWay];
  int32_t r = static_cast<int32_t>(unit.y) / tileSize, c = static_cast<int32_t>(unit.x) / tileSize;
  int32_t length = 0;
  while (length < longestWay && nextOnTheWay(&r, &c)) wayCells[length++] = r * mapColumns + c;
  if (length == 0) return false;
  const auto reaches = [&](int32_t index) {
    const int32_t cell = wayCells[index];
    const double x = cell % mapColumns * tileSize + tileSize / 2;
    const double y = cell / mapColumns * tileSize + tileSize / 2;
    return walksStraightTo(unit, x, y);
  };
  int32_t reached = -1, missed = length;
  for (int32_t index = 0; index < length; index = index * 2 + 1) {
    if (!reaches(index)) {
      missed = index;
      break;
    }
    reached = index;
  }
  if (missed == length && reached < length - 1) {
    if (reaches(length - 1)) reached = length - 1;
    else missed = length - 1;
  }
  while (missed - reached > 1) {
    const int32_t middle = (reached + missed) / 2;
    if (reaches(middle)) reached = middle;
    else missed = middle;
  }
  if (reached < 0) return false;
  const int32_t cell = wayCells[reached];
  *toX = cell % mapColumns * tileSize + tileSize / 2;
  *toY = cell / mapColumns * tileSize + tileSize / 2;
  return true;
}

uint32_t draw(uint32_t below) {
  // xorshift: the search's own choices, apart from the game's generator.
  search.random ^= search.random << 13;
  search.random ^= search.random >> 17;
  search.random ^= search.random << 5;
  return below ? search.random % below : 0;
}

double drawReal(double low, double high) {
  return low + (high - low) * (draw(1u << 20) / double(1u << 20));
}

bool playing() {
  return currentScene == playFrame;
}

void record(uint8_t type, uint8_t key, bool down, int32_t x, int32_t y) {
  PlanStep* step = search.recording;
  if (step->count >= eventsPerStep) {
    search.overflow = true;
    return;
  }
  step->events[step->count++] = PlanEvent{static_cast<uint32_t>(flipCount()),
                                          type,
                                          key,
                                          static_cast<uint8_t>(down),
                                          static_cast<int16_t>(x),
                                          static_cast<int16_t>(y)};
}

// What playback does with a key or button event, and the message a key-down posts.
void press(int32_t key, bool down) {
  const bool button = key == keyLeftButton || key == keyRightButton;
  record(button ? ScriptEvent::buttonEvent : ScriptEvent::keyEvent, static_cast<uint8_t>(key), down,
         0, 0);
  inputKeyEvent(key, down);
  if (!button && down) search.messages++;
}

void moveMouse(int32_t x, int32_t y) {
  x = std::clamp(x, 0, playField.right - 1);
  y = std::clamp(y, 0, playField.bottom - 1);
  record(ScriptEvent::mouseEvent, 0, false, x, y);
  inputMouseMotion(x, y);
}

// One play frame as the headless game runs it: a turn of the loop for each waiting message and
// one more, the frame, then the flip to the next refresh (counted, not shown).
void stepFrame() {
  const uint64_t now =
      search.clockMicros + loopTurnMicros * static_cast<uint64_t>(1 + search.messages);
  search.messages = 0;
  replayClock(true, static_cast<uint32_t>(now / 1000));
  playFrame();
  search.clockMicros = nextRefreshMicros(now);
  setVirtualClockMicros(search.clockMicros);
  search.simulated++;
}

void waitFrames(int32_t frames) {
  for (int32_t i = 0; i < frames && playing(); i++) stepFrame();
}

void saveState(Node* node) {
  savePlay(&node->state);
  node->clockMicros = search.clockMicros;
}

void restoreState(const Node& node) {
  restorePlay(node.state);
  search.clockMicros = node.clockMicros;
  search.messages = 0;
}

bool onScreen(double x, double y) {
  const double sx = x - scrollX, sy = y - scrollY;
  return sx >= scrollMargin && sx < playField.right - scrollMargin && sy >= scrollMargin &&
         sy < playField.bottom - scrollMargin;
}

// Holds the arrow keys until the view shows the point (or can scroll no further).
void scrollToShow(double x, double y) {
  if (onScreen(x, y)) return;
  const int32_t wantX =
      std::clamp(static_cast<int32_t>(x) - viewCentreX, 0, std::max(scrollMaxX, 0));
  const int32_t wantY =
      std::clamp(static_cast<int32_t>(y) - viewCentreY, 0, std::max(scrollMaxY, 0));
  const int32_t horizontal = wantX > scrollX + 6 ? keyRight : wantX < scrollX - 6 ? keyLeft : 0;
  const int32_t vertical = wantY > scrollY + 6 ? keyDown : wantY < scrollY - 6 ? keyUp : 0;
  if (horizontal) press(horizontal, true);
  if (vertical) press(vertical, true);
  bool movingX = horizontal != 0, movingY = vertical != 0;
  for (int32_t frame = 0; frame < longestScroll && (movingX || movingY) && playing(); frame++) {
    const int32_t beforeX = scrollX, beforeY = scrollY;
    stepFrame();
    if (movingX && (std::abs(wantX - scrollX) <= 6 || scrollX == beforeX)) {
      press(horizontal, false);
      movingX = false;
    }
    if (movingY && (std::abs(wantY - scrollY) <= 6 || scrollY == beforeY)) {
      press(vertical, false);
      movingY = false;
    }
  }
  if (movingX) press(horizontal, false);
  if (movingY) press(vertical, false);
}

void pointAt(double x, double y) {
  moveMouse(static_cast<int32_t>(x) - scrollX, static_cast<int32_t>(y) - scrollY);
}

// Select the unit with the left button and let go over the target: the unit walks there.
void sendUnit(int32_t index, double x, double y) {
  scrollToShow(units[index].x, units[index].y);
  if (!playing()) return;
  pointAt(units[index].x, units[index].y);
  press(keyLeftButton, true);
  stepFrame();
  if (!playing()) return;
  scrollToShow(x, y);
  if (!playing()) return;
  pointAt(x, y);
  press(keyLeftButton, false);
  stepFrame();
}

void chooseSpell(int32_t spell) {
  for (int32_t turn = 0; turn < spellCount && currentSpell != spell && playing(); turn++) {
    press(keyZ, true);
    stepFrame();
    press(keyZ, false);
    stepFrame();
  }
}

void castOn(int32_t index, int32_t spell) {
  chooseSpell(spell);
  if (!playing()) return;
  scrollToShow(units[index].x, units[index].y);
  if (!playing()) return;
  pointAt(units[index].x, units[index].y);
  press(keyRightButton, true);
  stepFrame();
  press(keyRightButton, false);
  stepFrame();
}

const Actor* goalObject() {
  for (int32_t i = 0; i < maxObjects && objects[i].state != objectEmpty; i++) {
    if (objects[i].kind == kindGoal && objects[i].state != objectDestroyed) return &objects[i];
  }
  return nullptr;
}

bool isCarrier(const Actor& unit) {
  return unit.kind >= kindStriker && unit.kind <= kindScout;
}

bool canMove(const Actor& unit) {
  return unit.state >= unitNormal && unit.state != unitTaken;
}

// How far a carrier stands from a place where its grown aura reaches the goal's centre without
// its body touching the goal (box distances, as the game measures them).
constexpr int32_t grownReach[3] = {65, 85, 45};  // striker, guard, scout

double bandDistance(const Actor& unit, const Actor& goal) {
  double chebyshev = std::max(std::abs(unit.x - goal.x), std::abs(unit.y - goal.y));
  // Far off, the way round the walls counts rather than the straight line.
  const int32_t steps = distanceAt(unit.x, unit.y);
  if (steps != unknownDistance && steps > 4) {
    chebyshev = std::max(chebyshev, steps * double(tileSize));
  }
  const double nearest = goal.box.right + unit.box.right + 2;
  const double farthest = grownReach[unit.kind - kindStriker] + 10;
  if (chebyshev < nearest) return nearest - chebyshev;
  if (chebyshev > farthest) return chebyshev - farthest;
  return 0;
}

// The pixels the two fastest carriers walk in a frame together: what a frame of play costs, in
// the score's pixels of way, when time counts.
double carrierPace() {
  double fastest[2] = {0, 0};
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    if (!isCarrier(units[i]) || !canMove(units[i])) continue;
    const double speed = unitSpeed(units[i].kind);
    if (speed > fastest[0]) {
      fastest[1] = fastest[0];
      fastest[0] = speed;
    } else if (speed > fastest[1]) {
      fastest[1] = speed;
    }
  }
  return std::max(fastest[0] + fastest[1], 0.05);
}

// How far along the way a move aims: mostly a few tiles (round the next corner), sometimes far
// down a long open way.
int32_t wayStepsToTry() {
  return draw(10) < 7 ? 2 + static_cast<int32_t>(draw(8)) : 10 + static_cast<int32_t>(draw(31));
}

// A point a move may aim at: round the goal, round another object, or near the unit itself.
void choosePoint(const Actor& unit, double* x, double* y) {
  const Actor* goal = goalObject();
  const uint32_t kind = draw(100);
  const double angle = drawReal(0, 6.283185307179586);
  double cx = unit.x, cy = unit.y, radius = drawReal(20, 160);
  if (goal && kind < 25 && distanceAt(unit.x, unit.y) > 3) {
    double x0 = 0, y0 = 0;
    if (farthestStraightOnTheWay(unit, &x0, &y0)) {
      *x = x0 + drawReal(-6, 6);
      *y = y0 + drawReal(-6, 6);
      return;
    }
  }
  if (goal && kind < 40 && distanceAt(unit.x, unit.y) > 3) {
    double x0 = 0, y0 = 0;
    if (alongTheWay(unit.x, unit.y, wayStepsToTry(), &x0, &y0)) {
      *x = x0 + drawReal(-8, 8);
      *y = y0 + drawReal(-8, 8);
      return;
    }
  }
  if (goal && kind < 70) {
    cx = goal->x;
    cy = goal->y;
    radius = isCarrier(unit) ? drawReal(45, 95) : drawReal(90, 200);
  } else if (kind < 88) {
    const int32_t index =
        static_cast<int32_t>(draw(static_cast<uint32_t>(std::max(objectCount, 1))));
    if (objects[index].state == objectActive) {
      cx = objects[index].x;
      cy = objects[index].y;
      radius = drawReal(30, 90);
    }
  }
  // The angle's sine and cosine from the committed tables: the same choices on every machine.
  const int32_t degree = static_cast<int32_t>(angle * 180 / 3.141592) % 360;
  *x = std::clamp(cx + radius * cosTable[degree], 5.0, mapColumns * tileSize - 5.0);
  *y = std::clamp(cy - radius * sinTable[degree], 5.0, mapRows * tileSize - 5.0);
}

int32_t pickUnit(bool carriersOnly, bool chargeable) {
  int32_t found[maxUnits];
  int32_t count = 0;
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    const Actor& unit = units[i];
    if (!canMove(unit)) continue;
    if (chargeable && unit.state != unitNormal) continue;
    if ((carriersOnly || chargeable) && !isCarrier(unit)) continue;
    found[count++] = i;
  }
  return count ? found[draw(static_cast<uint32_t>(count))] : -1;
}

// One random move, then a short wait.
void tryMove() {
  const uint32_t choice = draw(100);
  if (choice < 50) {
    const int32_t index = pickUnit(draw(10) < 8, false);
    if (index >= 0) {
      double x = 0, y = 0;
      choosePoint(units[index], &x, &y);
      search.recording->move = PlanMove{PlanMove::send, index, static_cast<int32_t>(x),
                                        static_cast<int32_t>(y), -1};
      sendUnit(index, x, y);
    }
  } else if (choice < 78) {
    int32_t spells[spellCount];
    int32_t count = 0;
    for (int32_t s = 0; s < spellCount; s++) {
      if (spellStocks[s].remaining > 0) spells[count++] = s;
    }
    const int32_t index = pickUnit(true, true);
    if (count > 0 && index >= 0) {
      const int32_t spell = spells[draw(static_cast<uint32_t>(count))];
      search.recording->move = PlanMove{PlanMove::charge, index, 0, 0, spell};
      castOn(index, spell);
    }
  } else {
    search.recording->move = PlanMove{PlanMove::wait, -1, 0, 0, -1};
    waitFrames(20 + static_cast<int32_t>(draw(100)));
  }
  waitFrames(static_cast<int32_t>(draw(30)));
}

// The first moves of the plan that ends at step (moves that did nothing left out); walks the
// chain without a list of its own, so it allocates nothing.
void collectMoves(int32_t step, bool clears, PlanMoves* moves) {
  int32_t depth = 0;
  for (int32_t s = step; s >= 0; s = search.steps[s].parent) depth++;
  moves->count = 0;
  moves->clears = clears;
  for (int32_t at = depth - 1; at >= 0 && moves->count < PlanMoves::room; at--) {
    int32_t s = step;
    for (int32_t up = 0; up < at; up++) s = search.steps[s].parent;
    if (search.steps[s].move.kind != PlanMove::none)
      moves->moves[moves->count++] = search.steps[s].move;
  }
}

void collectEvents(int32_t step, std::vector<ScriptEvent>* events) {
  if (!events) return;
  std::vector<int32_t> chain;
  for (int32_t s = step; s >= 0; s = search.steps[s].parent) chain.push_back(s);
  events->clear();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const PlanStep& planStep = search.steps[*it];
    for (int32_t e = 0; e < planStep.count; e++) {
      const PlanEvent& from = planStep.events[e];
      ScriptEvent event{};
      event.flip = from.flip;
      event.type = static_cast<ScriptEvent::Type>(from.type);
      event.key = from.key;
      event.down = from.down != 0;
      event.x = from.x;
      event.y = from.y;
      events->push_back(event);
    }
  }
}

}  // namespace

double scoreWorld(uint64_t framesPlayed) {
  if (stageResult == stageCleared) return cleared;
  if (!playing() || stageResult == stageFailed) return failed;
  double score = -search.frameWeight * static_cast<double>(framesPlayed);
  const Actor* goal = goalObject();
  if (goal) {
    score -= 40.0 * std::max(goal->hp, 0);
    if (goal->state == objectBreaking) score += 20000;
    double bands[2] = {1e9, 1e9};
    double growths[2] = {1e9, 1e9};  // frames until an aura there reaches the goal
    int32_t chargedNear = 0;
    for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
      const Actor& unit = units[i];
      if (!isCarrier(unit) || !canMove(unit) || unit.state == unitCaught) continue;
      const double band = bandDistance(unit, *goal);
      if (band < bands[0]) {
        bands[1] = bands[0];
        bands[0] = band;
      } else if (band < bands[1]) {
        bands[1] = band;
      }
      if (unit.state >= unitSpell0 && band < 8) chargedNear++;
      if (band < 8) {
        // An aura grows two pixels every three frames; one not cast yet grows from five.
        const double apart = std::max(std::abs(unit.x - goal->x), std::abs(unit.y - goal->y));
        const double grown = unit.state >= unitSpell0 ? unit.reach.right : 5;
        const double growth = std::max(apart - goal->reach.right - grown, 0.0) * 1.5;
        if (growth < growths[0]) {
          growths[1] = growths[0];
          growths[0] = growth;
        } else if (growth < growths[1]) {
          growths[1] = growth;
        }
      }
    }
    // Waiting for an aura to grow is time well spent: what is left of the growth counts as frames.
    for (double growth : growths) {
      if (growth < 1e9) score -= search.frameWeight * growth;
    }
    // The whole way counts, however long: a carrier one corridor nearer always scores higher.
    for (double band : bands) {
      if (band < 1e9) score -= band;
    }
    score += 300.0 * std::min(chargedNear, 2);
  }
  for (int32_t i = 0; i < maxObjects && objects[i].state != objectEmpty; i++) {
    const Actor& object = objects[i];
    if (object.kind == kindGoal) continue;
    if (object.state == objectActive) score -= 0.5 * std::clamp(object.hp, 0, 600);
  }
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    const int8_t state = units[i].state;
    if (state == unitDead || state == unitLost || state == unitTaken) score -= 400;
    if (state == unitCaught) score -= 150;
  }
  for (const SpellStock& stock : spellStocks) score += 5.0 * stock.remaining;
  return score;
}

namespace {

// The fewest frames to the goal's aura band of the nearest carrier and of the one after it.
void framesToGoal(uint64_t* first, uint64_t* second) {
  *first = *second = 0;
  const Actor* goal = goalObject();
  if (!goal) return;
  uint64_t fewest[2] = {UINT64_MAX, UINT64_MAX};
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    const Actor& unit = units[i];
    if (!isCarrier(unit) || !canMove(unit) || unit.state == unitCaught) continue;
    if (!(unit.x >= 0 && unit.y >= 0 && unit.x < mapColumns * tileSize &&
          unit.y < mapRows * tileSize))
      return;
    const int32_t steps = bandSteps[static_cast<int32_t>(unit.y) / tileSize * mapColumns +
                                    static_cast<int32_t>(unit.x) / tileSize];
    if (steps == unknownDistance) return;  // off every way: no bound from walking
    // Each step of the way crosses at least a tile; the carrier may already stand a tile in.
    const double walk = std::max((steps - 1) * double(tileSize), 0.0);
    const double speed = unitSpeed(unit.kind);
    if (speed <= 0) continue;
    const uint64_t frames = static_cast<uint64_t>(walk / speed);
    if (frames < fewest[0]) {
      fewest[1] = fewest[0];
      fewest[0] = frames;
    } else if (frames < fewest[1]) {
      fewest[1] = frames;
    }
  }
  *first = fewest[0] == UINT64_MAX ? 0 : fewest[0];
  *second = fewest[1] == UINT64_MAX ? *first : fewest[1];
}

}  // namespace

uint64_t framesToGoalAtLeast() {
  uint64_t first = 0, second = 0;
  framesToGoal(&first, &second);
  return first;
}

uint64_t framesLeftAtMost() {
  if (timeLimit <= 0) return UINT64_MAX;  // the clock never reaches a limit of 0
  if (playSeconds >= timeLimit) return 0;
  return static_cast<uint64_t>(timeLimit - playSeconds) * 61 + 61;
}

void reserveSearch(int32_t beamWidth, int32_t branching, int32_t stepRoom) {
  const int32_t width = std::max(beamWidth, 1);
  const int32_t tries = width * std::max(branching, 1);
  stepRoom = std::max(stepRoom, tries + 1);
  if (!reservedPools.fits(width, tries, stepRoom)) reservedPools.make(width, tries, stepRoom);
}

bool searchStage(const SearchStart& start, const SearchSettings& settings, SearchProgress* progress,
                 std::vector<ScriptEvent>* events) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(settings.seconds * 1000));
  const int32_t width = std::max(settings.beamWidth, 1);
  const int32_t branching = std::max(settings.branching, 1);
  const int32_t stepRoom = std::max(settings.stepRoom, width * branching + 1);
  SearchPools ownPools;
  if (!reservedPools.fits(width, width * branching, stepRoom))
    ownPools.make(width, width * branching, stepRoom);
  SearchPools& pools = ownPools.steps ? ownPools : reservedPools;
  search = Search{};
  search.steps = pools.steps.get();
  search.random = settings.seed * 2654435761u + 1u;
  search.startFlip = start.flip;
  search.clockMicros = start.clockMicros;
  setVirtualClockMicros(start.clockMicros);
  // Frames are simulated, never shown: no backend presents them and no frame hook runs.
  showFrames(false);
  Surface* const screen = backBuffer;
  backBuffer = nullptr;

  Node* const beam = pools.beam.get();
  Node* const children = pools.children.get();
  int32_t* const order = pools.order.get();
  measureGoalDistances(goalObject());
  measureBandSteps(goalObject());
  static Node root;
  root = Node{};
  saveState(&root);
  root.step = -1;
  // Where the clock leaves little over the shortest walk to the goal, time is what counts.
  const uint64_t leftAtRoot = framesLeftAtMost();
  uint64_t firstAtRoot = 0, secondAtRoot = 0;
  framesToGoal(&firstAtRoot, &secondAtRoot);
  const bool tightClock = leftAtRoot != UINT64_MAX && secondAtRoot * 2 > leftAtRoot;
  // A quarter of the carriers' pace: a frame saved is worth a few pixels of way, not a whole
  // walk's (a greedier weight shuns the long scrolls that a far move needs). Each start from the
  // root takes the next weight of a ladder, the usual small one among them: where one weighing
  // misleads the beam, another does not.
  static constexpr double weightLadder[6] = {1, 0, 0.6, 1.4, 0, 0.8};
  int32_t ladderTurn = std::max(settings.weightTurn, 0);
  const double timedWeight = carrierPace() / 4;
  bool timeCounts = tightClock;
  root.score = scoreWorld(0);
  int32_t beamSize = 0;
  bool found = false;
  // A beam whose best plan has not improved for a while starts again from the root.
  double bestSinceRestart = failed;
  int32_t depthsWithoutGain = 0;
  constexpr int32_t patience = 12;
  double bestScoreSeen = failed;
  const auto outOfWork = [&] {
    if (settings.frameBudget > 0) return search.simulated >= settings.frameBudget;
    return Clock::now() >= deadline;
  };
  while ((settings.best || !found) && !outOfWork()) {
    if (beamSize == 0 || search.stepsUsed + width * branching > stepRoom ||
        depthsWithoutGain > patience) {
      bestSinceRestart = failed;
      depthsWithoutGain = 0;
      const double rung = weightLadder[ladderTurn++ % 6];
      // Once a clear is found only faster ones count: the usual rung then weighs time too.
      search.frameWeight = !timeCounts ? usualFrameWeight
                           : rung > 0  ? timedWeight * rung
                           : found     ? timedWeight
                                       : usualFrameWeight;
      // Start again from the stage's first flip with fresh choices.
      search.stepsUsed = 0;
      beam[0] = root;
      beamSize = 1;
    }
    if (settings.boundElsewhere) {
      const uint64_t elsewhere = settings.boundElsewhere->load();
      if (elsewhere > 0 && (search.bound == 0 || elsewhere < search.bound)) search.bound = elsewhere;
    }
    int32_t childCount = 0;
    const int32_t tries = beamSize == 1 ? width * branching : branching;
    for (int32_t b = 0; b < beamSize && (settings.best || !found); b++) {
      for (int32_t t = 0; t < tries && (settings.best || !found); t++) {
        restoreState(beam[b]);
        const int32_t stepIndex = search.stepsUsed++;
        PlanStep& step = search.steps[stepIndex];
        step.parent = beam[b].step;
        step.count = 0;
        step.move = PlanMove{};
        search.recording = &step;
        search.overflow = false;
        tryMove();
        const uint64_t frames = flipCount() - start.flip;
        double score = search.overflow ? failed : scoreWorld(frames);
        if (score >= cleared) {
          if (search.bound > 0 && frames >= search.bound) continue;
          collectEvents(stepIndex, events);
          if (settings.moves) collectMoves(stepIndex, true, settings.moves);
          found = true;
          search.bound = frames;
          if (progress) progress->clearFrames.store(frames);
          if (settings.onClear) settings.onClear(*events, frames, settings.context);
          // From now on the fastest clear is sought: time counts at every start.
          timeCounts = true;
          continue;
        }
        if (score > failed) {
          // Cut what cannot clear before the clock runs out, or faster than the best clear.
          const uint64_t need = framesToGoalAtLeast();
          if (need > framesLeftAtMost()) score = failed;
          if (search.bound > 0 && frames + need >= search.bound) score = failed;
        }
        if (score <= failed || childCount >= width * branching) continue;
        if (!found && settings.moves && score > bestScoreSeen) {
          bestScoreSeen = score;
          collectMoves(stepIndex, false, settings.moves);
        }
        Node& child = children[childCount++];
        saveState(&child);
        child.step = stepIndex;
        child.score = score + drawReal(0, 1);  // ties broken at random
        child.frames = frames;
      }
    }
    // The best tries form the next beam.
    for (int32_t i = 0; i < childCount; i++) order[i] = i;
    std::sort(order, order + childCount,
              [&](int32_t a, int32_t b) { return children[a].score > children[b].score; });
    beamSize = std::min(childCount, width);
    for (int32_t i = 0; i < beamSize; i++) beam[i] = children[order[i]];
    if (beamSize > 0 && beam[0].score > bestSinceRestart + 1) {
      bestSinceRestart = beam[0].score;
      depthsWithoutGain = 0;
    } else {
      depthsWithoutGain++;
    }
    if (progress) {
      progress->states.store(search.simulated);
      if (beamSize > 0) {
        progress->bestScore.store(static_cast<int64_t>(beam[0].score));
        progress->bestFrame.store(static_cast<uint32_t>(beam[0].frames));
      }
    }
  }
  backBuffer = screen;
  showFrames(true);
  replayClock(false, 0);
  if (progress) {
    progress->states.store(search.simulated);
    progress->finished.store(found ? 1 : 2);
  }
  return found;
}
