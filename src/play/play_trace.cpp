// The play fields of a trace line: scroll, spell, outcome, units, objects, blasts and stocks.
#include <cmath>

#include "play/play.h"
#include "world/world.h"

namespace {

// A position as the double it is; JSON has no infinities, so those print as null.
void writeNumber(std::FILE* trace, double value) {
  // NaN fails this test as well, so it is also written as null.
  if (std::isfinite(value)) {
    // Seventeen significant digits are enough for a reader to get back exactly the same double.
    std::fprintf(trace, "%.17g", value);
  } else {
    std::fputs("null", trace);
  }
}

}  // namespace

// Continues an object the caller has already begun: the text starts with a comma and ends without
// the closing brace.
void writePlayTrace(std::FILE* trace) {
  if (!trace) return;
  std::fprintf(trace, ",\"scroll\":[%d,%d],\"spell\":%d,\"result\":%d,\"units\":[", scrollX,
               scrollY, currentSpell, stageResult);
  // The list ends at the first empty slot, so a unit's place in the trace is also its index in
  // units.
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    const Actor& unit = units[i];
    std::fputs(i ? ",[" : "[", trace);
    writeNumber(trace, unit.x);
    std::fputc(',', trace);
    writeNumber(trace, unit.y);
    std::fprintf(trace, ",%d,%d,%d]", unit.state, unit.hp, unit.order);
  }
  std::fputs("],\"objects\":[", trace);
  for (int32_t i = 0; i < maxObjects && objects[i].state != objectEmpty; i++) {
    const Actor& object = objects[i];
    std::fputs(i ? ",[" : "[", trace);
    writeNumber(trace, object.x);
    std::fputc(',', trace);
    writeNumber(trace, object.y);
    std::fprintf(trace, ",%d,%d,%d]", object.state, object.hp, object.kind);
  }
  std::fputs("],\"blasts\":[", trace);
  bool first = true;
  for (const Blast& blast : blasts) {
    // An inactive blast is passed over without ending the list, so the comma depends on first and
    // not on the index.
    if (blast.active != 1) continue;
    std::fputs(first ? "[" : ",[", trace);
    first = false;
    writeNumber(trace, blast.kind);
    std::fprintf(trace, ",%d,%d,%d,%d]", blast.area.left, blast.area.top, blast.area.right,
                 blast.area.bottom);
  }
  std::fprintf(trace, "],\"stocks\":[%d,%d,%d,%d]", spellStocks[0].remaining,
               spellStocks[1].remaining, spellStocks[2].remaining, spellStocks[3].remaining);
}
