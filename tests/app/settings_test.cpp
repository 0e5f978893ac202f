// The settings file: good and bad files read to the right settings and warnings, a saved file
// reads back the same, and the place the file lives in.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Each case is parsed from its own text with an empty warning list, so no case depends on another.
// The full Settings value is compared, so a line that also changed some other field would fail
// here.
TEST(SettingsTest, GoodAndBadFilesGiveTheirValuesAndTheDefaultsWithALineNamed) {
  const Settings defaults;
  Settings window = defaults;
  window.fullScreen = false;
  window.scale = 3;
  Settings quiet = defaults;
  quiet.volume = 40;
  quiet.muted = true;
  quiet.pauseOnFocusLoss = false;
  struct {
    const char* text;
    Settings expected;
    const char* warning;  // the first warning, "" for none
  } cases[] = {
      {"", defaults, ""},
      {"# only a comment\n\n   \n", defaults, ""},
      {"display = window\nscale = 3\n", window, ""},
      {"  display=window  # trailing comment\r\nscale=3\r\n", window, ""},
      {"volume = 40\nmute = yes\npause_on_focus_loss = no\n", quiet, ""},
      {"scale = auto\n", defaults, ""},
      {"display = big\n", defaults, "s.ini:1: display is"},
      {"\nscale = 0\n", defaults, "s.ini:2: scale is"},
      {"scale = 17\n", defaults, "s.ini:1: scale is"},
      {"scale = -2\n", defaults, "s.ini:1: scale is"},
      {"volume = 101\n", defaults, "s.ini:1: volume is"},
      {"volume = loud\n", defaults, "s.ini:1: volume is"},
      {"volume =\n", defaults, "s.ini:1: volume is"},
      {"mute = maybe\n", defaults, "s.ini:1: mute is"},
      {"colour = blue\n", defaults, "s.ini:1: unknown setting \"colour\""},
      {"fullscreen\n", defaults, "s.ini:1: expected \"name = value\""},
      // A bad value takes the default even after a good one for the same name.
      {"volume = 40\nmute = yes\npause_on_focus_loss = no\nvolume = 500\nvolume = 40\n", quiet,
       "s.ini:4: volume is"},
      {"display = window\nscale = 3\ndisplay = 7\ndisplay = window\n", window, "s.ini:3: display"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> warnings;
    const Settings settings = parseSettings(c.text, "s.ini", &warnings);
    EXPECT_TRUE(settings == c.expected);
    // An empty warning text marks a case that must parse silently. The streamed warnings[0] is
    // only evaluated when the check fails, and then the list has an element.
    if (c.warning[0] == 0) {
      EXPECT_TRUE(warnings.empty()) << warnings[0];
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      // rfind with position 0 only matches at the start, so this is a prefix test: the file name,
      // line number and setting must open the message, and the rest of the wording is free.
      EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
    }
  }
}

// The folders "deep/aura-tactics" do not exist when the first save runs, so saveSettings has to
// create them itself.
TEST(SettingsTest, ASavedFileReadsBackTheSameAndReplacesTheOld) {
  // The process id keeps test processes running at once in separate folders. The remove_all after
  // it clears what an earlier process with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("aura-settings-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const std::string path = (dir / "deep" / "aura-tactics" / "settings.ini").string();
  Settings settings;
  settings.fullScreen = false;
  settings.scale = 2;
  settings.volume = 70;
  settings.muted = true;
  ASSERT_TRUE(saveSettings(path, settings));
  EXPECT_TRUE(loadSettings(path) == settings);
  // The second save goes over an existing file. Volume moves from 70 to 60 so that the new text
  // can be told from the old.
  settings.volume = 60;
  ASSERT_TRUE(saveSettings(path, settings));
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("volume = 60\n"), std::string::npos) << text.str();
  std::vector<std::string> warnings;
  // Parsing the text directly gives access to the warnings: a file the game wrote itself must
  // cause none.
  EXPECT_TRUE(parseSettings(text.str(), path, &warnings) == settings);
  EXPECT_TRUE(warnings.empty());
  // Only the file itself is left: the temporary one was renamed over it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "deep" / "aura-tactics"),
                          fs::directory_iterator()),
            1);
  EXPECT_TRUE(loadSettings((dir / "missing.ini").string()) == Settings{});
  fs::remove_all(dir);
}

