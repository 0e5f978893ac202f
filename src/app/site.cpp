// The stage site: pages, thumbnails, downloads and leaderboards written as static files, each named
// by its content hash but for index.html, index.json and report.txt; and --verify-shard.
#include "app/site.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/pack_tools.h"
#include "app/site_runs.h"
#include "app/stage_picture.h"
#include "pack/link.h"
#include "pack/sha256.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/printable_text.h"
#include "platform/workers.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

// Thumbnails of the part of the map the view can reach, at most this wide.
constexpr int32_t thumbnailWidth = 240;
// The rows of a stage's leaderboard shown; the rest are counted.
constexpr size_t maxBoardRows = 100;
// The largest single file copyPage takes from the page's build, 256 MiB; one that cannot be read
// within it ends the copy and marks the site failed.
constexpr size_t maxPageFileSize = 256u << 20;

// Written as site-HASH.css. Any edit here changes that name, and since every page made by pageHead
// links to it, the names of those pages change too.
const char siteStyle[] =
    "body{margin:0;font:16px/1.45 system-ui,sans-serif;background:#0e0419;color:#eee6f7}\n"
    "header,main,footer{max-width:70em;margin:0 auto;padding:0 1em}\n"
    "a{color:#9fd8ff}h1{margin:.6em 0 .2em}h2{margin:.2em 0}\n"
    ".pack,.stage{background:#1d0d33;border-radius:6px;padding:.8em 1em;margin:1em 0}\n"
    ".thumbs{display:flex;flex-wrap:wrap;gap:.5em;margin:.5em 0}\n"
    ".thumbs img,.stage img{image-rendering:pixelated;background:#000;border-radius:3px}\n"
    ".by,.facts,footer{color:#b9a9cc}\n"
    ".stage{display:flex;flex-wrap:wrap;gap:1em}.board{flex:1;min-width:18em}\n"
    "table{border-collapse:collapse;width:100%}th,td{text-align:left;padding:.15em .6em}\n"
    "tr:nth-child(even){background:#261542}\n"
    ".actions a{margin-right:1em}.share{word-break:break-all;font-size:80%}\n";

// Escapes for element text and for attributes in either kind of quote. It goes through the text
// once, so the ampersand of an entity it has just written is not escaped again; text that is
// already escaped must not be passed in. Bytes of UTF-8 letters go through unchanged.
std::string html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Equal bytes give equal names, so two packs or runs with the same content share one file in the
// site.
std::string shortHash(const std::string& bytes) {
  return sha256Of(bytes).substr(0, 16);
}

// "1:05" for 65 play seconds.
std::string clockText(int32_t seconds) {
  char text[32];
  // Minutes are not carried into hours: 3725 seconds read "62:05".
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

// The UTC date of a time in seconds since 1970 ("" when unknown), by days to the civil calendar.
std::string dateText(int64_t seconds) {
  // Zero counts as unknown as well. With negative times gone, the divisions below need no rounding
  // down for days before 1970.
  if (seconds <= 0) return "";
  // Counts days from 1 March of year 0, so that a leap day is the last day of its counted year.
  // Example: 951782400 is day 11016, here 730484; era 4, day 146096 of the era, year 399, day of
  // the year 365, month index 11, which comes out as 2000-02-29.
  const int64_t days = seconds / 86400 + 719468;
  const int64_t era = days / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing by 365: one in 4 years, none in the 100th, one again
  // in the 400th. Without the last term the final day of an era would fall into a year 400 that
  // does not exist.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Month 0 is March and month 11 is February; 153 days is the length of each run of five months
  // from March, which gives the month lengths without a table.
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  // January and February belong to the counted year that began the March before, so the calendar
  // year is one more.
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day));
  return text;
}

// A file name for a download: the pack's name in letters, digits, blanks, '-' and '_'.
std::string downloadName(const std::string& name) {
  // Other characters are dropped, not replaced: "Ice/Fire 2!" becomes "IceFire 2.aurapack". Dots
  // and slashes go too, so the name has one extension and no folder. When nothing is left the name
  // is "stages.aurapack".
  std::string out;
  for (char c : name)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == ' ')
      out += c;
  return (out.empty() ? "stages" : out) + ".aurapack";
}

