// A module's own state as plain bytes, for a snapshot of the whole program: each module that
// keeps a record of its own hands out where it is and how large, and a snapshot copies it.
#pragma once

#include <cstddef>

struct StatePart {
  void* at;
  size_t size;
};
