// aura-gen: writes every picture and sound of the game and copies the stage files beside them.
// Usage: aura-gen --out DIR --stages DIR [--fonts DIR]
//        aura-gen --windows-icon FILE   (the Windows executable's icon file)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/gen/art.h"
#include "tools/gen/art_editor.h"
#include "tools/gen/art_help.h"
#include "tools/gen/icon_png.h"
#include "tools/gen/wave.h"

namespace {

using DrawSheet = void (*)(Canvas*);

// One sheet to write: the sheet value looks up size and file name in sheets, and draw paints over
// a canvas already filled with fill.
struct SheetJob {
  Sheet sheet;
  DrawSheet draw;
  uint8_t fill;  // what lies where no picture is drawn
};

// Only sheets listed here are written, so a new Sheet value needs a row of its own.
const SheetJob sheetJobs[] = {
    {sheetTeam, drawTeamSheet, transparentIndex},
    {sheetTitle, drawTitleSheet, transparentIndex},
    {sheetBack, drawBackSheet, blackIndex},
    {sheetChar, drawCharSheet, transparentIndex},
    {sheetArea, drawAreaSheet, transparentIndex},
    {sheetWord, drawWordSheet, transparentIndex},
    {sheetEndBack, drawEndBackSheet, transparentIndex},
    {sheetIcon, drawIconSheet, blackIndex},
};

// One sound to write: make fills an empty buffer, which is then saved under fileName in the output
// folder.
struct SoundJob {
  const char* fileName;
  void (*make)(SoundBuffer*);
};

const SoundJob soundJobs[] = {{"@Beep005@22St.wav", makeLogoChime},
                              {"pochi01@11.wav", makeKeyClick},
                              {"@MagicC@11.wav", makeTitleHum},
                              {"Beep001@11.wav", makeEndingBells}};

// Reads the whole file into memory, then replaces the target. Binary mode on both sides keeps line
// endings as they are.
bool copyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << text.str();
  return static_cast<bool>(out);
}

// Copies gamedata.txt and the five record files it names.
bool copyStages(const std::string& from, const std::string& to) {
  std::ifstream config(from + "/gamedata.txt");
  if (!config) {
    std::fprintf(stderr, "aura-gen: cannot read %s/gamedata.txt\n", from.c_str());
    return false;
  }
  std::string word;
  // Read only to step past it; the loop overwrites the word with the first file name.
  config >> word;  // the stage count
  for (int32_t i = 0; i < 5; ++i) {
    // Names are split at white space, so they cannot contain blanks. Refusing a slash keeps each
    // one a plain name that can be joined to both folders.
    if (!(config >> word) || word.size() > 29 || word.find('/') != std::string::npos) {
      std::fprintf(stderr, "aura-gen: gamedata.txt lacks a usable stage file name %d\n", i + 1);
      return false;
    }
    if (!copyFile(from + "/" + word, to + "/" + word)) {
      std::fprintf(stderr, "aura-gen: cannot copy %s\n", word.c_str());
      return false;
    }
  }
  // Copied last, so the list reaches the target only after the five files it names.
  return copyFile(from + "/gamedata.txt", to + "/gamedata.txt");
}

}  // namespace

// Exits with 0 on success, 1 when a step fails and 2 when the output folder is not given. The
// steps stop at the first failure, and files written before it stay.
int main(int argc, char** argv) {
  std::string out, stages, fonts = "/usr/share/fonts/truetype/dejavu", windowsIcon;
  // Reads options as pairs of name and value. A last option without a value is ignored, so "--out"
  // alone ends in the usage text; unknown pairs are skipped, and a repeated option takes its last
  // value.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--windows-icon") == 0)
      windowsIcon = argv[i + 1];
    else if (std::strcmp(argv[i], "--out") == 0)
      out = argv[i + 1];
    else if (std::strcmp(argv[i], "--stages") == 0)
      stages = argv[i + 1];
    else if (std::strcmp(argv[i], "--fonts") == 0)
      fonts = argv[i + 1];
  }
  std::string fault;
  // The Windows build's icon file alone: the picture needs no font.
  if (!windowsIcon.empty()) {
    Colour palette[256];
    buildPalette(palette);
    if (writeWindowsIcon(windowsIcon, palette, &fault)) return 0;
    std::fprintf(stderr, "aura-gen: %s\n", fault.c_str());
    return 1;
  }
  if (out.empty()) {
    std::fprintf(stderr,
                 "usage: aura-gen --out DIR [--stages DIR] [--fonts DIR]\n"
                 "       aura-gen --windows-icon FILE\n");
    return 2;
  }
  // Comes before anything is written, as every sheet is drawn from this table's sizes.
  if (!checkLayout(&fault)) {
    std::fprintf(stderr, "aura-gen: layout: %s\n", fault.c_str());
    return 1;
  }
  if (!openFonts(fonts, &fault)) {
    std::fprintf(stderr, "aura-gen: %s\n", fault.c_str());
    return 1;
  }
  Colour palette[256];
  buildPalette(palette);
  // Each sheet gets a fresh canvas, while the palette is shared so that an index means the same
  // colour on all of them.
  for (const SheetJob& job : sheetJobs) {
    Canvas canvas;
    makeCanvas(&canvas, sheets[job.sheet].width, sheets[job.sheet].height, job.fill);
    job.draw(&canvas);
    const std::string path = out + "/" + sheets[job.sheet].fileName;
    if (!writeBitmapFile(path, canvas, palette)) {
      std::fprintf(stderr, "aura-gen: cannot write %s\n", path.c_str());
      closeFonts();
      return 1;
    }
  }
  // The calls run from left to right and stop at the first failure, so fault belongs to the one
  // that failed.
  if (!writeOverlaySheet(out, palette, &fault) || !writeIconPictures(out, palette, &fault) ||
      !writeEditorSheet(out, palette, &fault)) {
    std::fprintf(stderr, "aura-gen: %s\n", fault.c_str());
    closeFonts();
    return 1;
  }
  // The sounds and stage files need no lettering, so failures from here on have no fonts to
  // release.
  closeFonts();
  for (const SoundJob& job : soundJobs) {
    SoundBuffer sound;
    job.make(&sound);
    const std::string path = out + "/" + job.fileName;
    if (!writeWaveFile(path, sound)) {
      std::fprintf(stderr, "aura-gen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  // Without --stages the copy is skipped and the run still succeeds.
  if (!stages.empty() && !copyStages(stages, out)) return 1;
  return 0;
}