// Shared by the writers below. The style and play names must be set before the first page is
// built, as they go into its text. Once failed is set it stays set: the build carries on and
// makeSiteTool returns 1 at the end.
struct Site {
  std::string dir;
  std::string play;  // the page's folder in the site, "" without one
  std::string style;
  bool failed = false;
};

// Reports a failure to stderr and records it in site->failed, which is why the callers here can
// ignore the result.
bool writeSiteFile(Site* site, const std::string& name, const std::string& bytes) {
  const std::string path = joinPath(site->dir, name);
  uint64_t size = 0;
  // A file named by its hash that is there already holds these bytes.
  if (name.find('-') != std::string::npos || name.find('/') != std::string::npos) {
    // The names index.html, index.json and report.txt have neither character, so they are written
    // on each build. A file of another length, such as one cut short, is written again.
    if (regularFileSize(path.c_str(), &size) && size == bytes.size()) return true;
  }
  if (writeFileReplacing(path.c_str(), bytes.data(), bytes.size())) return true;
  std::fprintf(stderr, "aura-tactics: cannot write %s\n", path.c_str());
  site->failed = true;
  return false;
}

// folder/HASH.ext, written; the name.
std::string writeHashed(Site* site, const std::string& folder, const std::string& ext,
                        const std::string& bytes) {
  // The folder must be there already; prepareFolders makes the ones used here. The name is
  // returned even when the write failed, and site->failed then tells of it.
  const std::string name = folder + "/" + shortHash(bytes) + ext;
  writeSiteFile(site, name, bytes);
  return name;
}

// A page named by its hash: prefix-HASH.html.
std::string writePage(Site* site, const std::string& prefix, const std::string& bytes) {
  // The hash covers the links inside the page, so whatever the page points to must have its final
  // name before the page is built.
  const std::string name = prefix + "-" + shortHash(bytes) + ".html";
  writeSiteFile(site, name, bytes);
  return name;
}

