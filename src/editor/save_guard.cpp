// The content folder's lock, the comparison with the disk before a save, and the journal of the
// stage files.
#include "editor/save_guard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "stage/records.h"
#include "stage/text_reader.h"

namespace {

// These are the six characters isspace accepts in the "C" locale, spelled out so that neither the
// locale nor a negative char value matters.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Where stage index's record of one file lies in text, as the document cuts it when it loads:
// [start, end), or the place a new stage goes. False with the reader's fault.
bool findRecord(const std::string& text, StageFile file, int32_t index, bool newStage,
                size_t* start, size_t* end, char* message, size_t messageSize) {
  // The reader works on a copy with a zero byte at its end, but is given the size without that
  // byte, so its positions are also offsets into text.
  std::string buffer = text + '\0';
  TextReader reader;
  openReaderOnText(&reader, stageFileNames[file], buffer.data(), text.size());
  // Records have no index, so the ones before this stage are read through to find where it begins.
  // A fault ends the loop early and is reported below.
  for (int32_t k = 0; k < index && !reader.stopped; k++) readStagePart(&reader, file, nullptr);
  *start = reader.position;
  *end = *start;
  // An existing stage starts at its first character that is not blank, so the line breaks between
  // records stay in the text before it. A new stage has no record to read: start and end stay
  // equal, at the place to insert.
  if (!newStage) {
    while (*start < text.size() && isBlank(text[*start])) (*start)++;
    readStagePart(&reader, file, nullptr);
    *end = reader.position;
  }
  // One check serves both passes, since a fault in an earlier stage makes this stage's place
  // unknown just as a fault in its own record does.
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
  // An existing record is cut out exactly: before, record and after add up to text. A new one must
  // get a line of its own. With text "5,\n" cut at 2, before "5," gains a line break and after
  // stays "\n"; cut at 3, before stays and the empty after becomes "\n".
  if (newStage) {
    if (!around->before.empty() && around->before.back() != '\n') around->before += '\n';
    if (around->after.empty() || around->after[0] != '\n') around->after = "\n" + around->after;
  }
}

// The stage's own record in the text the editor read.
std::string recordAsRead(const ContentText& content, int32_t f) {
  const std::string& text = content.texts[f];
  const StageFileText& around = content.files[f];
  // Without the size test the unsigned subtraction below could wrap. With 100 bytes of text, 30
  // before and 50 after, the record is the 20 bytes from offset 30.
  if (content.newStage || around.before.size() + around.after.size() > text.size()) return "";
  return text.substr(around.before.size(),
                     text.size() - around.before.size() - around.after.size());
}

// The file name of a path, and its folder ("." for a bare name).
std::string nameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  // The slash is kept when it is the first character, as the folder would otherwise be empty:
  // "/a.zip" gives "/", "b/a.zip" gives "b".
  return slash == std::string::npos ? "." : slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

bool readCurrent(const char* name, const Pack* current, std::string* text, char* message,
                 size_t messageSize) {
  if (current) {
    if (const ZipEntry* entry = findPackEntry(*current, name)) {
      *text = entry->bytes;
      return true;
    }
    std::snprintf(message, messageSize,
                  "not saved: %s was changed by another program and holds no %s; the edit stays "
                  "here",
                  nameOf(current->path).c_str(), name);
    return false;
  }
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

std::string packLockPath(const std::string& packPath) {
  return packPath + ".lock";
}

bool SaveLock::take(char* message, size_t messageSize) {
  int error = 0;
  // The lock comes before any look at the journal, so a set that another editor is still landing
  // is not taken for an abandoned one. EWOULDBLOCK means that the wait ran out; other errors
  // concern the lock file itself.
  if (!lockFileForOneSave(saveLockName, saveLockWait, &lock_, &error)) {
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
  // An unfinished set must be completed before takeChangesFromDisk reads the files, or the
  // comparison would see a mix of old and new ones.
  if (!finishFileSets(saveJournalName, nullptr, ".", &report)) {
    std::snprintf(message, messageSize, "not saved: %s", report.c_str());
    // The test looks at the end of message, not of report, because snprintf may have cut the line
    // break off already.
    if (!report.empty() && message[std::strlen(message) - 1] == '\n')
      message[std::strlen(message) - 1] = '\0';
    return false;
  }
  return true;
}

bool SaveLock::takeForPack(const std::string& packPath, char* message, size_t messageSize) {
  const std::string name = nameOf(packPath), folder = folderOf(packPath);
  if (!fileExists(packPath.c_str())) {
    std::snprintf(message, messageSize, "not saved: %s is not there any more; the edit stays here",
                  name.c_str());
    return false;
  }
  // Replaced by a rename, a pack marked read-only would be written all the same.
  if (!fileWritable(packPath.c_str())) {
    std::snprintf(message, messageSize, "not saved: %s is read-only; the edit stays here",
                  name.c_str());
    return false;
  }
  // The lock file and the rename both need a writable folder, even when the pack itself can be
  // written.
  if (!folderWritable(folder.c_str())) {
    std::snprintf(message, messageSize,
                  "not saved: the folder of %s cannot be written; the edit stays here",
                  name.c_str());
    return false;
  }
  const std::string lockPath = packLockPath(packPath);
  int error = 0;
  if (!lockFileForOneSave(lockPath.c_str(), saveLockWait, &lock_, &error)) {
    if (error == EWOULDBLOCK) {
      std::snprintf(message, messageSize,
                    "not saved: another editor is saving into this pack (%s); try again",
                    nameOf(lockPath).c_str());
    } else {
      std::snprintf(message, messageSize, "cannot write %s: %s", nameOf(lockPath).c_str(),
                    std::strerror(error));
    }
    return false;
  }
  removeStaleTemporaries(folder.c_str(), name.c_str());
  return true;
}

void finishInterruptedPackSaves(const std::string& packPath) {
  const std::string name = nameOf(packPath);
  const int32_t removed = removeStaleTemporaries(folderOf(packPath).c_str(), name.c_str());
  if (removed > 0)
    std::fprintf(stderr, "aura-tactics: removed %d temporary files of writers that ended (%s)\n",
                 removed, name.c_str());
  // A lock file that a killed save left goes too, unless a save holds it now.
  const std::string lockPath = packLockPath(packPath);
  FileLock lock;
  // A wait of 0 leaves a running save alone. The lock is taken only to be released again, which
  // removes the file.
  if (fileExists(lockPath.c_str()) && lockFileForOneSave(lockPath.c_str(), 0, &lock))
    unlockFile(&lock);
}

bool takeChangesFromDisk(ContentText* content, char* message, size_t messageSize,
                         const Pack* current) {
  std::string configuration;
  if (!readCurrent("gamedata.txt", current, &configuration, message, messageSize)) return false;
  // Only a new stage rewrites the configuration, and its index rests on the old stage count. For
  // an existing stage a changed configuration is simply taken over.
  if (configuration != content->configuration && content->newStage) {
    std::snprintf(message, messageSize,
                  "not saved: gamedata.txt was changed by another program since the editor read "
                  "it; the new stage stays here unsaved");
    return false;
  }
  // The new texts and cuts are gathered here first, so a refusal at a later file leaves content
  // untouched.
  std::string disk[stageFileCount];
  StageFileText around[stageFileCount];
  for (int32_t f = 0; f < stageFileCount; f++) {
    const char* name = stageFileNames[f];
    if (!readCurrent(name, current, &disk[f], message, messageSize)) return false;
    around[f] = content->files[f];
    // An unchanged file keeps the cut it has and needs no parsing.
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
    // Stages are matched by position and compared byte for byte. If another program put a stage in
    // front of this one, the record found at stageIndex is a different one and the save is
    // refused; a mere change of spacing inside the record is refused too.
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
  // Texts and cuts must change together, because recordAsRead uses the sizes in files to cut
  // texts.
  for (int32_t f = 0; f < stageFileCount; f++) {
    content->files[f] = around[f];
    content->texts[f] = disk[f];
  }
  return true;
}

bool landFiles(const std::string names[], const std::string* const bodies[], int32_t count,
               char* message, size_t messageSize) {
  FileChange changes[stageFileCount + 1];
  // The room is for every stage file plus the configuration, which is written only with a new
  // stage.
  if (count > stageFileCount + 1) count = stageFileCount + 1;
  for (int32_t f = 0; f < count; f++)
    changes[f] = FileChange{names[f].c_str(), bodies[f]->data(), bodies[f]->size()};
  FileSetFailure failure;
  // An empty message tells saveDocument that nothing is left over; otherwise it appends the text,
  // as in "saved stage 3, but map.txt is replaced only at the next start (...)".
  message[0] = '\0';
  if (replaceFileSet(saveJournalName, changes, count, &failure)) return true;
  // Until the set is decided the old files stand, so this is a failed save. Afterwards the journal
  // carries the set to its end, so the caller must treat the new texts as saved and gets true.
  if (!failure.decided) {
    std::snprintf(message, messageSize, "cannot write %s: %s", failure.path.c_str(),
                  std::strerror(failure.error));
    return false;
  }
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
  // The lock is held over the completion only, and its file goes again with it: nothing of the
  // editor's stays in the folder. A lock file that an earlier version or a killed save left goes
  // too, unless a save holds it now.
  FileLock lock;
  int error = 0;
  // With a journal there is work to do, so this waits for the lock and gives up without it,
  // leaving the journal for a later try. Without one, a lock file is only tried once and the
  // result does not matter.
  if (fileExists(saveJournalName)) {
    if (!lockFileForOneSave(saveLockName, saveLockWait, &lock, &error)) {
      std::fprintf(stderr, "aura-tactics: cannot lock %s: %s\n", saveLockName,
                   std::strerror(error));
      return false;
    }
  } else if (fileExists(saveLockName)) {
    lockFileForOneSave(saveLockName, 0, &lock);
  }
  std::string report;
  const bool finished = finishFileSets(saveJournalName, nullptr, ".", &report);
  unlockFile(&lock);
  // Each line of the report gets its own prefix. For "a\nb", at goes 0, 2, 4 and the loop ends,
  // whether or not the last line has a break.
  for (size_t at = 0; at < report.size();) {
    size_t end = report.find('\n', at);
    if (end == std::string::npos) end = report.size();
    std::fprintf(stderr, "aura-tactics: %s\n", report.substr(at, end - at).c_str());
    at = end + 1;
  }
  return finished;
}
