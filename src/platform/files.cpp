// File access over the system's file calls (file_calls.h, one set per system) and std::filesystem:
// whole-file reads, writes that replace a file in one step, sets of files that land together,
// streams and folders. Paths are UTF-8 everywhere in the game; the system's calls take them as
// they need them (UTF-16 on Windows).
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/file_calls.h"
#include "platform/system.h"

namespace fs = std::filesystem;

fs::path systemPath(const char* path) {
  // The char8_t view makes the library decode the bytes as UTF-8 instead of the system's narrow
  // encoding. The view runs to the terminating zero, so path must not be null; callers that accept
  // null test for it first.
  return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(path)));
}

std::string utf8Path(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

namespace {

std::FILE* openStream(const char* path, const char* mode) {
  // Answers a null path here, so readFileInto, readWholeFile and openFile can pass theirs on
  // unchecked.
  return path ? openSystemStream(path, mode) : nullptr;
}

// Removal for cleanup: an error is dropped, so the caller's own failure stays the one reported.
// The overload for const char* at the end says whether the file is gone; a caller holding a const
// char* wraps it in std::string to get this one.
void removeFile(const std::string& path) {
  std::error_code ignored;
  fs::remove(systemPath(path.c_str()), ignored);
}

// The test hook of injectRenameFailures.
int32_t renamesSoFar = 0;
// The renames that fail are failingFirst up to but not including failingFirst + failingCount. With
// 2 and 2, renames 2 and 3 fail and the 4th runs.
int32_t failingFirst = 0;
int32_t failingCount = 0;
int failingError = 0;

// Renames from over to, replacing to if it exists.
bool replaceFile(const std::string& from, const char* to, int* error) {
  // Counted before the test, so a failed rename uses up a number and its retry gets the next. In
  // replaceFileSet the journal is rename 1 and the first file rename 2: failing number 2 alone is
  // cured by the second pass, failing 2 and 3 leaves the set decided but incomplete.
  renamesSoFar++;
  if (failingCount > 0 && renamesSoFar >= failingFirst &&
      renamesSoFar < failingFirst + failingCount) {
    if (error) *error = failingError;
    return false;
  }
  return renameOver(from.c_str(), to, error);
}

// A bare name such as "a.sav" has no parent, so the result is then an empty string.
std::string folderOf(const std::string& path) {
  return utf8Path(systemPath(path.c_str()).parent_path());
}

// The file a write of path replaces: path itself, or the end of its chain of symbolic links
// (unless links are refused). A folder, a device or a chain that does not end is refused.
bool resolveTarget(const std::string& path, std::string* target, int* error,
                   bool linksRefused = false) {
  fs::path at = systemPath(path.c_str());
  // The bound ends a chain that loops, such as two links naming each other; running out of hops
  // reports ELOOP below.
  for (int32_t hops = 0; hops < 40; hops++) {
    std::error_code failed;
    const fs::file_status status = fs::symlink_status(at, failed);
    const fs::file_type type = status.type();
    // A missing file is a good target, as the write will create it. This test stands before the
    // one for errors because the library can set an error code along with not_found.
    if (type == fs::file_type::not_found || type == fs::file_type::regular) {
      *target = utf8Path(at);
      return true;
    }
    if (failed) {
      *error = failed.value();
      return false;
    }
    if (type == fs::file_type::symlink && linksRefused) {
      *error = ELOOP;
      return false;
    }
    if (type != fs::file_type::symlink) {
      *error = type == fs::file_type::directory ? EISDIR : EINVAL;
      return false;
    }
    const fs::path link = fs::read_symlink(at, failed);
    if (failed) {
      *error = failed.value();
      return false;
    }
    // A relative link counts from the folder that holds the link, not from the working directory:
    // /data/a linking to ../b/c becomes /data/../b/c.
    at = link.is_absolute() ? link : at.parent_path() / link;
  }
  *error = ELOOP;
  return false;
}

// createTemporary builds names from this mark and the ending below, and temporaryOwner takes them
// apart again. A change to either leaves temporary files already on disk unrecognised.
constexpr const char* temporaryMark = ".aura-";
constexpr const char* temporaryEnd = ".tmp";
// Shared by the temporary files of every target and raised on each attempt, so a name found taken
// is not tried again.
int32_t temporarySerial = 0;

// The process id in the name of one of our temporary files ("NAME.aura-PID-N.tmp"), or -1.
int temporaryOwner(const std::string& name) {
  // The position where ".tmp" must begin. For "run.sav.aura-412-7.tmp" end is 18, mark 7, digits
  // 13 and dash 16, which gives 412. A name of four characters or fewer gets 0 and is refused.
  const size_t end = name.size() >= 4 ? name.size() - 4 : 0;
  if (end == 0 || name.compare(end, 4, temporaryEnd) != 0) return -1;
  // Searching from the back finds our own mark even when the target's name contains the same text.
  // A mark at 0 would leave no target name.
  const size_t mark = name.rfind(temporaryMark, end);
  if (mark == std::string::npos || mark == 0) return -1;
  const size_t digits = mark + std::strlen(temporaryMark);
  const size_t dash = name.find('-', digits);
  // Both numbers need at least one digit, and nine digits at most before the dash keep pid within
  // a 32-bit int.
  if (dash == std::string::npos || dash == digits || dash + 1 >= end || dash - digits > 9)
    return -1;
  int pid = 0;
  // The serial's digits are checked as well but do not enter pid, so "x.aura-12-b.tmp" is not
  // taken for one of ours.
  for (size_t i = digits; i < end; i++) {
    if (i == dash) continue;
    if (name[i] < '0' || name[i] > '9') return -1;
    if (i < dash) pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// Creates a temporary file of a unique name beside target, exclusively and never through a
// symbolic link, with the permissions (and, where allowed, the owner) of the file it replaces.
int createTemporary(const std::string& target, std::string* path, int* error) {
  for (int32_t attempt = 0; attempt < 100; attempt++) {
    *path = target + temporaryMark + std::to_string(thisProcess()) + "-" +
            std::to_string(++temporarySerial) + temporaryEnd;
    const int handle = createExclusive(path->c_str(), target.c_str());
    if (handle >= 0) return handle;
    // Another name helps only when this one is taken; any other error would meet the next attempt
    // too.
    if (errno != EEXIST) break;
  }
  *error = errno;
  // After a failure the path would name a file this call did not create, so it is emptied before a
  // caller could remove it.
  path->clear();
  return -1;
}

// Writes the bytes into a new temporary file beside target and syncs it; on failure removes it.
bool writeTemporaryFile(const std::string& target, const void* data, size_t size,
                        std::string* temporary, int* error) {
  const int handle = createTemporary(target, temporary, error);
  // Nothing was created, so there is nothing to remove.
  if (handle < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  bool written = true;
  for (size_t done = 0; done < size && written;) {
    // writeSome returns its count as an int, so a piece is held to 1 GiB; 2.5 GiB takes at least
    // three calls. A size of 0 skips the loop and leaves an empty file.
    const size_t piece = std::min<size_t>(size - done, size_t{1} << 30);
    const int put = writeSome(handle, bytes + done, piece);
    // A write of zero bytes sets no errno and would repeat forever, so it counts as a full disk.
    if (put <= 0) {
      *error = put < 0 ? errno : ENOSPC;
      written = false;
    } else {
      done += static_cast<size_t>(put);
    }
  }
  // The bytes must reach the disk before the caller renames the file; otherwise a power loss could
  // keep the new name with incomplete contents.
  if (written && syncHandle(handle) != 0) *error = errno, written = false;
  // The handle is closed even after a failure, but then its error does not replace the first one.
  // Closing comes before the removal below, since Windows normally refuses to delete an open file.
  if (closeHandle(handle) != 0 && written) *error = errno, written = false;
  if (!written) removeFile(*temporary);
  return written;
}

bool pathExists(const std::string& path) {
  std::error_code failed;
  // Looks at the name itself, so a symbolic link that leads nowhere still exists here, unlike in
  // fileExists.
  const fs::file_status status = fs::symlink_status(systemPath(path.c_str()), failed);
  return status.type() != fs::file_type::not_found && status.type() != fs::file_type::none;
}

// One rename of a journal: the temporary file over its target.
struct JournalEntry {
  std::string temporary;
  // The path after its links were followed, so finishing a journal needs no second look at them.
  std::string target;
};

// parseJournal compares this text exactly: with a changed header, journals already on disk are no
// longer accepted.
constexpr const char* journalHeader = "aura-tactics file set\n";
constexpr const char* journalEnd = "end\n";

// One line for each entry, the temporary name, a tab and the target, between the header and the
// end line. The format has no escapes, so replaceFileSet refuses targets with a tab or a line
// break; a temporary name is its target plus a plain suffix.
std::string journalText(const std::vector<JournalEntry>& entries) {
  std::string text = journalHeader;
  for (const JournalEntry& entry : entries) text += entry.temporary + '\t' + entry.target + '\n';
  return text + journalEnd;
}

// The entries of a journal's text; false when it is not whole.
bool parseJournal(const std::string& text, std::vector<JournalEntry>* entries) {
  entries->clear();
  const size_t headerSize = std::strlen(journalHeader);
  if (text.compare(0, headerSize, journalHeader) != 0) return false;
  size_t at = headerSize;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // The end line counts only as the very last bytes; anything after it makes the journal not
    // whole. The same line with no break is refused above.
    if (line + "\n" == journalEnd) return at == text.size();
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) return false;
    // Entries read before a bad line stay in the list when the result is false; finishFileSets
    // uses them to remove their temporary files.
    entries->push_back(JournalEntry{line.substr(0, tab), line.substr(tab + 1)});
  }
  return false;
}

// Runs the renames of a journal that have not run yet: a temporary file that is gone has been
// renamed. On failure names the target and the reason.
bool runJournal(const std::vector<JournalEntry>& entries, std::string* failedPath, int* error) {
  for (const JournalEntry& entry : entries) {
    // This makes a second run harmless. If A was renamed and B failed, the next run skips A, tries
    // B again and goes on to C.
    if (!pathExists(entry.temporary)) continue;
    if (!replaceFile(entry.temporary, entry.target.c_str(), error)) {
      *failedPath = entry.target;
      return false;
    }
  }
  // Collects the folders of all entries, including those renamed by an earlier run that stopped
  // before its sync, and lists each once.
  std::vector<std::string> folders;
  for (const JournalEntry& entry : entries) {
    const std::string folder = folderOf(entry.target);
    bool seen = false;
    for (const std::string& known : folders) seen = seen || known == folder;
    if (!seen) folders.push_back(folder);
  }
  // Must come before the caller removes the journal: a power loss could otherwise keep that
  // removal and lose a rename.
  for (const std::string& folder : folders) syncFolder(folder);
  return true;
}

// The most finishFileSets reads of a journal, 1048576 bytes.
constexpr size_t journalCap = 1 << 20;

}  // namespace

FileResult readFileInto(const char* path, void* buffer, size_t capacity, size_t* size, bool* more) {
  *size = 0;
  if (more) *more = false;
  std::FILE* file = openStream(path, "rb");
  if (!file) return fileNotFound;
  *size = capacity > 0 ? std::fread(buffer, 1, capacity, file) : 0;
  bool failed = std::ferror(file) != 0;
  // One byte past the buffer tells whether more follows: with a capacity of 4, a file of 4 bytes
  // gives false and one of 5 gives true.
  if (more && !failed) {
    *more = std::fgetc(file) != EOF;
    failed = std::ferror(file) != 0;
  }
  std::fclose(file);
  return failed ? fileReadFailed : fileOk;
}

FileResult readWholeFile(const char* path, std::string* bytes) {
  bytes->clear();
  std::FILE* file = openStream(path, "rb");
  if (!file) return fileNotFound;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, got);
  // fread returns 0 both at the end and on an error; only ferror tells them apart. The bytes read
  // before an error stay in the string.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? fileReadFailed : fileOk;
}

FileResult readFileCapped(const char* path, size_t cap, std::string* bytes, int* error) {
  bytes->clear();
  const int handle = path ? openForReading(path) : -1;
  if (handle < 0) {
    if (error) *error = path ? errno : ENOENT;
    // ENOTDIR means that a part of the path is no folder, so the file cannot be there either.
    // Other errors, such as EACCES, say nothing about absence.
    return path && errno != ENOENT && errno != ENOTDIR ? fileUnreadable : fileNotFound;
  }
  // Asks the open handle rather than the path, so the answer holds for the very file read below,
  // even if the name is replaced meanwhile.
  const bool regular = takeRegularFile(handle);
  if (!regular) {
    closeHandle(handle);
    return fileNotRegular;
  }
  FileResult result = fileOk;
  char chunk[65536];
  for (;;) {
    const int got = readSome(handle, chunk, sizeof chunk);
    if (got < 0) {
      if (error) *error = errno;
      result = fileReadFailed;
      break;
    }
    if (got == 0) break;
    // Tested before appending, so the string never grows past cap. A file of exactly cap bytes
    // passes; one byte more is refused.
    if (bytes->size() + static_cast<size_t>(got) > cap) {
      result = fileOverCap;
      break;
    }
    bytes->append(chunk, static_cast<size_t>(got));
  }
  closeHandle(handle);
  // A caller never sees part of a file, whether the cap or a read error stopped it.
  if (result != fileOk) bytes->clear();
  return result;
}

bool writeFileReplacing(const char* path, const void* data, size_t size, int* error) {
  int failure = 0;
  std::string target, temporary;
  // Each step runs only if the one before it succeeded, and the one that fails leaves its errno in
  // failure.
  bool written = path && resolveTarget(path, &target, &failure) &&
                 writeTemporaryFile(target, data, size, &temporary, &failure);
  if (written && !replaceFile(temporary, target.c_str(), &failure)) {
    removeFile(temporary);
    written = false;
  }
  // Makes the rename itself last through a power loss; it reports nothing, so it cannot turn a
  // finished write into a failure.
  if (written) syncFolder(folderOf(target));
  if (!written && error) *error = failure;
  return written;
}

bool replaceFileSet(const char* journalPath, const FileChange* changes, int32_t count,
                    FileSetFailure* failure) {
  std::vector<JournalEntry> entries;
  // For failures before the journal lands. No target has been touched yet, so removing the
  // temporary files undoes everything. The file being written when a step fails is not in entries,
  // as writeTemporaryFile removes its own.
  auto fail = [&](const std::string& path, int error) {
    for (const JournalEntry& entry : entries) removeFile(entry.temporary);
    failure->path = path;
    failure->error = error;
    failure->decided = false;
    return false;
  };
  // Every new content is on disk before the first rename, so a full disk or a refused target shows
  // while all the old files still stand.
  for (int32_t i = 0; i < count; i++) {
    JournalEntry entry;
    int error = 0;
    if (!resolveTarget(changes[i].path, &entry.target, &error, changes[i].linksRefused))
      return fail(changes[i].path, error);
    // The journal is lines of text: a name with a line break or a tab cannot be listed.
    if (entry.target.find_first_of("\t\n") != std::string::npos)
      return fail(changes[i].path, EINVAL);
    if (!writeTemporaryFile(entry.target, changes[i].data, changes[i].size, &entry.temporary,
                            &error))
      return fail(changes[i].path, error);
    entries.push_back(entry);
  }
  // The journal lands by a rename of its own: from then on the set is decided.
  const std::string text = journalText(entries);
  std::string journalTemporary;
  int error = 0;
  if (!writeTemporaryFile(journalPath, text.data(), text.size(), &journalTemporary, &error))
    return fail(journalPath, error);
  if (!replaceFile(journalTemporary, journalPath, &error)) {
    removeFile(journalTemporary);
    return fail(journalPath, error);
  }
  // The journal's name must be on disk before any target changes; otherwise a power loss could
  // leave some files replaced and no record of the rest.
  syncFolder(folderOf(journalPath));
  std::string failedPath;
  // The second call is the retry: it skips renames already done, and error then holds the reason
  // of the second failure.
  if (!runJournal(entries, &failedPath, &error) && !runJournal(entries, &failedPath, &error)) {
    failure->path = failedPath;
    failure->error = error;
    // Does not go through fail: the remaining temporary files hold the only copy of the new
    // contents and the journal still names them.
    failure->decided = true;
    return false;
  }
  removeFile(std::string(journalPath));
  syncFolder(folderOf(journalPath));
  return true;
}

bool finishFileSets(const char* journalPath, const char* lockPath, const char* folder,
                    std::string* report) {
  report->clear();
  bool finished = true;
  // Looking before locking spares a start without a journal the wait for the lock.
  if (pathExists(journalPath)) {
    FileLock lock;
    int error = 0;
    // A writer holds a journal for a moment during a normal save, so one seen here may belong to a
    // running process. The wait is up to 10 seconds.
    if (lockPath && !lockFile(lockPath, 10000, &lock, &error)) {
      *report += std::string("cannot lock ") + lockPath + ": " + std::strerror(error) + "\n";
      return false;
    }
    std::string text;
    std::vector<JournalEntry> entries;
    // Read only once the lock is held, as the journal seen above may have been finished and
    // removed during the wait.
    const FileResult read = readFileCapped(journalPath, journalCap, &text, &error);
    if (read == fileNotFound) {
      // Its writer finished while we waited for the lock.
    } else if (read == fileOk && parseJournal(text, &entries)) {
      std::string failedPath;
      if (runJournal(entries, &failedPath, &error)) {
        removeFile(std::string(journalPath));
        syncFolder(folderOf(journalPath));
        *report += "completed an interrupted save of " + std::to_string(entries.size()) +
                   " files (" + journalPath + ")\n";
      } else {
        *report += "cannot complete the interrupted save in " + std::string(journalPath) +
                   ": cannot replace " + failedPath + ": " + std::strerror(error) + "\n";
        finished = false;
      }
    } else {
      // A journal that is not whole never decided anything: its temporary files go with it.
      // (One cannot be torn by our writes, which rename it into place whole.)
      parseJournal(text, &entries);
      // Takes the entries that could be read before the text broke off.
      for (const JournalEntry& entry : entries) removeFile(entry.temporary);
      removeFile(std::string(journalPath));
      *report += std::string("dropped an unfinished journal ") + journalPath + "\n";
    }
    // With a null lockPath the lock is still at its defaults, handle -1, so unlockFile has to
    // accept that.
    unlockFile(&lock);
  }
  const int32_t removed = removeStaleTemporaries(folder);
  if (removed > 0)
    *report += "removed " + std::to_string(removed) + " temporary files of writers that ended\n";
  return finished;
}

int32_t removeStaleTemporaries(const char* folder, const char* ofFile) {
  std::error_code failed;
  fs::directory_iterator entries(systemPath(folder && folder[0] ? folder : "."), failed);
  if (failed) return 0;
  // For "run.sav" the prefix is "run.sav.aura-". Without ofFile it is empty, which every name
  // matches.
  const std::string prefix = ofFile ? std::string(ofFile) + temporaryMark : "";
  int32_t looked = 0, removed = 0;
  for (const fs::directory_entry& entry : entries) {
    if (++looked > 100000) break;  // a bounded look at a folder of any size
    const std::string name = utf8Path(entry.path().filename());
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const int owner = temporaryOwner(name);
    // The removal stands last, so it runs only for a name of our form whose process has ended. A
    // file that could not be removed is not counted.
    if (owner > 0 && processEnded(owner) && fs::remove(entry.path(), failed)) removed++;
  }
  return removed;
}

std::FILE* createTemporaryStream(const char* target, std::string* path, int* error) {
  int failure = 0;
  const int handle = target ? createTemporary(target, path, &failure) : -1;
  if (handle < 0) {
    if (error) *error = target ? failure : EINVAL;
    return nullptr;
  }
  std::FILE* stream = streamOfHandle(handle, "wb");
  if (!stream) {
    // errno is saved before closeHandle, which may change it.
    if (error) *error = errno;
    // The stream owns the handle only if it was made, so here the handle still has to be closed.
    closeHandle(handle);
    removeFile(*path);
    path->clear();
  }
  return stream;
}

bool canWriteReplacing(const char* path, int* error) {
  // The reason given for a null path, where no step runs to set one.
  int failure = EINVAL;
  std::string target, temporary;
  // Makes a real empty file beside the target, so the system itself answers for permissions; the
  // target is not opened for writing. A failed attempt has already cleaned up after itself.
  const bool writable = path && resolveTarget(path, &target, &failure) &&
                        writeTemporaryFile(target, "", 0, &temporary, &failure);
  if (writable) removeFile(temporary);
  if (!writable && error) *error = failure;
  return writable;
}

void injectRenameFailures(int32_t first, int32_t count, int error) {
  // Numbering starts anew with each call. The settings hold for the whole process until the next
  // call, so a test ends with count 0.
  renamesSoFar = 0;
  failingFirst = first;
  failingCount = count;
  failingError = error;
}

std::FILE* openFile(const char* path, const char* mode) {
  return openStream(path, mode);
}

bool fileReadable(const char* path) {
  std::FILE* file = openFile(path, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

bool fileWritable(const char* path) {
  std::error_code failed;
  // Follows symbolic links, so the answer is about the file at the end. A null path becomes an
  // empty one, which is no regular file, so systemLetsWrite is not reached with null.
  const fs::file_status status = fs::status(systemPath(path ? path : ""), failed);
  if (failed || status.type() != fs::file_type::regular) return false;
  constexpr fs::perms writeBits =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // One write bit of the three is enough: 0644 goes on to the system's answer, 0444 stops here.
  if ((status.permissions() & writeBits) == fs::perms::none) return false;
  return systemLetsWrite(path);
}

bool folderWritable(const char* path) {
  std::error_code failed;
  const std::string folder = path && path[0] ? path : ".";
  const fs::file_status status = fs::status(systemPath(folder.c_str()), failed);
  if (failed || status.type() != fs::file_type::directory) return false;
  if (folderMarkedReadOnly(status.permissions())) return false;
  std::string trial;
  int error = 0;
  // Using createTemporary gives the trial file a name that removeStaleTemporaries knows, so one
  // left by a killed process is cleared later.
  const int handle = createTemporary(joinPath(folder, "write-test"), &trial, &error);
  if (handle < 0) return false;
  closeHandle(handle);
  removeFile(trial);
  return true;
}

bool regularFileSize(const char* path, uint64_t* size) {
  std::error_code error;
  if (!path || !fs::is_regular_file(systemPath(path), error) || error) return false;
  const uintmax_t bytes = fs::file_size(systemPath(path), error);
  if (error) return false;
  *size = bytes;
  return true;
}

bool fileExists(const char* path) {
  std::error_code ignored;
  // Follows links: a link whose target is missing gives false.
  return path && fs::exists(systemPath(path), ignored);
}

bool makeDirectory(const char* path) {
  std::error_code ignored;
  fs::create_directory(systemPath(path), ignored);
  // Asking afterwards covers a folder that was already there, and gives false when a file has the
  // name or the parent is missing.
  return fs::is_directory(systemPath(path), ignored);
}

bool makeDirectories(const std::string& path) {
  std::error_code ignored;
  fs::create_directories(systemPath(path.c_str()), ignored);
  return fs::is_directory(systemPath(path.c_str()), ignored);
}

std::string workingDirectory() {
  std::error_code failed;
  fs::path here = fs::current_path(failed);
  return failed ? std::string() : utf8Path(here);
}

bool enterDirectory(const char* path) {
  std::error_code failed;
  // Changes the working directory of the whole process, and with it the meaning of every relative
  // path used later.
  fs::current_path(systemPath(path), failed);
  return !failed;
}

std::string absolutePath(const std::string& path) {
  // On Windows "/dir" (the current drive's root) and "C:dir" stand as given: only a path
  // without a root is joined to the working directory.
  const fs::path given = systemPath(path.c_str());
  if (path.empty() || given.has_root_directory() || given.has_root_name()) return path;
  std::string here = workingDirectory();
  if (here.empty()) return path;
  // Joins without tidying, so a ".." in the given path stays in the result.
  return here + "/" + path;
}

std::string executableDirectory(const char* argv0) {
  std::error_code failed;
  fs::path self = systemPath(executablePath().c_str());
  if (self.empty()) {
    const std::string given = argv0 ? argv0 : "";
    // A name with a separator is a path from the working directory at the start, so this must run
    // before enterDirectory changes it.
    if (given.find('/') != std::string::npos || given.find('\\') != std::string::npos) {
      self = systemPath(absolutePath(given).c_str());
    } else if (const char* path = std::getenv("PATH")) {
      const std::string folders = path;
      // The test is <= so that an empty last entry is tried too. "/bin:/usr/bin" has 13
      // characters: entries start at 0 and 5, then start becomes 14 and the loop ends.
      for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / given;
        if (!given.empty() && fs::is_regular_file(candidate, failed)) {
          self = candidate;
          break;
        }
        start = end + 1;
      }
    }
  }
  if (self.empty()) return "";
  // Links are resolved before the parent is taken: a link /usr/bin/game to /opt/game/run gives
  // /opt/game.
  return utf8Path(fs::weakly_canonical(self, failed).parent_path());
}

std::string joinPath(const std::string& folder, const std::string& name) {
  // Without this an empty folder would turn "a.sav" into "/a.sav", a file in the root.
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + name;
  return folder + "/" + name;
}

bool removeFile(const char* path) {
  if (!path || !*path) return false;
  removeFile(std::string(path));
  // Judges by the state afterwards, so a file that was never there counts as removed.
  return !fileExists(path);
}