// The page's build copied in once, as play-VERSION/: the files its files.json lists, with the
// list and the service worker.
std::string copyPage(Site* site) {
  // No page build was asked for, which is not a failure: site.play stays empty and the pages leave
  // out their play and watch links.
  if (options.pageDir.empty()) return "";
  std::string list;
  const std::string listPath = joinPath(options.pageDir, "files.json");
  if (readFileCapped(listPath.c_str(), 1 << 20, &list) != fileOk) {
    std::fprintf(stderr, "aura-tactics: %s has no files.json: not a build of the page\n",
                 options.pageDir.c_str());
    site->failed = true;
    return "";
  }
  // These two are copied whether or not the list names them.
  std::vector<std::string> names{"files.json", "sw.js"};
  std::string version;
  // The list is {"version": "V", "files": {"NAME": SIZE, ...}}; names are plain file names.
  for (size_t at = list.find('"'); at != std::string::npos; at = list.find('"', at + 1)) {
    const size_t end = list.find('"', at + 1);
    if (end == std::string::npos) break;
    const std::string word = list.substr(at + 1, end - at - 1);
    const size_t after = list.find_first_not_of(" \t\r\n", end + 1);
    const bool key = after != std::string::npos && list[after] == ':';
    const size_t value = key ? list.find_first_not_of(" \t\r\n", after + 1) : std::string::npos;
    if (key && word == "version" && value != std::string::npos && list[value] == '"') {
      version = list.substr(value + 1, list.find('"', value + 1) - value - 1);
    } else if (key && value != std::string::npos && list[value] >= '0' && list[value] <= '9' &&
               word.find_first_not_of(
                   "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
                   std::string::npos &&
               word[0] != '.') {
      // A name with a slash or a leading dot never gets here, so the paths joined below stay
      // inside the build's folder and the site's. Such an entry is skipped without a message.
      names.push_back(word);
    }
    // Goes on from the closing quote, or it would be taken for the opening quote of the next
    // string.
    at = end;
  }
  // The version becomes part of a folder name and of links that are not escaped, so only
  // lower-case hexadecimal digits pass: "3fa" does, "1.2" does not.
  if (version.empty() || version.find_first_not_of("0123456789abcdef") != std::string::npos) {
    std::fprintf(stderr, "aura-tactics: %s: files.json names no version\n",
                 options.pageDir.c_str());
    site->failed = true;
    return "";
  }
  const std::string folder = "play-" + version;
  makeDirectory(joinPath(site->dir, folder).c_str());
  for (const std::string& name : names) {
    std::string bytes;
    const std::string from = joinPath(options.pageDir, name);
    // One unreadable file gives up the whole page: the result is "", so no page links to a partial
    // copy. Files copied before it stay in the folder.
    if (readFileCapped(from.c_str(), maxPageFileSize, &bytes) != fileOk) {
      std::fprintf(stderr, "aura-tactics: cannot read the page's %s\n", from.c_str());
      site->failed = true;
      return "";
    }
    writeSiteFile(site, folder + "/" + name, bytes);
  }
  return folder;
}

// Width and height are those of the PNG itself. With an empty file name both are 0 and the pages
// show no image.
struct Thumbnail {
  std::string file;  // thumbs/HASH.png; "" when none could be drawn
  int32_t width = 0, height = 0;
};

// The caller makes sure that four bytes follow at. The cast matters where char is signed: a byte
// of 0xF0 would otherwise be extended with ones and spoil the higher bytes.
uint32_t bigEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; i++) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The thumbnail of each stage of the pack, from the stage picture.
std::vector<Thumbnail> writeThumbnails(Site* site, const SitePack& pack) {
  std::vector<Thumbnail> names;
  // The pack stays mounted for the whole loop, as the stage numbers below are the pack's own. The
  // configuration is read again after mounting and again after unmounting.
  mountPack(pack.pack);
  readConfiguration();
  // The picture goes through a file because its name in the site depends on its bytes. The process
  // id keeps two builds into one folder from overwriting each other's; each stage reuses the file,
  // and it is removed after the loop.
  const std::string temporary =
      joinPath(site->dir, "thumbs/render-" + std::to_string(processId()) + ".png.tmp");
  for (int32_t stage = 0; stage < pack.pack.manifest.stageCount; stage++) {
    std::string bytes;
    // A PNG's size is in its header chunk, after the signature.
    if (renderStagePicture(stage, temporary.c_str(), 1, thumbnailWidth) != 0 ||
        readFileCapped(temporary.c_str(), 64u << 20, &bytes) != fileOk || bytes.size() < 24) {
      site->failed = true;
      // A stage without a picture still takes its place, since the pages look thumbnails up by
      // stage number.
      names.push_back(Thumbnail{});
      continue;
    }
    Thumbnail thumbnail;
    thumbnail.file = writeHashed(site, "thumbs", ".png", bytes);
    // The signature takes bytes 0 to 7, the chunk's length 8 to 11 and its type 12 to 15, so the
    // width starts at 16 and the height at 20. The check for 24 bytes above covers both.
    thumbnail.width = static_cast<int32_t>(bigEndian32(bytes, 16));
    thumbnail.height = static_cast<int32_t>(bigEndian32(bytes, 20));
    names.push_back(thumbnail);
  }
  removeFile(temporary.c_str());
  unmountPack();
  readConfiguration();
  return names;
}

// What the site holds for one pack, at the same index as the pack. It is filled in steps: the file
// and thumbnails first, then the count of runs, then the page, which needs the file and
// thumbnails.
struct PackOut {
  std::string file;  // packs/HASH.aurapack
  std::string page;  // pack-HASH.html
  std::vector<Thumbnail> thumbnails;
  int32_t verifiedRuns = 0;
};

// Takes the title as plain text and escapes it here, so callers must not.
std::string pageHead(const Site& site, const std::string& title) {
  return "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         html(title) + "</title>\n<link rel=\"stylesheet\" href=\"" + site.style +
         "\">\n</head>\n<body>\n";
}

std::string pageFoot() {
  return "<footer><p>Made by aura-tactics " + html(gameVersion()) +
         ". Every run on this site was replayed and verified when the site was built.</p>"
         "</footer>\n</body>\n</html>\n";
}

