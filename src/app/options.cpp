// The command line: parsing the options of one run and the usage text.
#include "app/options.h"

#include <algorithm>
#include <sstream>

#include "app/settings.h"
#include "app/stage_picture.h"
#include "input/script.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/workers.h"

// Holds the options of the run and fills them from the command line. parseOptions walks the words
// once from left to right, storing values in the shared options, then checks the combinations, so
// the order in which options are given does not matter to those checks. That second part also
// derives settings: --export and --verify choose the headless backend, and --verify becomes a
// replay. chosenBackend, headlessRun and makePathsAbsolute work on the result, so they belong
// after a successful parse. The help text comes from a table of its own.
Options options;

const char* const usage =
    "usage: aura-tactics [OPTION]...   (aura-tactics --help lists the options)\n";

namespace {

// The build names the default: "sdl" on Linux, "win32" in the Windows build.
#ifndef AURA_DEFAULT_BACKEND
#define AURA_DEFAULT_BACKEND "sdl"
#endif
// Kept apart from options.backend, where an empty string means that no option has named a backend.
// chooseBackend needs that difference: "--backend headless" must not clash with a default nobody
// typed.
const std::string defaultBackend = AURA_DEFAULT_BACKEND;

// --headless and --backend may name the backend once, or twice alike.
bool chooseBackend(const std::string& name) {
  // "--headless --backend headless" passes and "--headless --backend sdl" is refused. --export and
  // --verify come through here too, so they also refuse a different backend.
  if (name.empty() || (!options.backend.empty() && options.backend != name)) return false;
  options.backend = name;
  return true;
}

}  // namespace

namespace {

// Every option with its one line of --help.
struct OptionHelp {
  // Printed as it stands, but helpText also compares it with "--backend NAME" to find the row that
  // gets the list of backends; changing that row's text means changing the comparison.
  const char* form;
  const char* meaning;
};

// The rows feed --help alone and are printed in this order. parseOptions does not read them, so a
// new option needs a row here and a branch there.
const OptionHelp optionHelp[] = {
    {"--window[=SCALE]",
     "a window of 640 x 480 times SCALE, or --window SCALE (default: the largest that fits)"},
    {"--fullscreen", "full screen, whatever the settings file says"},
    {"--headless", "no display and no sound device: a virtual clock, for tests and tools"},
    {"--backend NAME", "the backend by name: "},  // the names of this build follow
    {"--content DIR",
     "the content folder (else $AURA_CONTENT, content beside the program, the installed one, .)"},
    {"--input FILE", "(headless) an input script; with --replay, the keys of the replay's timeline"},
    {"--frames N", "(headless) end after N flips"},
    {"--seed N", "seed the random generator with N"},
    {"--trace FILE", "one JSON line per flip: scene, stage, clock and the world in play"},
    {"--screenshot-at N[,N...]",
     "(headless) write the frame of each listed flip (from 1) as a PNG; a failure ends the run"},
    {"--screenshot-dir DIR",
     "where screenshots go (default: F12 the pictures folder, headless the start folder)"},
    {"--audio-out FILE", "(headless) write the mixed sound as a WAV file"},
    {"--show-times",
     "(headless) after a clear, show the run's time, the best and the par as a window does"},
    {"--record FILE", "record the run (seed, input, clock readings) as a replayable script"},
    {"--replay FILE",
     "play a recording back; the trace matches the recorded run, which goes on past its end"},
    {"--seek F", "with --replay: start the replay at flip F (its key frames are made first)"},
    {"--export FILE",
     "with --replay: a clip of it, headless (.webm/.mp4 through ffmpeg, else a folder of PNG "
     "frames and sound.wav)"},
    {"--from F", "with --export: the clip's first flip (default 1)"},
    {"--to F", "with --export: the clip's last flip (default: the recording's last)"},
    {"--scale N", "with --export: each pixel as N x N (1 to 8, default 1)"},
    {"--check", "check the content's configuration and stage files"},
    {"--pack FILE", "play (or check, dump, edit) the stages of a stage pack"},
    {"--make-pack DIR FILE", "pack the stages of content folder DIR into the stage pack FILE"},
    {"--verify RECORDING", "replay a recording headless and say as JSON whether it matches"},
    {"--force", "with --replay: play a recording made on other stages anyway"},
    {"--runs", "list the best runs kept"},
    {"--packs", "list the stage packs that come with the game, and your own"},
    {"--link FILE", "print the link of a pack, or of a recording (with --pack: and its pack)"},
    {"--stage-link N", "print the link of stage N (0-based) alone, of the stages or --pack"},
    {"--open LINK-OR-FILE",
     "play a link's pack, replay its run; a pack file plays, a recording replays (a file named "
     "alone opens so too)"},
    {"--make-site DIR",
     "write a static site of the --pack files (else these stages) and the runs of --runs FOLDER "
     "(verified now, or by --verdicts FILE...), with the page of --page DIR"},
    {"--verify-shard K/N",
     "verify shard K of N of the runs of --runs FOLDER against the --pack files into --out FILE"},
    {"--dump-stage N", "print what stage N (0-based) loads to, as JSON"},
    {"--edit N",
     "the stage editor on stage N, counted from 0 as --dump-stage counts (--edit 1 opens the "
     "screens' stage 2); one past the last adds a stage"},
    {"--render-stage N FILE", "draw the whole map of stage N as a PNG"},
    {"--render-shrink K", "with --render-stage: a picture K times smaller"},
    {"--solve N", "search for input that clears stage N (0-based); needs --out"},
    {"--seconds S", "with --solve: the time the search may take (default 60)"},
    {"--threads T",
     "with --solve, --make-site or --verify-shard: worker processes (default: one per core)"},
    {"--out FILE",
     "with --solve: where the solution script goes; with --verify-shard: the verdicts"},
    {"--best", "with --solve: keep the fastest clear found in the time given"},
    {"--prove", "with --make-pack or --check: solve every stage (--seconds S each), give its par"},
    {"--set NAME=VALUE",
     "one setting of settings.ini for this run, headless too (repeatable; keys.NAME, pad.NAME)"},
    {"--help", "this list"},
    {"--version", "the program's version"},
};

}  // namespace

