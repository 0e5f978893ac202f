// The system routines of Linux: the settings and data folders of the XDG rules from the
// environment, the pictures folder of the desktop's user-dirs.dirs, and main's arguments passed
// on where no backend installed its own.
#include "platform/system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pictures_folder.h"

namespace {

// Sets or clears an environment variable for a scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(SystemTest, FoldersFollowTheXdgRules) {
  const struct {
    const char *config, *data, *home;
    const char *settings, *userData;
  } cases[] = {
      {"/cfg", "/dat", "/home/p", "/cfg/aura-tactics", "/dat/aura-tactics"},
      {nullptr, nullptr, "/home/p", "/home/p/.config/aura-tactics",
       "/home/p/.local/share/aura-tactics"},
      // Relative folders are ignored, as the rules say.
      {"cfg", "dat", "/home/p", "/home/p/.config/aura-tactics",
       "/home/p/.local/share/aura-tactics"},
      {"/cfg", nullptr, nullptr, "/cfg/aura-tactics", ""},
      {nullptr, nullptr, nullptr, "", ""},
      {nullptr, nullptr, "", "", ""},
  };
  for (const auto& c : cases) {
    ScopedVariable config("XDG_CONFIG_HOME", c.config), data("XDG_DATA_HOME", c.data),
        home("HOME", c.home);
    EXPECT_EQ(settingsFolder(), c.settings) << (c.config ? c.config : "-");
    EXPECT_EQ(dataFolder(), c.userData) << (c.data ? c.data : "-");
  }
}

// user-dirs.dirs is read as the desktop writes it, as a file: nothing in it runs, a line that is
// not whole or a path that is not absolute counts for nothing, and a file too large to be the
// desktop's, or not a regular file, is passed over without waiting on it.
TEST(SystemTest, ThePicturesFolderOfUserDirsDirsIsReadNotRun) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "aura-userdirs-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const std::string home = (root / "home").string();
  const fs::path config = root / "config";
  fs::create_directories(home + "/.config");
  fs::create_directories(config);
  ScopedVariable homeVariable("HOME", home.c_str()), pictures("XDG_PICTURES_DIR", nullptr);

  struct Case {
    const char* name;
    std::string text;          // user-dirs.dirs
    std::string expected;      // "~" stands for the home folder
    bool inConfigHome = true;  // else in ~/.config, XDG_CONFIG_HOME unset
  };
  const std::string large = std::string(70 * 1024, '#') + "\nXDG_PICTURES_DIR=\"/srv/shots\"\n";
  const std::vector<Case> cases = {
      {"under home", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Bilder"},
      {"in ~/.config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Bilder", false},
      {"absolute among others",
       "# XDG_PICTURES_DIR=\"/commented\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "  XDG_PICTURES_DIR=\"/srv/shots\"\n",
       "/srv/shots"},
      {"the last line wins", "XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"/second\"",
       "/second"},
      {"escapes and a command kept as letters",
       "XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\" $(touch PWNED) `touch PWNED`\"\n",
       "~/a \"b\" $(touch PWNED) `touch PWNED`"},
      {"the home folder is none", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/start"},
      {"a quote left open", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", "/start"},
      {"relative", "XDG_PICTURES_DIR=\"Bilder\"\n", "/start"},
      {"another variable", "XDG_PICTURES_DIR=\"$HOMEWARD/x\"\n", "/start"},
      {"too large", large, "/start"},
      {"no file", "", "/start"},
      {"a FIFO", "", "/start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = (c.inConfigHome ? config : fs::path(home) / ".config") / "user-dirs.dirs";
    ScopedVariable configHome("XDG_CONFIG_HOME", c.inConfigHome ? config.c_str() : nullptr);
    fs::remove(file);
    if (std::string(c.name) == "a FIFO")
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    else if (!c.text.empty())
      std::ofstream(file, std::ios::binary) << c.text;
    const std::string expected = c.expected[0] == '~' ? home + c.expected.substr(1) : c.expected;
    EXPECT_EQ(picturesFolder("/start"), expected);
    fs::remove(file);
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

TEST(SystemTest, MainsArgumentsPassOnAsGiven) {
  char program[] = "aura-tactics", option[] = "--trace", file[] = "spur-ü.jsonl";
  char* argv[] = {program, option, file, nullptr};
  EXPECT_EQ(programArguments(3, argv),
            (std::vector<std::string>{"aura-tactics", "--trace", "spur-ü.jsonl"}));
  EXPECT_TRUE(programArguments(0, argv).empty());
  EXPECT_FALSE(executablePath().empty());
}

}  // namespace
