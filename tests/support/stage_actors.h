// Units and objects as a stage load gives them: the kind's hit points, boxes and tolerances.
#pragma once

#include "stage/kinds.h"
#include "world/world.h"

inline Actor makeUnit(int8_t kind, double x, double y, int8_t state = unitNormal) {
  Actor unit{};
  unit.x = x;
  unit.y = y;
  unit.kind = kind;
  unit.state = state;
  setUpUnit(&unit);
  return unit;
}

inline Actor makeObject(int8_t kind, double x, double y) {
  Actor object{};
  object.x = x;
  object.y = y;
  object.kind = kind;
  object.state = objectActive;
  setUpObject(&object);
  return object;
}
