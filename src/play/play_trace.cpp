// The play fields of a trace line: scroll, spell, outcome, units, objects, blasts and stocks.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "play/play.h"
#include "world/world.h"

namespace {

// A position as the double it is; JSON has no infinities, so those print as null.
void writeNumber(TraceText* trace, double value) {
  // NaN fails this test as the infinities do, so it too becomes null.
  if (std::isfinite(value)) {
    // Seventeen significant digits give back the exact double when read, so two positions that
    // differ at all print differently.
    appendTrace(trace, "%.17g", value);
  } else {
    appendTraceText(trace, "null");
  }
}

}  // namespace

void appendTrace(TraceText* text, const char* format, ...) {
  // The room counts the terminating zero. Both append functions keep size at or below the last
  // byte's index, so room is at least 1 and room - 1 cannot wrap.
  const size_t room = sizeof text->bytes - text->size;
  va_list arguments;
  va_start(arguments, format);
  // The result is the length the whole text needed, not what was stored: with 10 bytes of room and
  // 25 characters, 9 are kept and size grows by 9. A negative result leaves size alone.
  const int written = std::vsnprintf(text->bytes + text->size, room, format, arguments);
  va_end(arguments);
  // What did not fit is cut: the buffer always ends in its terminating zero.
  if (written > 0) text->size += std::min(static_cast<size_t>(written), room - 1);
}

void appendTraceText(TraceText* text, const char* words) {
  // One byte is held back for the zero written below; in a full buffer the length comes to 0.
  const size_t length = std::min(std::strlen(words), sizeof text->bytes - 1 - text->size);
  std::memcpy(text->bytes + text->size, words, length);
  text->size += length;
  text->bytes[text->size] = '\0';
}

void writePlayTrace(std::FILE* trace) {
  if (!trace) return;
  // Static keeps 64 KiB off the stack; the text outlives the call, so size must be reset first.
  static TraceText text;
  text.size = 0;
  writePlayTrace(&text);
  std::fwrite(text.bytes, 1, text.size, trace);
}

void writePlayTrace(TraceText* trace) {
  appendTrace(trace, ",\"scroll\":[%d,%d],\"spell\":%d,\"result\":%d,\"units\":[", scrollX, scrollY,
              currentSpell, stageResult);
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) {
    const Actor& unit = units[i];
    appendTraceText(trace, i ? ",[" : "[");
    writeNumber(trace, unit.x);
    appendTraceText(trace, ",");
    writeNumber(trace, unit.y);
    appendTrace(trace, ",%d,%d,%d]", unit.state, unit.hp, unit.order);
  }
  appendTraceText(trace, "],\"objects\":[");
  for (int32_t i = 0; i < maxObjects && objects[i].state != objectEmpty; i++) {
    const Actor& object = objects[i];
    appendTraceText(trace, i ? ",[" : "[");
    writeNumber(trace, object.x);
    appendTraceText(trace, ",");
    writeNumber(trace, object.y);
    appendTrace(trace, ",%d,%d,%d]", object.state, object.hp, object.kind);
  }
  appendTraceText(trace, "],\"blasts\":[");
  // Inactive blasts are skipped rather than ending the list, so the index cannot tell where the
  // first comma goes.
  bool first = true;
  for (const Blast& blast : blasts) {
    if (blast.active != 1) continue;
    appendTraceText(trace, first ? "[" : ",[");
    first = false;
    writeNumber(trace, blast.kind);
    appendTrace(trace, ",%d,%d,%d,%d]", blast.area.left, blast.area.top, blast.area.right,
                blast.area.bottom);
  }
  appendTrace(trace, "],\"stocks\":[%d,%d,%d,%d]", spellStocks[0].remaining,
              spellStocks[1].remaining, spellStocks[2].remaining, spellStocks[3].remaining);
}