TEST(SettingsTest, ASaveKeepsTheLinesTheGameCouldNotReadAsTheyWereAndNamesThem) {
  const fs::path dir = fs::temp_directory_path() / ("aura-unread-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "settings.ini").string();
  // A newer game's setting, a value this one cannot read, a key action it does not know, a line
  // that is no setting, and a section of its own.
  const std::vector<std::string> unread = {"language = fr  # a newer game's",
                                           "volume = loud",
                                           "jump = Q",
                                           "just words",
                                           "[audio]",
                                           "reverb = on"};
  std::ofstream(path) << "# mine\n"
                      << unread[0] << "\n"
                      << unread[1] << "\ndisplay = window\n"
                      << "[keys]\npause = Q\n"
                      << unread[2] << "\n"
                      << unread[3] << "\n"
                      << unread[4] << "\n"
                      << unread[5] << "\n";
  // Loading prints warnings of its own. They are captured and dropped here, so that the text
  // captured around the save holds only what the save prints.
  testing::internal::CaptureStderr();
  Settings settings = loadSettings(path);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(settings.fullScreen);
  // The file still has "volume = loud", which the save must keep. The new 50 therefore has to win
  // over a kept line of the same name when the file is read again.
  settings.volume = 50;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(saveSettings(path, settings));
  const std::string printed = testing::internal::GetCapturedStderr();
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  for (size_t i = 0; i < unread.size(); i++) {
    SCOPED_TRACE(unread[i]);
    // The newlines on both sides make this a match of a whole line, so a kept line that was
    // trimmed, commented out or extended would not be found.
    EXPECT_NE(text.str().find("\n" + unread[i] + "\n"), std::string::npos) << text.str();
    // Builds the place the message must name. For i = 1 it is ":3: kept as it was: ", and for i =
    // 2 it is ":7: kept as it was: ", as three readable lines stand between them.
    std::string where = ":";
    where += std::to_string(i < 2 ? i + 2 : i + 5);
    where += ": kept as it was: ";
    EXPECT_NE(printed.find(where), std::string::npos) << printed;
  }
  // The game's own lines win over those it could not read: the file reads back as saved, with
  // the same lines it cannot read.
  std::vector<std::string> warnings;
  EXPECT_TRUE(parseSettings(text.str(), path, &warnings) == settings) << text.str();
  // Six lines are kept but five warnings are expected, so a kept line does not always add a
  // warning of its own.
  EXPECT_EQ(warnings.size(), 5u) << text.str();
  fs::remove_all(dir);
}

// What loadSettings prints, and whether a later save leaves the file alone.
struct Loaded {
  Settings settings;
  std::string printed;
};
// The load has to run between the two capture calls, so printed is filled in afterwards. Captures
// of stderr cannot be nested: do not call this while another one is open.
Loaded loadPrinting(const std::string& path) {
  testing::internal::CaptureStderr();
  Loaded loaded{loadSettings(path), ""};
  loaded.printed = testing::internal::GetCapturedStderr();
  return loaded;
}

TEST(SettingsTest, AFileThatCannotBeReadIsReportedAndKeptAndALinkIsWrittenThrough) {
  const fs::path dir = fs::temp_directory_path() / ("aura-kept-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Settings quiet;
  quiet.volume = 40;
  // One byte over the limit, the smallest size that must be refused.
  const std::string big(maxSettingsSize + 1, '#');
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, which is why the large text is
    // passed as an argument.
    void (*make)(const fs::path& file, const std::string& big);
    const char* printed;  // the start of the warning, "" for none
  } cases[] = {
      {"a folder", [](const fs::path& f, const std::string&) { fs::create_directory(f); },
       "not a regular file"},
      {"a FIFO", [](const fs::path& f, const std::string&) { mkfifo(f.c_str(), 0600); },
       "not a regular file"},
      {"a link to /dev/zero",
       [](const fs::path& f, const std::string&) { fs::create_symlink("/dev/zero", f); },
       "not a regular file"},
      {"too large", [](const fs::path& f, const std::string& b) { std::ofstream(f) << b; },
       "larger than 64 KiB"},
  };
  // Files are numbered in table order from 1. The checks after the loop rely on it: settings-2.ini
  // is the FIFO and settings-3.ini the link, so a case added or moved above them changes those
  // names.
  int32_t number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / ("settings-" + std::to_string(++number) + ".ini");
    c.make(file, big);
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never ends,
    // so a load that simply read these would hang the test.
    const Loaded loaded = loadPrinting(file.string());
    EXPECT_TRUE(loaded.settings == Settings{});
    EXPECT_NE(loaded.printed.find("cannot read the settings " + file.string() + " (" + c.printed +
                                  "): using the defaults and leaving the file as it is"),
              std::string::npos)
        << loaded.printed;
    // The save at the end leaves it as it was.
    const fs::file_type type = fs::symlink_status(file).type();
    // Leaving an unreadable file alone counts as success: the save returns true without having
    // written.
    EXPECT_TRUE(saveSettings(file.string(), quiet));
    // symlink_status does not follow links, so a link replaced by a regular file shows up as a
    // changed type.
    EXPECT_EQ(fs::symlink_status(file).type(), type);
    if (type == fs::file_type::regular) {
      EXPECT_EQ(fs::file_size(file), big.size());
    }
  }
  EXPECT_TRUE(fs::is_fifo(dir / "settings-2.ini"));
  EXPECT_TRUE(fs::is_symlink(dir / "settings-3.ini"));

  // A file the player may not read (the game run as another user): kept as well.
  const fs::path locked = dir / "locked.ini";
  std::ofstream(locked) << "volume = 40\n";
  fs::permissions(locked, fs::perms::none);
  // Lets the child reach the file after it has changed user. It can also create and rename files
  // in this folder, so the folder's permissions are not what keeps the locked file from being
  // replaced.
  fs::permissions(dir, fs::perms::all);
  // Giving up root cannot be undone, so it happens in a child process and the test itself keeps
  // its rights.
  const pid_t child = fork();
  // The group is changed before the user, because a process that is no longer root may not change
  // its group. The child leaves through _exit, so it never runs the rest of the tests or the
  // parent's exit handlers.
  if (child == 0) {
    // Root reads every file: the check runs as nobody.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    const Loaded loaded = loadPrinting(locked.string());
    const bool reported =
        loaded.printed.find("(Permission denied): using the defaults") != std::string::npos;
    // The exit code tells the parent what failed: 1 for a missing message, 2 for a save that
    // returned false, 3 above for a user that could not be changed.
    _exit(!reported ? 1 : !saveSettings(locked.string(), quiet) ? 2 : 0);
  }
  // Starting from -1 means a waitpid that fails is not taken for success. A status of 0 means a
  // normal exit with code 0, so a crash fails too.
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  fs::permissions(locked, fs::perms::owner_read);
  // The settings passed to the save also have volume 40, so the value would not show an overwrite.
  // The size does: the file must still be its original 12 bytes.
  EXPECT_EQ(fs::file_size(locked), std::string("volume = 40\n").size());

  // A link (a dotfiles folder) is written through and stays a link.
  fs::create_directory(dir / "dotfiles");
  std::ofstream(dir / "dotfiles" / "settings.ini") << "mute = yes\n";
  // A relative target is resolved from the folder of the link, not from the working directory.
  fs::create_symlink("dotfiles/settings.ini", dir / "linked.ini");
  EXPECT_TRUE(loadPrinting((dir / "linked.ini").string()).settings.muted);
  ASSERT_TRUE(saveSettings((dir / "linked.ini").string(), quiet));
  // Renaming a new file over the link's own path would turn it into a regular file. This check and
  // the next together show that the target was changed and the link was not.
  EXPECT_TRUE(fs::is_symlink(dir / "linked.ini"));
  EXPECT_TRUE(loadPrinting((dir / "dotfiles" / "settings.ini").string()).settings == quiet);
  fs::remove_all(dir);
}

