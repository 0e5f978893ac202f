// The stage site: a static site of stage packs and their best verified runs (--make-site), and the
// verification of a shard of the runs on another machine (--verify-shard).
#pragma once

// --make-site DIR [--pack FILE]... [--runs FOLDER]... [--verdicts FILE...] [--page DIR]: the
// packs (the content folder's stages without --pack) with their thumbnails, pages, downloads and
// the leaderboards of the runs that verify on them; report.txt names the runs left out. The exit
// status (0 also when runs are left out: the report says why).
int makeSiteTool();
// --verify-shard K/N --runs FOLDER... [--pack FILE]... --out FILE: the verdicts of shard K of N of
// the runs, for --make-site --verdicts. The exit status.
int verifyShardTool();
