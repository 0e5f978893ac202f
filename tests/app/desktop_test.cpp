// The desktop's small things: the forms of --window, and the folder F12 writes into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "platform/pictures_folder.h"

namespace {

// Each case is one command line with the outcome parseOptions must give; a refused line is judged
// by a fragment of its fault text alone.
struct WindowCase {
  std::vector<std::string> words;  // after the program's name
  bool accepted;
  int32_t scale;        // when accepted
  bool fullScreen;      // when accepted
  const char* refusal;  // part of the fault when refused
};

TEST(DesktopTest, WindowTakesItsScaleJoinedOrAsTheNextWordButNeverAnOption) {
  const WindowCase cases[] = {
      {{"--window"}, true, 0, false, ""},
      {{"--window=2"}, true, 2, false, ""},
      {{"--window", "2"}, true, 2, false, ""},
      {{"--window", "16"}, true, 16, false, ""},
      {{"--window", "--seed", "3"}, true, 0, false, ""},
      {{"--window", "--fullscreen"}, false, 0, false, "conflict"},
      {{"--window", "0"}, false, 0, false, "not \"0\""},
      {{"--window", "17"}, false, 0, false, "not \"17\""},
      {{"--window", "big"}, false, 0, false, "not \"big\""},
      {{"--window="}, false, 0, false, "not \"\""},
      // A word after the scale is no second scale (a word alone would be a file to open).
      {{"--window", "2", "--3"}, false, 0, false, "unknown option --3"},
  };
  for (const WindowCase& c : cases) {
    options = Options{};
    std::vector<std::string> words = {"aura-tactics"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    std::string fault;
    const bool accepted = parseOptions(static_cast<int>(argv.size()), argv.data(), &fault);
    const std::string given = words.size() > 2 ? words[1] + " " + words[2] : words[1];
    EXPECT_EQ(accepted, c.accepted) << given << ": " << fault;
    if (accepted) {
      EXPECT_TRUE(options.window) << given;
      EXPECT_EQ(options.scale, c.scale) << given;
    } else {
      EXPECT_NE(fault.find(c.refusal), std::string::npos) << given << ": " << fault;
    }
  }
  options = Options{};
}

TEST(DesktopTest, ScreenshotsGoToThePicturesFolderFoundFirst) {
  struct Case {
    const char* variable;
    const char* desktop;  // what the desktop's user-dirs.dirs names
    const char* home;
    bool homePictures;  // ~/Pictures exists
    const char* chosen;
  };
  const Case cases[] = {
      {"/shots", "/home/ann/Bilder", "/home/ann", true, "/shots"},
      {"", "/home/ann/Bilder", "/home/ann", true, "/home/ann/Bilder"},
      // A pictures folder set to the home folder means none.
      {"", "/home/ann", "/home/ann", true, "/home/ann/Pictures"},
      {"", "/home/ann/", "/home/ann", false, "/start"},
      {"", "", "/home/ann", true, "/home/ann/Pictures"},
      {"", "", "/home/ann", false, "/start"},
      {"", "", "", true, "/start"},
      // Relative paths are not folders of the desktop's conventions.
      {"shots", "Bilder", "/home/ann", false, "/start"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(choosePicturesFolder(c.variable, c.desktop, c.home, c.homePictures, "/start"),
              c.chosen)
        << "variable \"" << c.variable << "\", desktop \"" << c.desktop << "\"";
}

}  // namespace