TEST(SettingsTest, WarningsAreCappedAndEscapedAndAByteOrderMarkIsSkipped) {
  const fs::path dir = fs::temp_directory_path() / ("aura-warn-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "settings.ini";
  // The three bytes before "volume" are the UTF-8 byte order mark. If they were taken as part of
  // the name, the setting would be unknown and the volume would not be 40.
  std::ofstream(file) << "\xef\xbb\xbfvolume = 40\n";
  Loaded loaded = loadPrinting(file.string());
  EXPECT_EQ(loaded.settings.volume, 40);
  EXPECT_EQ(loaded.printed, "");
  std::string noise;
  // No line has an equals sign, so each one gives a warning, and each holds an escape byte and a
  // byte that is not valid UTF-8.
  for (int i = 0; i < 5000; i++) noise += "\x1b[2J\xff\n";
  std::ofstream(file) << noise;
  loaded = loadPrinting(file.string());
  const std::string first =
      "aura-tactics: " + file.string() + ":1: expected \"name = value\", found \"\\x1b[2J\\xff\"\n";
  EXPECT_EQ(loaded.printed.rfind(first, 0), 0u) << loaded.printed.substr(0, 200);
  // Ten warnings and one line with the count of the rest: 5000 - 10 = 4990.
  EXPECT_EQ(std::count(loaded.printed.begin(), loaded.printed.end(), '\n'), 11);
  EXPECT_NE(loaded.printed.find(file.string() + ": 4990 more warnings\n"), std::string::npos);
  EXPECT_EQ(loaded.printed.find('\x1b'), std::string::npos);
  fs::remove_all(dir);
}

TEST(SettingsTest, TheFileLivesInTheConfigurationFolder) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // The values are copied because the setenv calls below may invalidate the pointers getenv
  // returned. Afterwards the pointers are only tested for null.
  const std::string savedConfig = config ? config : "";
  const std::string savedHome = home ? home : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(settingsPath(), "/cfg/aura-tactics/settings.ini");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(settingsPath(), "/home/player/.config/aura-tactics/settings.ini");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the standard says
  EXPECT_EQ(settingsPath(), "/home/player/.config/aura-tactics/settings.ini");
  // The environment belongs to the whole process, so later tests would see these values. A
  // variable that was not set is removed again rather than set to an empty string.
  if (config)
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  if (home)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace

TEST(SettingsTest, AssistsReadBackAndSetWordsChangeOneSettingOrAreRefused) {
  Settings assisted;
  // The values are given by position, so they depend on the order of the fields in Assists. An
  // assist lost in writing or reading would come back as its default and fail the comparison.
  assisted.assists = Assists{true, 50, true, true, true};
  std::vector<std::string> warnings;
  EXPECT_TRUE(parseSettings(formatSettings(assisted), "s.ini", &warnings) == assisted);
  EXPECT_TRUE(warnings.empty());
  // With every assist off, the file says so in words a player can change.
  const std::string plain = formatSettings(Settings{});
  for (const char* line :
       {"send = drag\n", "speed = 100\n", "cursor = normal\n", "cues = colour\n", "speech = no\n"})
    EXPECT_NE(plain.find(line), std::string::npos) << line;

  struct {
    const char* word;
    bool accepted;
    const char* fault;  // the start of the reason for a refused word
  } cases[] = {
      {"send=click", true, ""},
      {"speed = 75", true, ""},
      {"cues=shapes", true, ""},
      {"volume=30", true, ""},
      {"keys.left=A", true, ""},
      {"speed=60", false, "--set speed=60: speed is 100, 75 or 50"},
      {"speed", false, "--set takes NAME=VALUE"},
      {"loud=yes", false, "--set loud=yes: unknown setting"},
      {"mouse.x=1", false, "--set mouse.x=1: unknown section"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // Fresh settings for every word, so that a change made by one accepted word cannot hide that
    // the next one did nothing.
    Settings settings;
    std::string fault;
    EXPECT_EQ(applySettingWord(c.word, &settings, &fault), c.accepted);
    if (c.accepted) {
      // This only works for words that differ from the defaults: speed = 75 counts as a change
      // because the default is 100. A new accepted case must do the same.
      EXPECT_FALSE(settings == Settings{});
    } else {
      // A refused word must leave the settings untouched.
      EXPECT_TRUE(settings == Settings{});
      EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault;
      // Warnings about a file may say which value is used instead. A refused word has no such
      // replacement, so its reason must not speak of using one.
      EXPECT_EQ(fault.find("using"), std::string::npos) << fault;
    }
  }
}
