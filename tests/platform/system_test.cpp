// The portable system routines: the settings and data folders of the XDG rules from the
// environment, and main's arguments passed on where no backend installed its own.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

TEST(SystemTest, MainsArgumentsPassOnAsGiven) {
  char program[] = "aura-tactics", option[] = "--trace", file[] = "spur-ü.jsonl";
  char* argv[] = {program, option, file, nullptr};
  EXPECT_EQ(programArguments(3, argv),
            (std::vector<std::string>{"aura-tactics", "--trace", "spur-ü.jsonl"}));
  EXPECT_TRUE(programArguments(0, argv).empty());
  EXPECT_FALSE(executablePath().empty());
}

}  // namespace
