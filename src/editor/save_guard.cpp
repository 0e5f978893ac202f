// The content folder's lock, the comparison with the disk before a save, and the journal of the
// stage files.
#include "editor/save_guard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "stage/records.h"
#include "stage/text_reader.h"

namespace {

// Lets a stage be saved while other programs may write the same folder. SaveLock::take gets the
// lock and completes any file set left unfinished, takeChangesFromDisk rereads the files and
// merges foreign changes around this stage into the content, and landFiles writes the new texts
// through the journal. The order matters: the comparison holds only while the lock is kept and no
// set is half landed. Each of these steps reports failure by returning false with the reason in
// message. finishInterruptedSaves completes leftover sets at the start, outside a save.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Where stage index's record of one file lies in text, as the document cuts it when it loads:
// [start, end), or the place a new stage goes. False with the reader's fault.
bool findRecord(const std::string& text, StageFile file, int32_t index, bool newStage,
                size_t* start, size_t* end, char* message, size_t messageSize) {
  // The reader works on a copy with a closing zero byte that the given size leaves out, so its
  // positions are also positions in text.
  std::string buffer = text + '\0';
  TextReader reader;
  openReaderOnText(&reader, stageFileNames[file], buffer.data(), text.size());
  // Records have no index, so the earlier ones are read and thrown away: for index 2, records 0
  // and 1.
  for (int32_t k = 0; k < index && !reader.stopped; k++) readStagePart(&reader, file, nullptr);
  *start = reader.position;
  *end = *start;
  // Blanks before the record count as text around it, so start is the record's first character. A
  // new stage keeps the empty range, start equal to end.
  if (!newStage) {
    while (*start < text.size() && isBlank(text[*start])) (*start)++;
    readStagePart(&reader, file, nullptr);
    *end = reader.position;
  }
  // One check is enough for all the reads above; after a fault start and end must not be used.
  if (reader.stopped) {
    formatFault(&reader, message, messageSize);
    return false;
  }
  return true;
}

void cutAround(const std::string& text, size_t start, size_t end, bool newStage,
               StageFileText* around) {
  around->before = text.substr(0, start);
  around->after = text.substr(end);
  // A new record needs a line break on both sides: a file ending in "0," gets before ending in
  // "0,\n" and after "\n".
  if (newStage) {
    if (!around->before.empty() && around->before.back() != '\n') around->before += '\n';
    if (around->after.empty() || around->after[0] != '\n') around->after = "\n" + around->after;
  }
}

// The stage's own record in the text the editor read.
std::string recordAsRead(const ContentText& content, int32_t f) {
  const std::string& text = content.texts[f];
  const StageFileText& around = content.files[f];
  // A new stage has no record yet. The size test keeps the unsigned subtraction below from
  // wrapping: 100 characters with 30 before and 50 after leave 20.
  if (content.newStage || around.before.size() + around.after.size() > text.size()) return "";
  return text.substr(around.before.size(),
                     text.size() - around.before.size() - around.after.size());
}

bool readCurrent(const char* name, std::string* text, char* message, size_t messageSize) {
  int error = 0;
  const FileResult read = readFileCapped(name, maxContentFileSize, text, &error);
  if (read == fileOk) return true;
  std::snprintf(message, messageSize, "not saved: cannot read %s again: %s", name,
                read == fileOverCap     ? "too large"
                : read == fileNotRegular ? "not a regular file"
                                         : std::strerror(error));
  return false;
}

}  // namespace

bool SaveLock::take(char* message, size_t messageSize) {
  int error = 0;
  if (!lockFile(saveLockName, saveLockWait, &lock_, &error)) {
    // This error means the lock was still held when the wait ran out; others concern the lock file
    // itself.
    if (error == EWOULDBLOCK) {
      std::snprintf(message, messageSize,
                    "not saved: another editor is saving into this folder (%s); try again",
                    saveLockName);
    } else {
      std::snprintf(message, messageSize, "cannot write %s: %s", saveLockName,
                    std::strerror(error));
    }
    return false;
  }
  std::string report;
  // Runs only under the lock, since the journal could otherwise belong to a save in progress. No
  // lock name is passed because this object already holds it. On failure the lock stays held until
  // the destructor.
  if (!finishFileSets(saveJournalName, nullptr, ".", &report)) {
    std::snprintf(message, messageSize, "not saved: %s", report.c_str());
    if (!report.empty() && message[std::strlen(message) - 1] == '\n')
      message[std::strlen(message) - 1] = '\0';
    return false;
  }
  return true;
}

