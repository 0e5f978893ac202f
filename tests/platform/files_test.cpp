// The platform's file access: reads of a file's start, whole reads, and writes that replace a
// file in one step or leave it as it was.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A test gets a fresh folder of its own, made before it runs and removed with its contents
// afterwards, so the tests can reuse names such as "a" or "link" without meeting one another's
// files.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer; dir_ must take the
    // text after the call, not before.
    std::string pattern = (fs::temp_directory_path() / "aura-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failed clean-up there and does not throw out of
    // TearDown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // An empty name gives the folder with a separator at its end, which the capped-read test uses to
  // name the folder itself. The string is a temporary, so its c_str() holds just to the end of the
  // calling statement.
  std::string path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(FilesTest, ReadsTheStartOfAFileAndTellsWhetherMoreFollows) {
  ASSERT_TRUE(writeFileReplacing(path("a").c_str(), "abcdef", 6));
  struct Case {
    size_t capacity;
    size_t size;
    // True when the capacity is below the file's 6 bytes: capacity 4 yields "abcd" and true,
    // capacity 6 yields everything and false, and capacity 0 reads nothing but still reports that
    // bytes follow.
    bool more;
  } cases[] = {{0, 0, true}, {4, 4, true}, {6, 6, false}, {10, 6, false}};
  for (const Case& c : cases) {
    char buffer[10] = {};
    // Both outputs start at values the call must change, so a call that leaves one unwritten fails
    // the checks below.
    size_t size = 99;
    bool more = !c.more;
    EXPECT_EQ(readFileInto(path("a").c_str(), buffer, c.capacity, &size, &more), fileOk);
    EXPECT_EQ(size, c.size) << c.capacity;
    EXPECT_EQ(more, c.more) << c.capacity;
    EXPECT_EQ(std::string(buffer, size), std::string("abcdef").substr(0, c.size));
  }
  size_t size = 99;
  char buffer[4];
  EXPECT_EQ(readFileInto(path("missing").c_str(), buffer, 4, &size), fileNotFound);
  // A failed read still has to set the size; 99 left in place would let a caller use bytes that
  // were not read.
  EXPECT_EQ(size, 0u);
  std::string whole;
  EXPECT_EQ(readWholeFile(path("a").c_str(), &whole), fileOk);
  EXPECT_EQ(whole, "abcdef");
  EXPECT_EQ(readWholeFile(path("missing").c_str(), &whole), fileNotFound);
  uint64_t bytes = 0;
  EXPECT_TRUE(regularFileSize(path("a").c_str(), &bytes));
  EXPECT_EQ(bytes, 6u);
  EXPECT_FALSE(regularFileSize(dir_.string().c_str(), &bytes));
}

TEST_F(FilesTest, AReplacingWriteTakesThePlaceOfAnOldFileOrLeavesItAlone) {
  const std::string target = path("cache.dat");
  ASSERT_TRUE(writeFileReplacing(target.c_str(), "old bytes", 9));
  // The second text is shorter than the first on purpose: writing over the old bytes without
  // cutting the file would read back as "new" followed by the last six old bytes.
  ASSERT_TRUE(writeFileReplacing(target.c_str(), "new", 3));
  std::string text;
  ASSERT_EQ(readWholeFile(target.c_str(), &text), fileOk);
  EXPECT_EQ(text, "new");
  EXPECT_FALSE(fs::exists(target + ".tmp"));
  // A directory in the way of the rename: the write fails with its reason and leaves nothing.
  fs::create_directory(path("taken"));
  // The inner folder shows afterwards that the failed write neither removed nor emptied the
  // directory in its way.
  fs::create_directory(path("taken") + "/inside");
  int error = 0;
  EXPECT_FALSE(writeFileReplacing(path("taken").c_str(), "x", 1, &error));
  EXPECT_NE(error, 0);
  EXPECT_FALSE(fs::exists(path("taken") + ".tmp"));
  EXPECT_TRUE(fs::is_directory(path("taken") + "/inside"));
  // Reset, so that ENOENT has to come from the next call and not from the failure before it.
  error = 0;
  EXPECT_FALSE(writeFileReplacing(path("no-such-dir/file").c_str(), "x", 1, &error));
  EXPECT_EQ(error, ENOENT);
}

TEST_F(FilesTest, ACappedReadRefusesWhatIsNotARegularFileOrIsTooLargeWithoutWaiting) {
  ASSERT_TRUE(writeFileReplacing(path("small").c_str(), "abc", 3));
  // A plain open of a FIFO for reading waits for a writer, and /dev/zero has no end, so both would
  // hang a reader that did not look at the file's type first.
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", path("zero"));
  fs::create_symlink("small", path("link"));
  struct Case {
    const char* name;
    // The cap is inclusive: the 3 bytes of "small" pass with a cap of 3 and give fileOverCap with
    // a cap of 2.
    size_t cap;
    FileResult result;
    const char* bytes;
  } cases[] = {
      {"small", 3, fileOk, "abc"},     {"small", 2, fileOverCap, ""},
      {"link", 3, fileOk, "abc"},      {"missing", 9, fileNotFound, ""},
      {"fifo", 9, fileNotRegular, ""}, {"zero", 9, fileNotRegular, ""},
      {"", 9, fileNotRegular, ""},  // the folder itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts filled so that a refusal has to clear it; a file over its cap gives an empty string,
    // not its first bytes.
    std::string bytes = "stale";
    EXPECT_EQ(readFileCapped(path(c.name).c_str(), c.cap, &bytes), c.result);
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST_F(FilesTest, AReplacingWriteGoesThroughLinksKeepsPermissionsAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(writeFileReplacing(path("target").c_str(), "old", 3));
  // An unusual mode: a file newly made under the common umask of 022 would get 0644, so finding
  // 0604 later shows that the old permissions were carried over.
  ASSERT_EQ(chmod(path("target").c_str(), 0604), 0);
  fs::create_symlink("target", path("link"));
  // A name someone planted where a fixed temporary name would have been.
  ASSERT_TRUE(writeFileReplacing(path("victim").c_str(), "keep", 4));
  // A write that opened this fixed name would follow the link and overwrite "victim", which is why
  // that file's text is checked below.
  fs::create_symlink("victim", path("link.tmp"));
  // The new file has to land on "target"; a rename onto the link's own name would turn the link
  // into a regular file and leave "target" with the old text.
  ASSERT_TRUE(writeFileReplacing(path("link").c_str(), "new", 3));
  std::string text;
  EXPECT_EQ(readWholeFile(path("target").c_str(), &text), fileOk);
  EXPECT_EQ(text, "new");
  EXPECT_TRUE(fs::is_symlink(path("link")));
  EXPECT_EQ(fs::status(path("target")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_EQ(readWholeFile(path("victim").c_str(), &text), fileOk);
  EXPECT_EQ(text, "keep");
  // Nothing else in the folder: target, link, victim, link.tmp.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
  // A rename that fails: the old file stays whole and the temporary file goes.
  injectRenameFailures(1, 1, EIO);
  int error = 0;
  EXPECT_FALSE(writeFileReplacing(path("target").c_str(), "newer", 5, &error));
  // Ends the injected failure at once, so that it cannot reach a later write.
  injectRenameFailures(0, 0, 0);
  EXPECT_EQ(error, EIO);
  EXPECT_EQ(readWholeFile(path("target").c_str(), &text), fileOk);
  EXPECT_EQ(text, "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

TEST_F(FilesTest, ALockIsHeldUntilItIsLetGo) {
  FileLock first, second;
  int error = 0;
  ASSERT_TRUE(lockFile(path("lock").c_str(), 0, &first, &error));
  // Both locks are asked for by one process, so the refusal shows that the lock belongs to its
  // FileLock; a POSIX record lock, owned by the process, would be granted twice.
  EXPECT_FALSE(lockFile(path("lock").c_str(), 30, &second, &error));
  EXPECT_EQ(error, EWOULDBLOCK);
  unlockFile(&first);
  EXPECT_TRUE(lockFile(path("lock").c_str(), 0, &second, &error));
  unlockFile(&second);
  EXPECT_FALSE(lockFile(path("no-such-dir/lock").c_str(), 0, &second, &error));
  EXPECT_EQ(error, ENOENT);
}

TEST_F(FilesTest, PathsAreMadeAbsoluteAgainstTheWorkingDirectory) {
  // The working directory belongs to the whole process, so it is kept here and restored at the
  // end, before TearDown removes the folder.
  const std::string before = workingDirectory();
  ASSERT_TRUE(enterDirectory(dir_.string().c_str()));
  // Compared with current_path() and not dir_, because the system reports the folder with links
  // resolved and the temporary folder's path may contain one.
  EXPECT_EQ(absolutePath("x/y.txt"), fs::current_path().string() + "/x/y.txt");
  EXPECT_EQ(absolutePath("/abs"), "/abs");
  // An empty path stays empty and does not turn into the working directory.
  EXPECT_EQ(absolutePath(""), "");
  EXPECT_TRUE(makeDirectory("made"));
  EXPECT_TRUE(makeDirectory("made"));  // already there
  EXPECT_TRUE(fileExists("made"));
  EXPECT_FALSE(fileReadable("none"));
  EXPECT_FALSE(enterDirectory("none"));
  ASSERT_TRUE(enterDirectory(before.c_str()));
}

}  // namespace

namespace {

// Every call of the module on a folder and a file named in UTF-8 beyond ASCII: the names reach
// the system as they are, and the working directory comes back in UTF-8.
TEST_F(FilesTest, NonAsciiNamesGoThroughEveryCall) {
  const std::string folder = path("Grüße Ünïcödé 日本");
  ASSERT_TRUE(makeDirectory(folder.c_str()));
  const std::string file = joinPath(folder, "lösung.txt");
  ASSERT_TRUE(writeFileReplacing(file.c_str(), "abc", 3));
  EXPECT_TRUE(fileExists(file.c_str()));
  EXPECT_TRUE(fileReadable(file.c_str()));
  uint64_t size = 0;
  EXPECT_TRUE(regularFileSize(file.c_str(), &size));
  EXPECT_EQ(size, 3u);
  std::string bytes;
  EXPECT_EQ(readWholeFile(file.c_str(), &bytes), fileOk);
  EXPECT_EQ(bytes, "abc");
  const std::string before = workingDirectory();
  ASSERT_TRUE(enterDirectory(folder.c_str()));
  // canonical() resolves links as the system does for the working directory, so the two agree even
  // when the temporary folder is reached through a link.
  EXPECT_EQ(workingDirectory(), fs::canonical(folder).string());
  EXPECT_EQ(absolutePath("lösung.txt"), fs::canonical(folder).string() + "/lösung.txt");
  ASSERT_TRUE(enterDirectory(before.c_str()));
  EXPECT_TRUE(fs::exists(fs::path(file)));
}

TEST(PathTest, JoinsWithOneSeparator) {
  // A backslash at the end counts as a separator, but the one that is added is a slash. An empty
  // folder adds none, since "/a.png" would point at the root.
  const struct {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"shots", "shot-00001.png", "shots/shot-00001.png"},
      {"shots/", "a.png", "shots/a.png"},
      {"C:\\Users\\p\\", "a.png", "C:\\Users\\p\\a.png"},
      {"C:\\Users\\p", "a.png", "C:\\Users\\p/a.png"},
      {"", "a.png", "a.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(joinPath(c.folder, c.name), c.joined) << c.folder;
}

}  // namespace