// Pack and run names are relative to the site's folder, while the player lies one folder down,
// hence the "../". The result is already escaped for an attribute and must not go through html().
// Callers check that site.play is not empty first.
std::string playLink(const Site& site, const PackOut& out, const std::string& run) {
  std::string link = site.play + "/index.html?pack=../" + out.file;
  if (!run.empty()) link += "&amp;replay=../" + run;
  return link;
}

// A negative stage asks for the whole pack's facts. Each fact begins with its separator, so the
// result can follow other text directly and is empty when there are none.
std::string facts(const SitePack& pack, int32_t stage) {
  std::string par = stage < 0 ? pack.par : pack.stagePar[stage];
  std::string difficulty = stage < 0 ? pack.difficulty : pack.stageDifficulty[stage];
  std::string text;
  if (!par.empty()) text += " · par " + html(par);
  if (!difficulty.empty()) text += " · difficulty " + html(difficulty);
  return text;
}

// The run pointer refers to an element of makeSiteTool's list, which must not grow or be reordered
// while the boards are in use. A run that cleared several stages has a row for each, all with the
// same file.
struct BoardRow {
  int32_t seconds;
  uint64_t flip;
  const SiteRun* run;
  std::string file;
};

// Needs one board and one thumbnail entry for each stage, empty ones included, and boards that are
// already sorted: a row's rank is just its position.
std::string packPage(const Site& site, const SitePack& pack, const PackOut& out,
                     const std::vector<std::vector<BoardRow>>& boards) {
  const PackManifest& manifest = pack.pack.manifest;
  std::string page = pageHead(site, manifest.name + " · Aura Tactics stage pack");
  page += "<header>\n<p><a href=\"index.html\">All stage packs</a></p>\n<h1>" +
          html(manifest.name) + "</h1>\n<p class=\"by\">" +
          (manifest.author.empty() ? std::string("") : "by " + html(manifest.author) + " · ") +
          std::to_string(manifest.stageCount) + (manifest.stageCount == 1 ? " stage" : " stages") +
          facts(pack, -1) + "</p>\n";
  if (!manifest.description.empty())
    page += "<p class=\"description\">" + html(manifest.description) + "</p>\n";
  page += "<p class=\"actions\">";
  if (!site.play.empty())
    page += "<a href=\"" + playLink(site, out, "") + "\">Play in the browser</a>";
  page += "<a href=\"" + out.file + "\" download=\"" + html(downloadName(manifest.name)) +
          "\">Download the pack</a></p>\n";
  // Unlike playLink's result, makeLink's is not escaped yet, so it goes through html() here.
  if (!site.play.empty())
    page += "<p class=\"share\">A link to share: <a href=\"" + site.play + "/" +
            html(makeLink(&pack.pack, nullptr)) + "\">the stages in the page</a></p>\n";
  page += "</header>\n<main>\n";
  for (int32_t stage = 0; stage < manifest.stageCount; stage++) {
    const std::vector<BoardRow>& board = boards[stage];
    // Stages count from 0 in the code and from 1 on the pages. The id "stage-N" is what the
    // catalogue's thumbnails link to.
    const std::string number = std::to_string(stage + 1);
    page += "<section class=\"stage\" id=\"stage-" + number + "\">\n<div><h2>Stage " + number +
            "</h2>\n";
    const Thumbnail& thumbnail = out.thumbnails[stage];
    if (!thumbnail.file.empty())
      page += "<img src=\"" + thumbnail.file + "\" width=\"" + std::to_string(thumbnail.width) +
              "\" height=\"" + std::to_string(thumbnail.height) + "\" alt=\"The map of stage " +
              number + "\">\n";
    const std::string stageFacts = facts(pack, stage);
    // Drops the leading separator, which has nothing before it here: a blank, the two UTF-8 bytes
    // of the dot and a blank make 4 bytes.
    if (!stageFacts.empty()) page += "<p class=\"facts\">" + stageFacts.substr(4) + "</p>\n";
    page += "</div>\n<div class=\"board\">\n<h3>Best verified runs</h3>\n";
    if (board.empty()) {
      page += "<p>No verified run yet.</p>\n";
    } else {
      page += "<table>\n<tr><th>#</th><th>Time</th><th>Flip</th><th>Date</th><th></th></tr>\n";
      for (size_t i = 0; i < board.size() && i < maxBoardRows; i++) {
        const BoardRow& row = board[i];
        page += "<tr><td>" + std::to_string(i + 1) + "</td><td>" + clockText(row.seconds) +
                "</td><td>" + std::to_string(row.flip) + "</td><td>" + dateText(row.run->modified) +
                "</td><td class=\"actions\">";
        if (!site.play.empty())
          page += "<a href=\"" + playLink(site, out, row.file) + "\">Watch</a>";
        page += "<a href=\"" + row.file + "\" download>Recording</a></td></tr>\n";
      }
      page += "</table>\n";
      // With 250 runs the table ends at rank 100 and the line says "And 150 more."
      if (board.size() > maxBoardRows)
        page += "<p>And " + std::to_string(board.size() - maxBoardRows) + " more.</p>\n";
    }
    page += "</div>\n</section>\n";
  }
  return page + "</main>\n" + pageFoot();
}