std::string helpText() {
  std::string text =
      "Aura Tactics, a small real-time tactics game.\n"
      "usage: aura-tactics [OPTION]...\n"
      "With no option the game runs full screen (or as the settings file says).\n\n";
  for (const OptionHelp& option : optionHelp) {
    std::string form = std::string("  ") + option.form;
    // Pads the form to 28 columns so that the meanings line up. A form that fills the column still
    // gets one space: 30 characters become 31.
    form.resize(std::max<size_t>(form.size() + 1, 28), ' ');
    text += form + option.meaning;
    // The names are asked for when the text is built, so the backends must be registered before;
    // main does that first.
    if (std::string(option.form) == "--backend NAME") text += registeredBackendNames();
    text += "\n";
  }
  return text;
}

// Stops at the first word it cannot take, with the reason in *fault. Options read before that word
// stay set, so after a false return the options are only partly filled.
bool parseOptions(int argc, char** argv, std::string* fault) {
  auto refuse = [&](const std::string& why) {
    *fault = why;
    return false;
  };
  // The value of --from, --to or --scale cannot show whether it was typed, as "--scale 1" equals
  // the default. This flag lets the check after the loop refuse any of them without --export.
  bool haveClipSpan = false;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    bool missing = false;
    auto value = [&](std::string* out) {
      // The assignment inside the return sets missing and gives false in one step. Otherwise the
      // next word is taken whatever it looks like: "--trace --check" writes the trace to a file
      // named --check and runs no check. Moving i on keeps the loop from reading the value as an
      // option.
      if (i + 1 >= argc) return !(missing = true);
      *out = argv[++i];
      return true;
    };
    auto bad = [&](const std::string& given) {
      // missing picks the message: "--seed" as the last word needs a value, while "--seed x" does
      // not take "x".
      return refuse(missing ? "option " + arg + " needs a value"
                            : "option " + arg + " does not take \"" + given + "\"");
    };
    std::string text;
    uint64_t number = 0;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--headless") {
      if (!chooseBackend("headless")) return refuse("--headless names another backend than given");
    } else if (arg == "--backend") {
      if (!value(&text)) return bad(text);
      if (!chooseBackend(text)) return refuse("--backend " + text + " names a second backend");
    } else if (arg == "--window" || arg.rfind("--window=", 0) == 0) {
      // The scale as --window=N or --window N; a next word that is an option is not a scale.
      const bool joined = arg.size() > 8;
      // A word that does not start with a dash is taken as the scale, so "--window stage.zip" is
      // refused as a bad scale rather than opening the file.
      const bool spaced = !joined && i + 1 < argc && argv[i + 1][0] != '-';
      options.window = true;
      if (joined || spaced) {
        // Nine characters are cut off, the length of "--window=": "--window=3" leaves "3". With
        // nothing after the equals sign the scale is empty.
        const std::string scale = joined ? arg.substr(9) : argv[++i];
        if (!parseDecimal(scale, 16, &number) || number < 1)
          return refuse("option --window takes a scale from 1 to 16, not \"" + scale + "\"");
        options.scale = static_cast<int32_t>(number);
      }
    } else if (arg == "--fullscreen") {
      options.fullScreen = true;
    } else if (arg == "--content") {
      if (!value(&options.contentDir)) return bad("");
    } else if (arg == "--input") {
      if (!value(&options.inputPath)) return bad("");
    } else if (arg == "--frames") {
      // Zero is accepted here, but the check for --headless below tests for more than zero and so
      // lets "--frames 0" pass in a window.
      if (!value(&text) || !parseDecimal(text, UINT64_MAX / 2, &options.frames)) return bad(text);
    } else if (arg == "--seed") {
      if (!value(&text) || !parseDecimal(text, UINT32_MAX, &number)) return bad(text);
      // Zero is a seed like any other, so a flag and not the value tells that one was given.
      options.haveSeed = true;
      options.seed = static_cast<uint32_t>(number);
    } else if (arg == "--trace") {
      if (!value(&options.tracePath)) return bad("");
    } else if (arg == "--screenshot-at") {
      if (!value(&text)) return bad("");
      std::stringstream list(text);
      for (std::string item; std::getline(list, item, ',');) {
        // A bad item refuses the option with the whole list in the message, not the item alone.
        // Flips are kept in the order typed, repeats included, and a second --screenshot-at adds
        // to them.
        if (!parseDecimal(item, UINT64_MAX / 2, &number)) return bad(text);
        // Flip 0 is the window opening: nothing has been presented yet.
        if (number == 0) return refuse("--screenshot-at counts flips from 1 (the first frame)");
        options.screenshotFlips.push_back(number);
      }
    } else if (arg == "--screenshot-dir") {
      if (!value(&options.screenshotDir)) return bad("");
    } else if (arg == "--audio-out") {
      if (!value(&options.audioOutPath)) return bad("");
    } else if (arg == "--record") {
      if (!value(&options.recordPath)) return bad("");
    } else if (arg == "--replay") {
      if (!value(&options.replayPath)) return bad("");
    } else if (arg == "--seek") {
      if (!value(&text) || !parseDecimal(text, UINT64_MAX / 4, &number)) return bad(text);
      options.seek = number;
      // Flip 0 is accepted, so this flag is what the later checks look at.
      options.haveSeek = true;
    } else if (arg == "--export") {
      // An empty path is refused as well, because further down an empty exportPath means that no
      // export was asked for.
      if (!value(&options.exportPath) || options.exportPath.empty()) return bad("");
    } else if (arg == "--from") {
      if (!value(&text) || !parseDecimal(text, UINT64_MAX / 4, &number) || number < 1)
        return bad(text);
      options.exportFrom = number;
      haveClipSpan = true;
    } else if (arg == "--to") {
      if (!value(&text) || !parseDecimal(text, UINT64_MAX / 4, &number) || number < 1)
        return bad(text);
      // Being at least 1, a given end differs from 0, which the order check below takes as no end
      // given.
      options.exportTo = number;
      haveClipSpan = true;
    } else if (arg == "--scale") {
      if (!value(&text) || !parseDecimal(text, 8, &number) || number < 1) return bad(text);
      options.exportScale = static_cast<int32_t>(number);
      haveClipSpan = true;
    } else if (arg == "--render-stage") {
      // The cap keeps the cast to int32_t in range; whether the stage exists is not checked while
      // parsing. The number is taken first and the file second, and render is set once both are
      // there.
      if (!value(&text) || !parseDecimal(text, 1000000, &number)) return bad(text);
      if (!value(&options.renderPath)) return bad("");
      options.render = true;
      options.renderIndex = static_cast<int32_t>(number);
    } else if (arg == "--render-shrink") {
      if (!value(&text) || !parseDecimal(text, maxStagePictureShrink, &number) || number < 1)
        return bad(text);
      options.renderShrink = static_cast<int32_t>(number);
    } else if (arg == "--pack") {
      if (!value(&options.packPath)) return bad("");
      // packPath holds the last pack named and packPaths holds them all, in order. Both copies
      // need care when paths change, as in makePathsAbsolute.
      options.packPaths.push_back(options.packPath);
    } else if (arg == "--make-pack") {
      if (!value(&options.makePackDir) || !value(&options.makePackPath)) return bad("");
      options.makePack = true;
    } else if (arg == "--verify") {
      if (!value(&options.verifyPath)) return bad("");
    } else if (arg == "--force") {
      options.force = true;
    } else if (arg == "--packs") {
      options.packs = true;
    } else if (arg == "--show-times") {
      options.showTimes = true;
    } else if (arg == "--runs") {
      // With a folder after it: the runs of a site; alone: the list of the best runs kept.
      if (i + 1 < argc && argv[i + 1][0] != '-') {
        // The next word decides between the two meanings: "--runs best" adds a folder, "--runs
        // --packs" asks for the list. Repeating the option with folders collects them.
        options.runsFolders.push_back(argv[++i]);
      } else {
        options.runs = true;
      }
    } else if (arg == "--link") {
      if (!value(&options.linkPath)) return bad("");
    } else if (arg == "--stage-link") {
      if (!value(&text) || !parseDecimal(text, 1000000, &number)) return bad(text);
      options.stageLink = true;
      options.stageLinkIndex = static_cast<int32_t>(number);
    } else if (arg == "--open") {
      if (!value(&text)) return bad("");
      if (!options.openTarget.empty()) return refuse("--open opens one link or file");
      options.openTarget = text;
    } else if (arg == "--make-site") {
      if (!value(&options.makeSiteDir)) return bad("");
    } else if (arg == "--page") {
      if (!value(&options.pageDir)) return bad("");
    } else if (arg == "--verify-shard") {
      if (!value(&text)) return bad("");
      const size_t slash = text.find('/');
      uint64_t count = 0;
      // number is K and count is N: "2/4" passes, "0/4" and "3/2" are refused. K of at least 1 and
      // at most N keeps N above zero, so a shardCount above zero can stand for the option being
      // given.
      if (slash == std::string::npos ||
          !parseDecimal(text.substr(0, slash), maxWorkers * 1024, &number) ||
          !parseDecimal(text.substr(slash + 1), maxWorkers * 1024, &count) || number < 1 ||
          number > count)
        return refuse("option --verify-shard takes K/N with 1 <= K <= N, not \"" + text + "\"");
      options.shardIndex = static_cast<int32_t>(number);
      options.shardCount = static_cast<int32_t>(count);
    } else if (arg == "--verdicts") {
      if (!value(&text)) return bad("");
      // The first path is taken whatever it looks like; the words after it are taken up to the
      // next one that starts with a dash. A pack or recording named alone must therefore not
      // follow this list directly.
      options.verdictPaths.push_back(text);
      while (i + 1 < argc && argv[i + 1][0] != '-') options.verdictPaths.push_back(argv[++i]);
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg == "--dump-stage") {
      if (!value(&text) || !parseDecimal(text, 1000000, &number)) return bad(text);
      options.dump = true;
      options.dumpIndex = static_cast<int32_t>(number);
    } else if (arg == "--solve") {
      if (!value(&text) || !parseDecimal(text, 1000000, &number)) return bad(text);
      options.solve = true;
      options.solveIndex = static_cast<int32_t>(number);
    } else if (arg == "--seconds") {
      if (!value(&text) || !parseDecimal(text, 86400, &number) || number < 1) return bad(text);
      options.solveSeconds = static_cast<double>(number);
    } else if (arg == "--threads") {
      if (!value(&text) || !parseDecimal(text, maxWorkers, &number) || number < 1) return bad(text);
      options.solveThreads = static_cast<int32_t>(number);
    } else if (arg == "--out") {
      if (!value(&options.solveOut)) return bad("");
    } else if (arg == "--best") {
      options.solveBest = true;
    } else if (arg == "--prove") {
      options.prove = true;
    } else if (arg == "--set") {
      if (!value(&text)) return bad("");
      // The word is tried on a throwaway Settings so that a mistake is reported with the command
      // line. What is kept is the word itself, not its effect.
      Settings scratch;
      std::string why;
      if (!applySettingWord(text, &scratch, &why)) return refuse(why);
      options.settingWords.push_back(text);
    } else if (arg == "--edit") {
      if (!value(&text) || !parseDecimal(text, 1000000, &number)) return bad(text);
      options.edit = true;
      options.editIndex = static_cast<int32_t>(number);
    } else if (!arg.empty() && arg[0] != '-') {
      // A file named alone, as a file manager or "Open with" passes it.
      if (!options.openTarget.empty())
        return refuse("one file or link opens at a time, not " + arg);
      // Shares openTarget with --open, so the two together are refused whichever comes first.
      options.openTarget = arg;
    } else {
      // An empty word and a lone "-" end up here too.
      return refuse("unknown option " + arg);
    }
  }
  // Checked before --verify fills replayPath below, so this sees what was typed and not what was
  // derived.
  if (!options.openTarget.empty() &&
      (!options.replayPath.empty() || !options.packPath.empty() || !options.verifyPath.empty()))
    return refuse("--open names its own stages and run: no --pack, --replay or --verify");
  if (options.shardCount > 0 && (options.runsFolders.empty() || options.solveOut.empty()))
    return refuse("--verify-shard needs --runs FOLDER and --out FILE");
  if (!options.runsFolders.empty() && options.makeSiteDir.empty() && options.shardCount == 0)
    return refuse("--runs FOLDER goes with --make-site or --verify-shard");
  if (haveClipSpan && options.exportPath.empty())
    return refuse("--from, --to and --scale go with --export");
  if (!options.exportPath.empty()) {
    if (options.replayPath.empty() || !options.verifyPath.empty() || options.haveSeek)
      return refuse("--export needs --replay (and no --verify or --seek)");
    // An end of 0 means none was given and is not compared. From 5 to 5 is allowed, a clip of one
    // flip.
    if (options.exportTo > 0 && options.exportTo < options.exportFrom)
      return refuse("--to comes before --from");
    // With no backend chosen this sets headless, and it fails if another was named. It has to come
    // before the headlessRun checks, which would otherwise see the default backend and refuse
    // options such as --frames.
    if (!chooseBackend("headless")) return refuse("--export runs headless, with no other backend");
  }
  if (!options.verifyPath.empty()) {
    if (!options.replayPath.empty() || !options.inputPath.empty() || !options.recordPath.empty() ||
        options.haveSeek)
      return refuse("--verify replays its recording alone: no --replay, --input, --record or --seek");
    if (!chooseBackend("headless")) return refuse("--verify runs headless, with no other backend");
    // From here on a verification looks like a replay of the same file. The assignment must follow
    // the test above, which would otherwise find a replay and refuse each --verify.
    options.replayPath = options.verifyPath;
  }
  // Options that need the virtual run are refused here, after --export and --verify have had their
  // chance to choose headless.
  if (!headlessRun()) {
    if (!options.inputPath.empty()) return refuse("--input needs --headless");
    if (options.frames > 0) return refuse("--frames needs --headless");
    if (!options.screenshotFlips.empty()) return refuse("--screenshot-at needs --headless");
    if (!options.audioOutPath.empty()) return refuse("--audio-out needs --headless");
  }
  if (headlessRun() && (options.window || options.fullScreen))
    return refuse("--headless shows no window");
  if (options.window && options.fullScreen) return refuse("--window and --fullscreen conflict");
  if (options.haveSeek && options.replayPath.empty()) return refuse("--seek needs --replay");
  if (options.solve && options.solveOut.empty()) return refuse("--solve needs --out FILE");
  if (options.prove && !options.makePack && !options.check)
    return refuse("--prove needs --make-pack or --check");
  return true;
}

