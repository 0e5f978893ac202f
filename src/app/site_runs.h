// What the stage site is made of: its packs with their content hashes, the runs of its runs
// folders, and each run's verdict (checked here, replayed in worker processes, or taken from the
// verdicts of shards verified elsewhere).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pack/pack.h"

struct SiteClear {
  int32_t stage = 0;
  uint64_t flip = 0;
  int32_t seconds = 0;
};

struct SitePack {
  std::string source;  // the pack file given; "" for the content folder's stages
  Pack pack;
  std::string bytes;        // the zip as the site offers it for download
  std::string contentHash;  // what the content lines of its runs name
  // Par and difficulty where the manifest gives them, read tolerantly: for the whole pack, or
  // one value per stage.
  std::string par, difficulty;
  std::vector<std::string> stagePar, stageDifficulty;
};

struct SiteRun {
  std::string label;  // FOLDER/FILE, for the report
  std::string path;
  std::string bytes;
  std::string hash;      // SHA-256 of the recording's bytes
  int64_t modified = 0;  // its file's time, the date the site shows
  std::string content;   // the content hash its content line names
  int32_t pack = -1;     // the site's pack of that hash
  std::vector<SiteClear> cleared;
  std::string reason;     // why it is left out; "" while it may verify
  bool replay = false;    // it passed the checks here and is to be replayed
  bool replayed = false;  // a replay here gave its verdict
  bool verified = false;
};

// The packs of --pack (or the content folder's stages), each checked and hashed; prints why and
// returns false when one is refused. Call in the content folder.
bool loadSitePacks(std::vector<SitePack>* packs);
// The .rec files of the runs folders, one per distinct recording, ordered by their hash; each
// checked against the packs (its content line, its result line, nothing dropped during it).
bool loadSiteRuns(const std::vector<SitePack>& packs, std::vector<SiteRun>* runs);
// Replays the runs marked for it (all of them, or those of shard K of N when count > 0), each
// against its pack, in worker processes; sets verified or the reason.
void replaySiteRuns(const std::vector<SitePack>& packs, std::vector<SiteRun>* runs);
// Whether run index (in hash order) belongs to shard K (from 1) of N.
bool inShard(size_t index, int32_t shard, int32_t count);

// A shard's verdict of a replayed run: its run hash, the content hash it was replayed on, and "ok"
// or the reason.
struct SiteVerdict {
  std::string content;
  bool ok = false;
  std::string reason;
};
// The verdict file's text of the replayed runs of a shard.
std::string formatVerdicts(const std::vector<SiteRun>& runs, int32_t shard, int32_t count);
// Reads verdict files into verdicts by run hash; prints why and returns false when one cannot be
// read.
bool readVerdicts(const std::vector<std::string>& paths,
                  std::map<std::string, SiteVerdict>* verdicts);
// Takes the verdicts of the runs to replay that a shard has given (on the same content); those
// left still need a replay.
void applyVerdicts(const std::map<std::string, SiteVerdict>& verdicts, std::vector<SiteRun>* runs);