// Needs the page name of each pack, so it comes after all the pack pages.
std::string cataloguePage(const Site& site, const std::vector<SitePack>& packs,
                          const std::vector<PackOut>& outs, int32_t verified) {
  int32_t stages = 0;
  for (const SitePack& pack : packs) stages += pack.pack.manifest.stageCount;
  std::string page = pageHead(site, "Aura Tactics stage packs");
  page += "<header>\n<h1>Stage packs</h1>\n<p class=\"by\">" + std::to_string(packs.size()) +
          (packs.size() == 1 ? " pack, " : " packs, ") + std::to_string(stages) +
          (stages == 1 ? " stage, " : " stages, ") + std::to_string(verified) +
          (verified == 1 ? " verified run" : " verified runs") + "</p>\n</header>\n<main>\n";
  // By name, then by content.
  std::vector<size_t> order(packs.size());
  // Sorts indexes and not the packs, because packs and outs belong together by index.
  for (size_t i = 0; i < order.size(); i++) order[i] = i;
  // Names compare byte by byte, so capitals come before small letters. The content hash decides
  // between equal names, which keeps the page's bytes, and so its name, independent of the order
  // of loading.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return packs[a].pack.manifest.name != packs[b].pack.manifest.name
               ? packs[a].pack.manifest.name < packs[b].pack.manifest.name
               : packs[a].contentHash < packs[b].contentHash;
  });
  for (size_t i : order) {
    const PackManifest& manifest = packs[i].pack.manifest;
    const PackOut& out = outs[i];
    page += "<article class=\"pack\">\n<h2><a href=\"" + out.page + "\">" + html(manifest.name) +
            "</a></h2>\n<p class=\"by\">" +
            (manifest.author.empty() ? std::string("") : "by " + html(manifest.author) + " · ") +
            std::to_string(manifest.stageCount) +
            (manifest.stageCount == 1 ? " stage" : " stages") + facts(packs[i], -1) + " · " +
            std::to_string(out.verifiedRuns) +
            (out.verifiedRuns == 1 ? " verified run" : " verified runs") + "</p>\n";
    if (!manifest.description.empty())
      page += "<p class=\"description\">" + html(manifest.description) + "</p>\n";
    page += "<div class=\"thumbs\">";
    for (int32_t stage = 0; stage < manifest.stageCount; stage++) {
      const Thumbnail& thumbnail = out.thumbnails[stage];
      if (thumbnail.file.empty()) continue;
      const std::string number = std::to_string(stage + 1);
      // Shown at half size: a picture 240 wide takes up 120 here and its full width on the pack's
      // page.
      page += "<a href=\"" + out.page + "#stage-" + number + "\"><img src=\"" + thumbnail.file +
              "\" width=\"" + std::to_string(thumbnail.width / 2) + "\" height=\"" +
              std::to_string(thumbnail.height / 2) + "\" alt=\"Stage " + number + "\"></a>";
    }
    page += "</div>\n<p class=\"actions\">";
    if (!site.play.empty())
      page += "<a href=\"" + playLink(site, out, "") + "\">Play in the browser</a>";
    page += "<a href=\"" + out.file + "\" download=\"" + html(downloadName(manifest.name)) +
            "\">Download</a></p>\n</article>\n";
  }
  return page + "</main>\n" + pageFoot();
}