// Gives a reference to one of two globals, so it stays valid, but a caller that holds it sees
// later changes to options.backend.
const std::string& chosenBackend() {
  return options.backend.empty() ? defaultBackend : options.backend;
}

bool headlessRun() {
  return chosenBackend() == "headless";
}

// Relative paths are resolved against the working directory of the moment, so this must run before
// the program changes folder. A new option that holds a path needs a line here. contentDir and
// openTarget are left as typed; openOptionTarget resolves its target itself.
void makePathsAbsolute() {
  options.inputPath = absolutePath(options.inputPath);
  options.tracePath = absolutePath(options.tracePath);
  options.screenshotDir = absolutePath(options.screenshotDir);
  options.audioOutPath = absolutePath(options.audioOutPath);
  options.exportPath = absolutePath(options.exportPath);
  options.recordPath = absolutePath(options.recordPath);
  options.replayPath = absolutePath(options.replayPath);
  options.renderPath = absolutePath(options.renderPath);
  options.packPath = absolutePath(options.packPath);
  options.makePackDir = absolutePath(options.makePackDir);
  options.makePackPath = absolutePath(options.makePackPath);
  options.verifyPath = absolutePath(options.verifyPath);
  options.solveOut = absolutePath(options.solveOut);
  options.linkPath = absolutePath(options.linkPath);
  options.makeSiteDir = absolutePath(options.makeSiteDir);
  options.pageDir = absolutePath(options.pageDir);
  // The lists are changed in place through references. packPaths has its own copy of the path in
  // packPath, so converting that one does not cover it.
  for (std::string& path : options.packPaths) path = absolutePath(path);
  for (std::string& path : options.runsFolders) path = absolutePath(path);
  for (std::string& path : options.verdictPaths) path = absolutePath(path);
}
