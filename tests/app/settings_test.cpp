// The settings file: good and bad files read to the right settings and warnings, a saved file
// reads back the same, and the place the file lives in.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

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
    if (c.warning[0] == 0) {
      EXPECT_TRUE(warnings.empty()) << warnings[0];
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
    }
  }
}

TEST(SettingsTest, ASavedFileReadsBackTheSameAndReplacesTheOld) {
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
  settings.volume = 60;
  ASSERT_TRUE(saveSettings(path, settings));
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("volume = 60\n"), std::string::npos) << text.str();
  std::vector<std::string> warnings;
  EXPECT_TRUE(parseSettings(text.str(), path, &warnings) == settings);
  EXPECT_TRUE(warnings.empty());
  // Only the file itself is left: the temporary one was renamed over it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "deep" / "aura-tactics"),
                          fs::directory_iterator()),
            1);
  EXPECT_TRUE(loadSettings((dir / "missing.ini").string()) == Settings{});
  fs::remove_all(dir);
}

TEST(SettingsTest, TheFileLivesInTheConfigurationFolder) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::string savedConfig = config ? config : "";
  const std::string savedHome = home ? home : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(settingsPath(), "/cfg/aura-tactics/settings.ini");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(settingsPath(), "/home/player/.config/aura-tactics/settings.ini");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the standard says
  EXPECT_EQ(settingsPath(), "/home/player/.config/aura-tactics/settings.ini");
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
