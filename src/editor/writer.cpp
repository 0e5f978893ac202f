// The stage writer: records in the stage file format, read back and compared before each file is
// replaced by a temporary file and a rename.
#include "editor/writer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/check.h"
#include "editor/save_guard.h"
#include "pack/pack.h"
#include "platform/files.h"
#include "stage/text_reader.h"

namespace {

void appendInteger(std::string* text, int32_t value) {
  char piece[16];
  std::snprintf(piece, sizeof piece, "%d,", value);
  *text += piece;
}

// The shortest decimal that reads back to the same double: 120 stays "120", 200.5 "200.5".
void appendReal(std::string* text, double value) {
  char piece[40];
  for (int32_t precision = 15; precision <= 17; precision++) {
    std::snprintf(piece, sizeof piece, "%.*g,", precision, value);
    if (std::strtod(piece, nullptr) == value) break;
  }
  *text += piece;
}

void appendList(std::string* text, const Placement* entries, int32_t count, int32_t tableRoom) {
  for (int32_t i = 0; i < count; i++) {
    if (i > 0) *text += '\n';
    appendReal(text, entries[i].x);
    appendReal(text, entries[i].y);
    appendInteger(text, entries[i].kind);
  }
  if (count < tableRoom) *text += count > 0 ? "\n-1," : "-1,";
}

constexpr int32_t mapEndMarker = 99;

void appendMap(std::string* text, const StageDocument& document) {
  int32_t lastRow = -1;
  for (int32_t r = 0; r < mapRows; r++) {
    for (int32_t c = 0; c < mapColumns; c++) {
      if (tileOf(document, r, c) != solidFillerTile) lastRow = r;
    }
  }
  for (int32_t r = 0; r <= lastRow; r++) {
    int32_t length = 0;
    for (int32_t c = 0; c < mapColumns; c++) {
      if (tileOf(document, r, c) != solidFillerTile) length = c + 1;
    }
    // A row needs one value before its marker: a marker at its start would end the map.
    if (length == 0) length = 1;
    for (int32_t c = 0; c < length; c++) appendInteger(text, tileOf(document, r, c));
    if (length < mapColumns) appendInteger(text, mapEndMarker);
    *text += '\n';
  }
  if (lastRow < mapRows - 1) {
    appendInteger(text, mapEndMarker);
  } else if (!text->empty()) {
    text->pop_back();  // the line break after the last row belongs to the text that follows
  }
}

}  // namespace

std::string recordText(const StageDocument& d, StageFile file) {
  std::string text;
  switch (file) {
    case parameterFile:
      for (int32_t value :
           {d.scrollX, d.scrollY, d.scrollMaxX, d.scrollMaxY, d.timeLimit, d.clearRule})
        appendInteger(&text, value);
      break;
    case mapFile:
      appendMap(&text, d);
      break;
    case unitFile:
      appendList(&text, d.units, d.unitCount, maxUnits);
      break;
    case spellFile:
      for (int32_t value : d.spells) appendInteger(&text, value);
      break;
    case objectFile:
      appendList(&text, d.objects, d.objectCount, maxObjects);
      break;
  }
  return text;
}

std::string fileText(const StageDocument& document, const ContentText& content, StageFile file) {
  const StageFileText& around = content.files[file];
  return around.before + recordText(document, file) + around.after;
}

std::string configurationWithOneMoreStage(const ContentText& content) {
  const std::string& text = content.configuration;
  std::string buffer = text + '\0';
  TextReader reader;
  openReaderOnText(&reader, "gamedata.txt", buffer.data(), text.size());
  int32_t count = 0;
  if (!readInteger(&reader, &count)) return text;
  // The number alone is replaced; its comma and everything after it stay.
  size_t end = reader.valueStart;
  while (end < text.size() &&
         (text[end] == '-' || text[end] == '+' || (text[end] >= '0' && text[end] <= '9')))
    end++;
  return text.substr(0, reader.valueStart) + std::to_string(count + 1) + text.substr(end);
}

