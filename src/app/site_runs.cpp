// The stage site's packs and runs: the packs hashed as the runs name them, each run checked and
// replayed against its pack in worker processes, and the verdicts of shards.
#include "app/site_runs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

#include "app/options.h"
#include "app/pack_tools.h"
#include "app/run_record.h"
#include "input/script.h"
#include "pack/sha256.h"
#include "pack/zip.h"
#include "platform/files.h"
#include "platform/folder_list.h"
#include "platform/workers.h"
#include "stage/stage.h"
#include "stage/text_reader.h"
#include "world/world.h"

namespace {

// A community's runs folder may be large, but not without end.
constexpr size_t maxRunFiles = 1 << 20;
// A run of more than two hours of play is not replayed for a leaderboard.
constexpr uint64_t maxReplayFlips = 2 * 60 * 60 * 60;
// A cap for each verdict file on its own, 256 MiB; readVerdicts gives up on the whole set when one
// file cannot be read within it.
constexpr size_t maxVerdictFileSize = 256u << 20;

// Strips spaces, tabs and carriage returns from both ends. The carriage return matters because
// getline splits at the newline alone, so lines of a file with CRLF endings would keep it. Text of
// nothing but these characters gives "".
std::string trim(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// The items of a list value ("30, 45, 60" or "30 45 60").
std::vector<std::string> listItems(const std::string& value) {
  std::vector<std::string> items;
  std::string item;
  // The added comma closes the last item, so no step is needed after the loop. Empty items are
  // dropped: "30,, 45" gives two items.
  for (char c : value + ",") {
    if (c == ',' || c == ' ' || c == '\t') {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  return items;
}

// Par and difficulty, whatever else the manifest holds: "par = V" for the pack or a list of one
// value per stage, and "par.N = V" for stage N (from 1); the same for difficulty.
void readExtras(SitePack* site) {
  // Without a manifest entry the per-stage lists stay empty; otherwise they hold exactly one
  // string per stage, "" where the manifest gives none. Code that indexes them by stage has to
  // allow for both.
  const ZipEntry* manifest = findPackEntry(site->pack, packManifestName);
  if (!manifest) return;
  const int32_t stages = site->pack.manifest.stageCount;
  site->stagePar.assign(stages, "");
  site->stageDifficulty.assign(stages, "");
  std::istringstream lines(manifest->bytes);
  for (std::string line; std::getline(lines, line);) {
    // The first equals sign splits the line, so a value may hold more of them. Lines without one
    // are passed over, not refused.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = trim(line.substr(0, equals));
    const std::string value = trim(line.substr(equals + 1)).substr(0, 80);
    for (const char* name : {"par", "difficulty"}) {
      const bool isPar = name[0] == 'p';
      std::string& whole = isPar ? site->par : site->difficulty;
      std::vector<std::string>& each = isPar ? site->stagePar : site->stageDifficulty;
      if (key == name) {
        const std::vector<std::string> items = listItems(value);
        // A list is taken per stage only when its length is exactly the stage count. With 3
        // stages, "30, 45, 60" fills the three entries, while "30, 45" stays whole as the pack's
        // text. A pack of one stage takes the whole value too.
        if (static_cast<int32_t>(items.size()) == stages && stages > 1) {
          each = items;
        } else {
          whole = value;
        }
      } else if (key.rfind(std::string(name) + ".", 0) == 0) {
        uint64_t stage = 0;
        // Stage numbers count from 1 here and the list from 0: "par.2 = 45" sets entry 1. A number
        // that does not parse, is 0 or lies past the last stage is ignored. A later line for the
        // same stage replaces an earlier one.
        if (parseDecimal(key.substr(std::strlen(name) + 1), 1000000, &stage) && stage >= 1 &&
            static_cast<int32_t>(stage) <= stages)
          each[stage - 1] = value;
      }
    }
  }
}

// The content folder's stages as a pack, made as --make-pack makes one.
bool contentFolderPack(Pack* pack, std::string* fault) {
  *pack = Pack{};
  std::string text;
  // The manifest is optional: when it cannot be read, the defaults below stand. One that reads but
  // does not parse refuses the pack.
  if (readFileCapped(packManifestName, 64 * 1024, &text) == fileOk &&
      !parseManifest(text, &pack->manifest, fault, false))
    return false;
  if (pack->manifest.name.empty()) pack->manifest.name = "Aura Tactics";
  // These three fields come from the running game whatever the folder's manifest says, and they
  // must be set before formatManifest writes the manifest entry from them.
  pack->manifest.formatVersion = packFormatVersion;
  pack->manifest.gameVersion = gameVersion();
  pack->manifest.stageCount = stageCount;
  pack->entries.push_back(ZipEntry{packManifestName, formatManifest(pack->manifest)});
  // The configuration goes first. Stage file names that are empty or already listed are skipped,
  // so no file enters the zip twice.
  std::vector<std::string> names{packConfigurationName};
  for (const auto& name : stageFileNames)
    if (name[0] && std::find(names.begin(), names.end(), name) == names.end())
      names.emplace_back(name);
  for (const std::string& name : names) {
    // Each listed file is required: a single unreadable one refuses the whole pack.
    if (readFileCapped(name.c_str(), maxContentFileSize, &text) != fileOk) {
      *fault = "the content folder's " + name + ": cannot read it";
      return false;
    }
    pack->entries.push_back(ZipEntry{name, text});
  }
  return true;
}

// Fills site from a pack file, or from the content folder when source is "". It leaves the pack
// mounted, on failure as well; loadSitePacks unmounts after its loop.
bool loadSitePack(const std::string& source, SitePack* site, std::string* fault) {
  site->source = source;
  if (source.empty()) {
    if (!contentFolderPack(&site->pack, fault) ||
        !writeZip(site->pack.entries, &site->bytes, fault))
      return false;
    site->pack.path = "the content folder";
  } else {
    if (readFileCapped(source.c_str(), maxZipFileSize, &site->bytes) != fileOk) {
      *fault = source + ": cannot read the pack";
      return false;
    }
    if (!readPack(reinterpret_cast<const uint8_t*>(site->bytes.data()), site->bytes.size(), source,
                  &site->pack, fault))
      return false;
  }
  // The order counts: readConfiguration, checkContent and contentHash are given no pack, so this
  // one must be mounted before them, and the configuration read before the content is checked.
  mountPack(site->pack);
  readConfiguration();
  char message[512];
  if (!checkContent(message, sizeof message)) {
    *fault = site->pack.path + ": " + message;
    return false;
  }
  site->contentHash = contentHash();
  readExtras(site);
  return !site->contentHash.empty();
}

// The stages a run's result line says it cleared (up to its trace digest); false when the line
// does not read.
bool readCleared(const std::string& result, std::vector<SiteClear>* cleared) {
  // Skips ahead to the word "cleared", then reads STAGE:FLIP:SECONDS items. "cleared 0:5400:90
  // trace ..." gives stage 0 at flip 5400 after 90 seconds. With no items it returns true and an
  // empty list, which checkRun refuses by itself. On false, the items read so far stay in the
  // list.
  std::istringstream words(result);
  std::string word;
  while (words >> word && word != "cleared") {
  }
  if (word != "cleared") return false;
  while (words >> word) {
    if (word == "trace") break;  // the run's trace digest closes the line
    SiteClear clear;
    uint64_t stage = 0, seconds = 0;
    // When there is no colon at all, first is npos and first + 1 wraps to 0, so the second search
    // finds nothing either. Testing second alone therefore covers both cases.
    const size_t first = word.find(':'), second = word.find(':', first + 1);
    if (second == std::string::npos || !parseDecimal(word.substr(0, first), 1000000, &stage) ||
        !parseDecimal(word.substr(first + 1, second - first - 1), UINT64_MAX / 4, &clear.flip) ||
        !parseDecimal(word.substr(second + 1), 1u << 30, &seconds))
      return false;
    // The limits given to parseDecimal, 1000000 and 2^30, keep both casts within int32_t.
    clear.stage = static_cast<int32_t>(stage);
    clear.seconds = static_cast<int32_t>(seconds);
    cleared->push_back(clear);
  }
  return true;
}

// The checks that need no replay. The first that fails writes the reason and returns with replay
// still false; only a run that passes them all is marked for the costly replay. The pack must be
// found before the stage numbers are checked, as they are measured against its stage count.
void checkRun(const std::vector<SitePack>& packs, SiteRun* run) {
  ParsedScript script;
  std::string error;
  if (!parseInputScript(run->bytes, &script, &error, true)) {
    run->reason = "does not read as a recording (" + error + ")";
    return;
  }
  // Keeps the hash, the first word of the content line. Without a space, find gives npos and
  // substr takes the whole text.
  run->content = script.content.substr(0, script.content.find(' '));
  if (run->content.empty()) {
    run->reason = "has no content line: it names no stages";
    return;
  }
  // A replay is given a single pack, matched by a single content hash, so a run that took in
  // another pack midway is left out.
  for (const ScriptEvent& event : script.events) {
    if (event.type == ScriptEvent::dropEvent) {
      run->reason = "had a stage pack dropped during the run";
      return;
    }
  }
  // At most one pack can match, because loadSitePacks refuses two with the same content hash.
  for (size_t p = 0; p < packs.size(); p++)
    if (packs[p].contentHash == run->content) run->pack = static_cast<int32_t>(p);
  if (run->pack < 0) {
    run->reason =
        "was played on stages this site does not hold (content " + run->content.substr(0, 16) + ")";
    return;
  }
  if (script.result.empty()) {
    run->reason = "has no result line";
    return;
  }
  if (!readCleared(script.result, &run->cleared)) {
    run->reason = "has a result line that does not read";
    return;
  }
  if (run->cleared.empty()) {
    run->reason = "clears no stage";
    return;
  }
  for (const SiteClear& clear : run->cleared) {
    // Stages count from 0 in the result line and from 1 in messages: in a pack of 5 stages, 5 is
    // refused and reported as stage 6.
    if (clear.stage >= packs[run->pack].pack.manifest.stageCount) {
      run->reason = "says it cleared stage " + std::to_string(clear.stage + 1) +
                    ", which its pack does not have";
      return;
    }
  }
  // The limit is 432000 flips, two hours at 60 a second; a run of exactly that length still
  // passes.
  if (recordedFlips(script) > maxReplayFlips) {
    run->reason = "claims more than two hours of play";
    return;
  }
  run->replay = true;
}

// -- Replays in worker processes: each worker replays every count-th run to replay, from its
// index on, and keeps each exit status (plus 2, so that a slot left zero means "not replayed").

const std::vector<SitePack>* replayPacks = nullptr;
const std::vector<SiteRun>* replayRuns = nullptr;
// Indexes into *replayRuns. Like the two pointers and the worker count, it must be set before
// startWorkers, since replayWorker is handed only its index and slot.
std::vector<size_t> toReplay;
int32_t replayWorkers = 1;

// The slot is an array of int16_t, filled in the order of the worker's own runs. With 3 workers
// and 8 runs, worker 1 replays runs 1, 4 and 7 into entries 0, 1 and 2.
int replayWorker(int32_t index, void* slot) {
  int16_t* statuses = static_cast<int16_t*>(slot);
  for (size_t k = static_cast<size_t>(index), j = 0; k < toReplay.size();
       k += static_cast<size_t>(replayWorkers), j++) {
    const SiteRun& run = (*replayRuns)[toReplay[k]];
    const SitePack& pack = (*replayPacks)[run.pack];
    // The child is this same program, started on the same content folder. A pack without a source
    // is the content folder itself, so it gets no --pack.
    std::vector<std::string> arguments{options.programPath, "--content", workingDirectory()};
    if (!pack.source.empty()) {
      arguments.push_back("--pack");
      arguments.push_back(pack.source);
    }
    arguments.push_back("--verify");
    arguments.push_back(run.path);
    // The clamp to -1..250 plus 2 gives 1..252, which fits and can never be 0. Each status is
    // stored as soon as its child ends, so a worker that dies keeps the results it had.
    statuses[j] = static_cast<int16_t>(std::clamp(runChild(arguments, true), -1, 250) + 2);
  }
  return 0;
}

// Statuses arrive raised by 2: 2 is exit status 0, a verified run, and 3 is exit status 1. The
// last branch takes the 2 off again, so that a stored 6 is reported as status 4.
void takeStatus(int16_t status, SiteRun* run) {
  run->replay = false;
  run->replayed = true;
  if (status == 2) {
    run->verified = true;
  } else if (status == 0) {
    run->reason = "was not replayed: its worker ended before it";
  } else if (status == 3) {
    run->reason = "does not verify: its replay does not end as its result line says";
  } else {
    run->reason =
        "cannot be replayed (the replay ended with status " + std::to_string(status - 2) + ")";
  }
}

}  // namespace

bool loadSitePacks(std::vector<SitePack>* packs) {
  packs->clear();
  std::vector<std::string> sources = options.packPaths;
  // The empty source stands for the content folder in loadSitePack.
  if (sources.empty()) sources.push_back("");
  bool loaded = true;
  for (const std::string& source : sources) {
    SitePack site;
    std::string fault;
    if (!loadSitePack(source, &site, &fault)) {
      std::fprintf(stderr, "aura-tactics: %s\n", fault.c_str());
      loaded = false;
      break;
    }
    bool again = false;
    // Two packs with one content hash would leave it open which of them a run belongs to, since
    // runs name their stages by that hash alone.
    for (const SitePack& other : *packs) again = again || other.contentHash == site.contentHash;
    if (again) {
      std::fprintf(stderr, "aura-tactics: %s holds the stages of a pack given before\n",
                   source.c_str());
      loaded = false;
      break;
    }
    packs->push_back(std::move(site));
  }
  // Done after a failure too, because loadSitePack leaves its pack mounted. The configuration is
  // read again once the pack is gone, so that the last pack's does not stay in force.
  unmountPack();
  readConfiguration();
  return loaded;
}

bool loadSiteRuns(const std::vector<SitePack>& packs, std::vector<SiteRun>* runs) {
  runs->clear();
  for (const std::string& folder : options.runsFolders) {
    std::vector<FolderFile> files;
    if (!listFolderFiles(folder, maxRunFiles, &files)) {
      std::fprintf(stderr, "aura-tactics: cannot read the runs folder %s\n", folder.c_str());
      return false;
    }
    const size_t slash = folder.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    for (const FolderFile& file : files) {
      // At least one character must stand before ".rec", and the comparison is case-sensitive:
      // "a.REC" is passed over.
      if (file.name.size() < 5 || file.name.compare(file.name.size() - 4, 4, ".rec") != 0) continue;
      SiteRun run;
      run.label = name + "/" + file.name;
      run.path = joinPath(folder, file.name);
      run.modified = file.modified;
      // An unreadable file stays in the list with its reason, so that it can be reported; checkRun
      // is not called on it.
      if (readFileCapped(run.path.c_str(), maxScriptSize, &run.bytes) != fileOk) {
        run.reason = "cannot be read";
      }
      run.hash = sha256Of(run.bytes);
      runs->push_back(std::move(run));
    }
  }
  // One run per recording: the first of its copies, dated by the oldest.
  std::stable_sort(runs->begin(), runs->end(),
                   [](const SiteRun& a, const SiteRun& b) { return a.hash < b.hash; });
  std::vector<SiteRun> distinct;
  for (SiteRun& run : *runs) {
    // After the sort equal hashes lie side by side, so comparing with the last one kept is enough.
    // The stable sort keeps copies in the order they were listed, which decides whose label and
    // path remain. A run with a reason is not merged into another, so each unreadable file keeps
    // its own entry.
    if (!distinct.empty() && distinct.back().hash == run.hash && run.reason.empty()) {
      distinct.back().modified = std::min(distinct.back().modified, run.modified);
      continue;
    }
    distinct.push_back(std::move(run));
  }
  *runs = std::move(distinct);
  for (SiteRun& run : *runs)
    if (run.reason.empty()) checkRun(packs, &run);
  return true;
}

// Index counts from 0 and shard from 1: with 3 shards, index 4 leaves remainder 1 and belongs to
// shard 2. The shards fit together only when each machine holds the same list of runs, as the
// index is a place in that list. A count of 0 or less takes every run.
bool inShard(size_t index, int32_t shard, int32_t count) {
  return count <= 0 || static_cast<int32_t>(index % static_cast<size_t>(count)) == shard - 1;
}

// The replay flag alone decides which runs are taken. applyVerdicts clears it, so runs whose
// verdict is already known cost nothing here.
void replaySiteRuns(const std::vector<SitePack>& packs, std::vector<SiteRun>* runs) {
  toReplay.clear();
  for (size_t i = 0; i < runs->size(); i++)
    if ((*runs)[i].replay) toReplay.push_back(i);
  if (toReplay.empty()) return;
  replayPacks = &packs;
  replayRuns = runs;
  const int32_t asked = options.solveThreads > 0 ? options.solveThreads : coreCount();
  // Never more workers than runs, so each has at least one to replay.
  replayWorkers = static_cast<int32_t>(
      std::min<size_t>({static_cast<size_t>(asked), toReplay.size(), maxWorkers}));
  // Rounded up to fit the longest share: 8 runs among 3 workers need 3 entries each, and worker 2,
  // with runs 2 and 5 only, leaves its last one unused.
  const size_t perWorker = (toReplay.size() + replayWorkers - 1) / replayWorkers;
  const int32_t started = startWorkers(replayWorkers, perWorker * sizeof(int16_t), replayWorker);
  for (bool running = started > 0; running;) {
    finishedWorker(&running);
    if (running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::vector<int16_t> statuses(toReplay.size(), 0);
  for (int32_t w = 0; w < started; w++) {
    // The same stride as in replayWorker puts each status back at its run's place in toReplay. The
    // slots are copied out before stopWorkers ends the workers they belong to.
    const int16_t* slot = static_cast<const int16_t*>(workerSlot(w));
    for (size_t k = w, j = 0; k < toReplay.size(); k += replayWorkers, j++) statuses[k] = slot[j];
  }
  stopWorkers();
  // Where the system runs fewer workers than asked, the rest of the runs are replayed here.
  std::vector<int16_t> own(perWorker, 0);
  // replayWorkers keeps its value even when fewer started, so the strides stay the same and only
  // the shares of the workers that did not start are left. With none started, every run is
  // replayed here, one after another.
  for (int32_t w = std::max(started, 0); w < replayWorkers; w++) {
    std::fill(own.begin(), own.end(), 0);
    replayWorker(w, own.data());
    for (size_t k = w, j = 0; k < toReplay.size(); k += replayWorkers, j++) statuses[k] = own[j];
  }
  for (size_t k = 0; k < toReplay.size(); k++) takeStatus(statuses[k], &(*runs)[toReplay[k]]);
}

std::string formatVerdicts(const std::vector<SiteRun>& runs, int32_t shard, int32_t count) {
  // The heading's first word is "#", not a hash of 64 characters, so readVerdicts passes over this
  // line.
  std::string text = "# aura-tactics " + std::string(gameVersion()) + ": the verdicts of shard " +
                     std::to_string(shard) + " of " + std::to_string(count) + "\n";
  for (size_t i = 0; i < runs.size(); i++) {
    const SiteRun& run = runs[i];
    // Only what a replay found: the checks without one are made again where the site is built.
    if (!inShard(i, shard, count) || !run.replayed) continue;
    // One line per run: its hash, the content hash, then "ok" or "failed" and the reason, which
    // runs to the end of the line.
    text += run.hash + " " + run.content + (run.verified ? " ok" : " failed " + run.reason) + "\n";
  }
  return text;
}

// A file that cannot be read fails the call, but a line that does not fit the format is only
// skipped. When several lines name the same run, the last one read counts.
bool readVerdicts(const std::vector<std::string>& paths,
                  std::map<std::string, SiteVerdict>* verdicts) {
  for (const std::string& path : paths) {
    std::string text;
    if (readFileCapped(path.c_str(), maxVerdictFileSize, &text) != fileOk) {
      std::fprintf(stderr, "aura-tactics: cannot read the verdicts %s\n", path.c_str());
      return false;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string run, content, word;
      // A SHA-256 written in hexadecimal has 64 digits; any other length marks a line that is not
      // a verdict.
      if (!(words >> run >> content >> word) || run.size() != 64 || content.size() != 64) continue;
      SiteVerdict verdict;
      verdict.content = content;
      verdict.ok = word == "ok";
      if (!verdict.ok && word != "failed") continue;
      // Takes the rest of the line, so a reason may contain spaces; trim removes the space left
      // after "failed".
      std::getline(words, verdict.reason);
      verdict.reason = trim(verdict.reason);
      (*verdicts)[run] = verdict;
    }
  }
  return true;
}

void applyVerdicts(const std::map<std::string, SiteVerdict>& verdicts, std::vector<SiteRun>* runs) {
  for (SiteRun& run : *runs) {
    if (!run.replay) continue;
    const auto found = verdicts.find(run.hash);
    // A verdict counts only for the content it was reached on. Otherwise the run keeps its replay
    // flag and is replayed here.
    if (found == verdicts.end() || found->second.content != run.content) continue;
    // Clearing replay keeps the run out of replaySiteRuns. Its replayed flag stays false, so
    // formatVerdicts does not pass the verdict on as one found here.
    run.replay = false;
    run.verified = found->second.ok;
    run.reason = found->second.ok ? "" : found->second.reason;
    // An empty reason means that a run may still verify, so a failure given without one gets a
    // general reason.
    if (!run.verified && run.reason.empty()) run.reason = "does not verify";
  }
}