bool takeChangesFromDisk(ContentText* content, char* message, size_t messageSize) {
  std::string configuration;
  if (!readCurrent("gamedata.txt", &configuration, message, messageSize)) return false;
  // Only a new stage rewrites gamedata.txt, with the stage count raised, so only then does a
  // foreign change refuse the save. Otherwise the new text is simply taken over.
  if (configuration != content->configuration && content->newStage) {
    std::snprintf(message, messageSize,
                  "not saved: gamedata.txt was changed by another program since the editor read "
                  "it; the new stage stays here unsaved");
    return false;
  }
  // Results gather in locals, so that a refusal at a later file leaves content untouched.
  std::string disk[stageFileCount];
  StageFileText around[stageFileCount];
  for (int32_t f = 0; f < stageFileCount; f++) {
    const char* name = stageFileNames[f];
    if (!readCurrent(name, &disk[f], message, messageSize)) return false;
    around[f] = content->files[f];
    if (disk[f] == content->texts[f]) continue;
    size_t start = 0, end = 0;
    char fault[readerFaultSize + 100];
    const StageFile file = static_cast<StageFile>(f);
    if (!findRecord(disk[f], file, content->stageIndex, content->newStage, &start, &end, fault,
                    sizeof fault)) {
      std::snprintf(message, messageSize,
                    "not saved: %s was changed by another program and does not read (%s); the "
                    "edit stays here",
                    name, fault);
      return false;
    }
    // The comparison is byte for byte: even changed spacing inside the record counts as a change
    // by another program.
    if (!content->newStage && disk[f].compare(start, end - start, recordAsRead(*content, f)) != 0) {
      std::snprintf(message, messageSize,
                    "not saved: stage %d in %s was changed by another program since the editor "
                    "read it; the edit stays here (open the stage again to see the other change)",
                    content->stageIndex + 1, name);
      return false;
    }
    cutAround(disk[f], start, end, content->newStage, &around[f]);
  }
  // Only once every file agrees does the content take the new texts.
  content->configuration = configuration;
  for (int32_t f = 0; f < stageFileCount; f++) {
    // Both must change together, because recordAsRead cuts the record out of texts by the lengths
    // in files.
    content->files[f] = around[f];
    content->texts[f] = disk[f];
  }
  return true;
}

bool landFiles(const std::string names[], const std::string* const bodies[], int32_t count,
               char* message, size_t messageSize) {
  // Room for the stage files and gamedata.txt. The entries point into names and bodies, which must
  // stay alive until the set is replaced.
  FileChange changes[stageFileCount + 1];
  if (count > stageFileCount + 1) count = stageFileCount + 1;
  for (int32_t f = 0; f < count; f++)
    changes[f] = FileChange{names[f].c_str(), bodies[f]->data(), bodies[f]->size()};
  FileSetFailure failure;
  message[0] = '\0';
  if (replaceFileSet(saveJournalName, changes, count, &failure)) return true;
  if (!failure.decided) {
    std::snprintf(message, messageSize, "cannot write %s: %s", failure.path.c_str(),
                  std::strerror(failure.error));
    return false;
  }
  // Past the decision the save counts as done, hence true. The text starts with "but" because
  // saveDocument puts it after "saved stage 3, ".
  std::snprintf(message, messageSize, "but %s is replaced only at the next start (%s)",
                failure.path.c_str(), std::strerror(failure.error));
  return true;
}

bool finishInterruptedSaves() {
  // The fixed temporary names of earlier versions, which nothing else removes.
  for (const char* name : {"gamedata.txt.tmp", "stage.txt.tmp", "map.txt.tmp", "unit.txt.tmp",
                           "spell.txt.tmp", "object.txt.tmp"}) {
    std::remove(name);
  }
  std::string report;
  // Here the lock's name is passed, as no SaveLock is held at the start.
  const bool finished = finishFileSets(saveJournalName, saveLockName, ".", &report);
  // Gives each line of the report its own prefix. A last line without a line break ends at the
  // text's size, and end + 1 then stops the loop.
  for (size_t at = 0; at < report.size();) {
    size_t end = report.find('\n', at);
    if (end == std::string::npos) end = report.size();
    std::fprintf(stderr, "aura-tactics: %s\n", report.substr(at, end - at).c_str());
    at = end + 1;
  }
  return finished;
}
