// What keeps a stage save safe beside other programs: the content folder's (or the stage pack's)
// lock while a save runs, the comparison of the files on disk with what the editor read, the five
// (or six) files landed as one set through a journal, and the completion of a set that a crash
// interrupted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/document.h"
#include "pack/pack.h"
#include "platform/files.h"

// The journal and the lock file of stage saves, in the content folder; the lock file is there only
// while a save runs.
constexpr const char* saveJournalName = "edit.journal";
constexpr const char* saveLockName = "edit.lock";
// How long a save waits for another editor's save to end.
constexpr uint32_t saveLockWait = 10000;

// The lock file of a stage pack's saves, beside it ("NAME.lock"); it goes again after each save.
std::string packLockPath(const std::string& packPath);

// Holds the content folder's lock for one save; completes a set that another editor left
// unfinished before the save goes on. Unlocks when it goes out of scope.
class SaveLock {
 public:
  SaveLock() = default;
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  ~SaveLock() { unlockFile(&lock_); }
  bool take(char* message, size_t messageSize);
  // For a save into a stage pack: refuses a pack marked read-only or in a folder that cannot be
  // written, takes the pack's lock and removes what saves that were killed left beside it.
  bool takeForPack(const std::string& packPath, char* message, size_t messageSize);

 private:
  FileLock lock_;
};

// Compares the files on disk (or, given current, the entries of the pack as it is on disk now)
// with the texts the editor read. Where another program changed other stages (or the text around
// them), content takes the new text around this stage's record; when it changed this stage's own
// record, or the configuration of a new stage, the save is refused with the reason in message and
// content stays as it was.
bool takeChangesFromDisk(ContentText* content, char* message, size_t messageSize,
                         const Pack* current = nullptr);

// Writes the files as one set. On failure before the set is decided writes the reason into
// message and returns false (every file as it was); once decided returns true with message empty,
// or saying which file is replaced only at the next start ("but ...").
bool landFiles(const std::string names[], const std::string* const bodies[], int32_t count,
               char* message, size_t messageSize);

// At the start of the game or the editor, in the content folder: completes (or drops) a save that
// a crash interrupted and removes the temporary files of writers that ended; says on stderr what
// it did. False when an interrupted save could not be completed.
bool finishInterruptedSaves();
// The same for a stage pack, at the start: removes the temporary files that killed saves left
// beside it (its saves need no journal: the pack is replaced in one rename).
void finishInterruptedPackSaves(const std::string& packPath);