// The machine-readable list, with packs in the order they were loaded, not the catalogue's. A
// stage without a picture has "" among the thumbnails, so positions still match stage numbers.
std::string siteIndex(const std::vector<SitePack>& packs, const std::vector<PackOut>& outs,
                      const std::string& catalogue, int32_t verified, int32_t leftOut) {
  std::string text = "{\"format\":1,\"game\":" + jsonText(gameVersion()) +
                     ",\"catalogue\":" + jsonText(catalogue) + ",\"packs\":[";
  for (size_t i = 0; i < packs.size(); i++) {
    const PackManifest& manifest = packs[i].pack.manifest;
    text += std::string(i ? "," : "") + "\n{\"name\":" + jsonText(manifest.name) +
            ",\"author\":" + jsonText(manifest.author) +
            ",\"stages\":" + std::to_string(manifest.stageCount) +
            ",\"content\":" + jsonText(packs[i].contentHash) +
            ",\"file\":" + jsonText(outs[i].file) + ",\"page\":" + jsonText(outs[i].page) +
            ",\"thumbnails\":[";
    for (size_t t = 0; t < outs[i].thumbnails.size(); t++)
      text += std::string(t ? "," : "") + jsonText(outs[i].thumbnails[t].file);
    text += "],\"verifiedRuns\":" + std::to_string(outs[i].verifiedRuns) + "}";
  }
  return text + "\n],\"verifiedRuns\":" + std::to_string(verified) +
         ",\"runsLeftOut\":" + std::to_string(leftOut) + "}\n";
}

// index.html: the catalogue's page by its hashed name (the one page that changes stays small).
std::string entryPage(const std::string& catalogue) {
  return "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<title>Aura Tactics stage packs</title>\n<meta http-equiv=\"refresh\" content=\"0; url=" +
         catalogue + "\">\n</head>\n<body>\n<p><a href=\"" + catalogue +
         "\">The stage packs</a></p>\n</body>\n</html>\n";
}

// The empty entry is the site's folder itself. The folder for the player is not among these, since
// copyPage learns its name later.
bool prepareFolders(const std::string& dir) {
  for (const char* folder : {"", "/packs", "/thumbs", "/runs"}) {
    if (!makeDirectories(dir + folder)) {
      std::fprintf(stderr, "aura-tactics: cannot make the folder %s%s\n", dir.c_str(), folder);
      return false;
    }
  }
  return true;
}

}  // namespace

