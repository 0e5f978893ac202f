// The settings file's [keys] and [pad] sections: bindings read, bad lines reported with the
// binding kept, and a file with changed bindings written and read back the same.
#include <gtest/gtest.h>

#include "app/settings.h"

namespace {

TEST(DeviceSettingsTest, SectionsBindKeysAndPadButtonsAndBadLinesKeepTheDefault) {
  const Settings defaults;
  Settings azerty = defaults;
  azerty.keys.keys[actionSpellNext][0] = keyA + 22;  // W
  azerty.keys.keys[actionLeft][1] = keyA;
  azerty.keys.keys[actionLeft][0] = keyLeft;
  Settings pad = defaults;
  pad.pad.cursorSpeed = 900;
  pad.pad.deadZone = 30 * padAxisLimit / 100;
  pad.pad.actions[padY] = actionMute;
  pad.pad.actions[padStart] = actionNone;
  Settings louder = defaults;
  louder.volume = 40;
  struct {
    const char* text;
    Settings expected;
    const char* warning;  // the first warning, "" for none
  } cases[] = {
      {"[keys]\nspell_next = W\nleft = Left A\n", azerty, ""},
      {"[ keys ]\n  spell_next=W # the key left of E\nleft = Left   A\n", azerty, ""},
      {"[pad]\ncursor_speed = 900\ndead_zone = 30\ny = mute\nstart = none\n", pad, ""},
      // The lines before the first section are the main settings, whatever follows.
      {"volume = 40\n[pad]\n", louder, ""},
      {"[keys]\nvolume = 40\n", defaults, "s.ini:2: unknown key action \"volume\""},
      {"[keys]\nleft = Q W E\n", defaults, "s.ini:2: left takes one or two"},
      {"[keys]\nleft = Kana\n", defaults, "s.ini:2: \"Kana\" is not a key"},
      {"[keys]\nleft = Escape\n", defaults, "s.ini:2: \"Escape\" is not a key"},
      {"[keys]\nleft_button = A\n", defaults, "s.ini:2: unknown key action"},
      {"[pad]\ncursor_speed = 5\n", defaults, "s.ini:2: cursor_speed is"},
      {"[pad]\ndead_zone = 95\n", defaults, "s.ini:2: dead_zone is"},
      {"[pad]\nz = mute\n", defaults, "s.ini:2: unknown pad button \"z\""},
      {"[pad]\na = fire\n", defaults, "s.ini:2: unknown action \"fire\""},
      {"[mouse]\nspeed = 3\n", defaults, "s.ini:1: unknown section [mouse]"},
      // A bad line after a good one for the same name keeps the good one.
      {"[keys]\nspell_next = W\nleft = Left A\nspell_next = W W W\n", azerty, "s.ini:4:"},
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
    // What was read is written so that it reads back the same.
    std::vector<std::string> again;
    EXPECT_TRUE(parseSettings(formatSettings(settings), "s.ini", &again) == settings);
    EXPECT_TRUE(again.empty());
  }
  // Default bindings write no section at all.
  EXPECT_EQ(formatSettings(defaults).find('['), std::string::npos);
}

}  // namespace