bool readBackDocument(const std::string texts[stageFileCount], int32_t index,
                      StageDocument* document, char* message, size_t messageSize) {
  std::memset(document, 0, sizeof *document);
  for (int32_t f = 0; f < stageFileCount; f++) {
    std::string buffer = texts[f] + '\0';
    TextReader reader;
    openReaderOnText(&reader, stageFileNames[f], buffer.data(), texts[f].size());
    const StageFile file = static_cast<StageFile>(f);
    for (int32_t k = 0; k < index; k++) readStagePart(&reader, file, nullptr);
    readStagePart(&reader, file, document);
    if (reader.stopped) {
      formatFault(&reader, message, messageSize);
      return false;
    }
  }
  document->given = givenEverything;
  return true;
}

bool saveDocument(const StageDocument& document, ContentText* content, char* message,
                  size_t messageSize) {
  const StageProblem found = firstProblem(document);
  if (found.fatal) {
    std::snprintf(message, messageSize, "not saved: %s", found.text);
    return false;
  }
  // Under the folder's (or the pack's) lock, over what is on disk now: other stages changed
  // meanwhile stay. A stage pack is one file, read again and replaced whole.
  Pack* pack = mountedPackForEditing();
  SaveLock lock;
  Pack current;
  if (pack) {
    std::string unread;
    if (!lock.takeForPack(pack->path, message, messageSize)) return false;
    if (!openPack(pack->path, &current, &unread)) {
      std::snprintf(message, messageSize,
                    "not saved: the pack was changed by another program and does not read (%s); "
                    "the edit stays here",
                    unread.c_str());
      return false;
    }
    if (!takeChangesFromDisk(content, message, messageSize, &current)) return false;
  } else if (!lock.take(message, messageSize) ||
             !takeChangesFromDisk(content, message, messageSize)) {
    return false;
  }
  std::string texts[stageFileCount];
  for (int32_t f = 0; f < stageFileCount; f++) {
    texts[f] = fileText(document, *content, static_cast<StageFile>(f));
  }
  // What the game will read from the new texts must be the document.
  static StageDocument readBack;
  char fault[400] = "";
  if (!readBackDocument(texts, content->stageIndex, &readBack, fault, sizeof fault) ||
      !sameDocument(readBack, document)) {
    std::snprintf(message, messageSize, "not saved: the written stage would not read back (%s)",
                  fault);
    return false;
  }
  std::string configuration = content->configuration;
  if (content->newStage) configuration = configurationWithOneMoreStage(*content);

  // Every temporary file first; only when all are written are they renamed over the old files.
  std::string names[stageFileCount + 1];
  const std::string* bodies[stageFileCount + 1];
  for (int32_t f = 0; f < stageFileCount; f++) {
    names[f] = stageFileNames[f];
    bodies[f] = &texts[f];
  }
  names[stageFileCount] = "gamedata.txt";
  bodies[stageFileCount] = &configuration;
  const int32_t fileCount = content->newStage ? stageFileCount + 1 : stageFileCount;
  char landed[300] = "";
  if (pack) {
    // A stage pack is saved whole: the pack as it is now, with this stage's files, replaces the
    // file in one rename, and is the one the game reads from then on.
    for (int32_t f = 0; f < fileCount; f++) putPackEntry(&current, names[f], *bodies[f]);
    if (content->newStage) current.manifest.stageCount++;
    std::string packFault;
    if (!savePack(current, pack->path, &packFault)) {
      std::snprintf(message, messageSize, "%s", packFault.c_str());
      return false;
    }
    current.path = pack->path;
    *pack = std::move(current);
  } else if (!landFiles(names, bodies, fileCount, landed, sizeof landed)) {
    std::snprintf(message, messageSize, "%s", landed);
    return false;
  }
  for (int32_t f = 0; f < stageFileCount; f++) content->texts[f] = texts[f];
  if (content->newStage) {
    content->configuration = configuration;
    content->newStage = false;
    stageCount++;
  }
  std::snprintf(message, messageSize, landed[0] ? "saved stage %d, %s" : "saved stage %d%s",
                content->stageIndex + 1, landed);
  return true;
}