int makeSiteTool() {
  Site site;
  site.dir = options.makeSiteDir;
  std::vector<SitePack> packs;
  std::vector<SiteRun> runs;
  std::map<std::string, SiteVerdict> verdicts;
  // Checked from left to right with the folders last, so packs, runs or verdicts that fail to load
  // leave the disk without a new site folder.
  if (!loadSitePacks(&packs) || !loadSiteRuns(packs, &runs) ||
      !readVerdicts(options.verdictPaths, &verdicts) || !prepareFolders(site.dir))
    return 1;
  applyVerdicts(verdicts, &runs);
  replaySiteRuns(packs, &runs);

  // The name is set before any page is built, as pageHead puts it into each one.
  site.style = "site-" + shortHash(siteStyle) + ".css";
  writeSiteFile(&site, site.style, siteStyle);
  site.play = copyPage(&site);

  // The pictures are drawn through the surfaces of a display that shows nothing.
  if (!startBackend("headless", BackendSettings{})) return 1;
  std::vector<PackOut> outs(packs.size());
  for (size_t i = 0; i < packs.size(); i++) {
    outs[i].file = writeHashed(&site, "packs", ".aurapack", packs[i].bytes);
    outs[i].thumbnails = writeThumbnails(&site, packs[i]);
  }
  // Only the thumbnails needed the backend; the rest is text and copies of bytes.
  stopBackend();

  // Each stage's board: its verified runs by play seconds, then flip, then recording.
  int32_t verified = 0, leftOut = 0;
  std::vector<std::vector<std::vector<BoardRow>>> boards(packs.size());
  // One board for each stage, even without runs, so that clear.stage can be used as an index and
  // packPage finds an empty board to report.
  for (size_t i = 0; i < packs.size(); i++) boards[i].resize(packs[i].pack.manifest.stageCount);
  std::string report;
  for (const SiteRun& run : runs) {
    if (!run.verified) {
      leftOut++;
      continue;
    }
    verified++;
    outs[run.pack].verifiedRuns++;
    // The recording is stored once per run, and its rows on the boards share the name.
    const std::string file = writeHashed(&site, "runs", ".rec", run.bytes);
    for (const SiteClear& clear : run.cleared)
      boards[run.pack][clear.stage].push_back(BoardRow{clear.seconds, clear.flip, &run, file});
  }
  for (size_t i = 0; i < packs.size(); i++) {
    for (std::vector<BoardRow>& board : boards[i]) {
      std::sort(board.begin(), board.end(), [](const BoardRow& a, const BoardRow& b) {
        // For example 65 seconds with flip 3 comes before 65 with flip 7, and both before 66 with
        // flip 0. The hash settles full ties, so the same runs give the same page whatever order
        // they were loaded in.
        if (a.seconds != b.seconds) return a.seconds < b.seconds;
        if (a.flip != b.flip) return a.flip < b.flip;
        return a.run->hash < b.run->hash;
      });
    }
    // Kept in outs because the catalogue and index.json link to it.
    outs[i].page = writePage(&site, "pack", packPage(site, packs[i], outs[i], boards[i]));
  }
  const std::string catalogue =
      writePage(&site, "catalogue", cataloguePage(site, packs, outs, verified));

  std::vector<const SiteRun*> left;
  for (const SiteRun& run : runs)
    if (!run.verified) left.push_back(&run);
  std::sort(left.begin(), left.end(),
            [](const SiteRun* a, const SiteRun* b) { return a->label < b->label; });
  int32_t stages = 0;
  for (const SitePack& pack : packs) stages += pack.pack.manifest.stageCount;
  report = "aura-tactics " + std::string(gameVersion()) + ": a site of " +
           std::to_string(packs.size()) + " packs (" + std::to_string(stages) + " stages) and " +
           std::to_string(runs.size()) + " runs: " + std::to_string(verified) + " verified, " +
           std::to_string(leftOut) + " left out\n";
  if (site.play.empty()) report += "no page build (--page DIR): no \"Play in the browser\" links\n";
  for (const SiteRun* run : left) report += "left out: " + run->label + ": " + run->reason + "\n";
  writeSiteFile(&site, "report.txt", report);
  writeSiteFile(&site, "index.json", siteIndex(packs, outs, catalogue, verified, leftOut));
  // Written last: until then an index.html from an earlier build still leads to its own catalogue,
  // whose hashed name a changed catalogue does not reuse.
  writeSiteFile(&site, "index.html", entryPage(catalogue));
  std::fputs(report.c_str(), stdout);
  // A single thumbnail or file that failed is enough for 1, though the rest of the site and the
  // report have been written.
  return site.failed ? 1 : 0;
}

// Replays one share of the runs and writes the verdicts to a file, the kind of result makeSiteTool
// takes in through its verdict paths.
int verifyShardTool() {
  std::vector<SitePack> packs;
  std::vector<SiteRun> runs;
  if (!loadSitePacks(&packs) || !loadSiteRuns(packs, &runs)) return 1;
  int32_t count = 0;
  for (size_t i = 0; i < runs.size(); i++) {
    // The share depends on a run's position in the loaded list, so the shards must load the same
    // runs in the same order to divide them properly. The flag is only ever cleared here: a run
    // not due for replay stays so and is not counted.
    if (!inShard(i, options.shardIndex, options.shardCount)) runs[i].replay = false;
    if (runs[i].replay) count++;
  }
  replaySiteRuns(packs, &runs);
  const std::string text = formatVerdicts(runs, options.shardIndex, options.shardCount);
  if (!writeFileReplacing(options.solveOut.c_str(), text.data(), text.size())) {
    std::fprintf(stderr, "aura-tactics: cannot write the verdicts %s\n", options.solveOut.c_str());
    return 1;
  }
  std::printf("shard %d of %d: %d runs replayed into %s\n", options.shardIndex, options.shardCount,
              count, options.solveOut.c_str());
  // Success means that the verdicts were written, not that the runs passed.
  return 0;
}
