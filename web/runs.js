// The player's runs in the page: the game's data folder (the best runs, runs.txt and the run just
// played) lives on IndexedDB through Emscripten's IDBFS, restored before the game starts and
// saved after each run; "Download a run" in the bar offers each kept run as its recording's text,
// and "Copy a link to this run" as a link that replays it.
// Whatever goes wrong with the browser's storage, the game plays and nothing is kept.
(function () {
  'use strict';
  var Module = window.Module;
  if (!Module || !Array.isArray(Module.arguments)) return;  // the page stopped before the game
  var dataFolder = '/home/web_user/.local/share/aura-tactics';
  var runsFolder = dataFolder + '/runs';
  // What a visit restores: files a recording of hours of play stays far below, and a total of
  // some hundred such runs. Anything beyond is left in storage as it is, neither read nor removed.
  var maxFileSize = 64 * 1024 * 1024;
  var maxTotalSize = 256 * 1024 * 1024;
  var maxFiles = 4096;
  var maxIndexSize = 1024 * 1024;  // as the game reads runs.txt
  var restoreWait = 8000;  // a storage that never answers: the game starts without it
  // "off": no storage (none, refused, failed or a headless run); "restoring"; "kept": restored
  // whole, so that saves mirror the folder.
  var state = 'off';
  var mount = null;
  var IDBFS = null;
  var restoredSize = 0, restoredFiles = 0;
  var headless = Module.arguments.indexOf('--headless') >= 0;
  var list = document.getElementById('runs');

  function hasIndexedDB() {
    try {
      return !!window.indexedDB;
    } catch (e) {
      return false;  // a browser that refuses storage here
    }
  }

  // IDBFS mirrors the whole folder; three guards make it ours: the temporaries (the recording
  // being written, a file on its way to its rename) never reach storage, nothing is removed from
  // it, and the restore keeps to the caps.
  function guard(FS) {
    var localSet = IDBFS.getLocalSet;
    IDBFS.getLocalSet = function (where, callback) {
      return localSet(where, function (error, set) {
        if (!error && where === mount) {
          Object.keys(set.entries).forEach(function (path) {
            if (/\.tmp$/.test(path)) delete set.entries[path];
          });
        }
        callback(error, set);
      });
    };
    // The game never removes a kept file: what this page does not hold (left over the caps, or
    // saved by the page in another tab since) stays in storage.
    var removeRemote = IDBFS.removeRemoteEntry;
    IDBFS.removeRemoteEntry = function (store, path, callback) {
      if (path.indexOf(dataFolder + '/') === 0) return callback(null);
      return removeRemote(store, path, callback);
    };
    var storeLocal = IDBFS.storeLocalEntry;
    IDBFS.storeLocalEntry = function (path, entry, callback) {
      if (path.indexOf(dataFolder + '/') !== 0) return storeLocal(path, entry, callback);
      if (state !== 'restoring') return callback(null);  // a restore that came too late
      if (entry && FS.isFile(entry.mode)) {
        var size = entry.contents ? entry.contents.length : 0;
        if (/\.tmp$/.test(path) || size > maxFileSize || restoredSize + size > maxTotalSize ||
            restoredFiles >= maxFiles) {
          return callback(null);
        }
        restoredSize += size;
        restoredFiles++;
      }
      return storeLocal(path, entry, callback);
    };
  }

  // Before the game starts (a dependency of its run): the folder mounted and filled from storage.
  function restore() {
    var FS = Module.FS;
    IDBFS = FS.filesystems && FS.filesystems.IDBFS;
    window.auraRunsStorage = state;
    if (headless || !IDBFS || !hasIndexedDB()) return showRuns();
    try {
      FS.mkdirTree(dataFolder);
      mount = FS.mount(IDBFS, {}, dataFolder).mount;
    } catch (e) {
      return showRuns();
    }
    guard(FS);
    state = 'restoring';
    Module.addRunDependency('aura-runs');
    var done = false;
    var finish = function (error) {
      if (done) return;
      done = true;
      state = error ? 'off' : 'kept';
      window.auraRunsStorage = state;
      Module.removeRunDependency('aura-runs');
      showRuns();
    };
    setTimeout(function () { finish('no answer'); }, restoreWait);
    try {
      IDBFS.syncfs(mount, true, finish);
    } catch (e) {
      finish(e);
    }
  }
  Module.preRun = [restore].concat(Module.preRun || []);

  // After the game wrote its runs (called by the game through auraSaveData): the folder's whole
  // files into storage in one transaction; one save at a time, another one after it if asked.
  var saving = false, again = false;
  function save() {
    showRuns();
    if (state !== 'kept') return;
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    var done = false;
    var finish = function (error) {
      if (done) return;
      done = true;
      saving = false;
      if (error) window.auraRunSaveFailures = (window.auraRunSaveFailures || 0) + 1;
      else window.auraRunSaves = (window.auraRunSaves || 0) + 1;
      if (again) {
        again = false;
        save();
      }
    };
    setTimeout(function () { finish('no answer'); }, 30000);
    try {
      IDBFS.syncfs(mount, false, finish);
    } catch (e) {
      finish(e);
    }
  }
  Module.auraSaveData = save;

  // -- "Download a run": the kept best runs (named as in the runs folder), the run just played
  // and, while one is played, the run so far.

  function fileSize(path) {
    try {
      var stat = Module.FS.stat(path);
      return Module.FS.isFile(stat.mode) ? stat.size : -1;
    } catch (e) {
      return -1;
    }
  }

  // The label of the stages a recording was played on, from its content line.
  function contentLabel(path) {
    try {
      var stream = Module.FS.open(path, 'r');
      var head = new Uint8Array(Math.min(4096, fileSize(path)));
      Module.FS.read(stream, head, 0, head.length, 0);
      Module.FS.close(stream);
      var line = /^content ([0-9a-f]{8})[0-9a-f]{56} ?(.*)$/m.exec(new TextDecoder().decode(head));
      return line ? (line[2] || line[1]) : '';
    } catch (e) {
      return '';
    }
  }

  function keptRuns() {
    var runs = [];
    if (!Module.FS) return runs;
    var index = runsFolder + '/runs.txt';
    var size = fileSize(index);
    if (size > 0 && size <= maxIndexSize) {
      var text = '';
      try {
        text = Module.FS.readFile(index, {encoding: 'utf8'});
      } catch (e) { /* unreadable: no runs listed */ }
      text.split('\n').forEach(function (line) {
        var words = line.trim().split(/\s+/);
        // Only names of the game's own making in the runs folder, as the game reads them.
        if (words.length < 5 || !/^[0-9a-f]{64}$/.test(words[0]) || !/^[0-9]+$/.test(words[1]) ||
            !/^[0-9]+$/.test(words[2]) || /[\/\\]/.test(words[4]) || words[4].indexOf('..') === 0)
          return;
        var path = runsFolder + '/' + words[4];
        var bytes = fileSize(path);
        if (bytes < 0 || bytes > maxFileSize) return;
        var label = contentLabel(path);
        runs.push({name: words[4], path: path,
                   label: 'Stage ' + (Number(words[1]) + 1) + ': ' + words[2] + ' s' +
                          (label ? ' (' + label + ')' : '')});
      });
    }
    // The recording in progress: a temporary file of its own name, "current.rec.aura-PID-N.tmp".
    var current = '';
    try {
      Module.FS.readdir(runsFolder).forEach(function (name) {
        if (/^current\.rec\.aura-[0-9]+-[0-9]+\.tmp$/.test(name)) current = name;
      });
    } catch (e) { /* no runs folder yet */ }
    [['last.rec', 'The run just played'], [current, 'The run so far']].forEach(function (run) {
      if (!run[0]) return;
      var path = runsFolder + '/' + run[0];
      var bytes = fileSize(path);
      if (bytes > 0 && bytes <= maxFileSize)
        runs.push({name: run[0] === 'last.rec' ? 'last.rec' : 'current.rec', path: path, label: run[1]});
    });
    return runs;
  }

  // The list anew (as it opens, and after a restore or a save): its first line is its title.
  var shown = [], shownKey = null;
  function showRuns() {
    if (!list) return;
    var runs = keptRuns();
    var key = JSON.stringify(runs);
    if (key === shownKey) return;  // the list the player may be choosing from stays
    shown = runs;
    shownKey = key;
    window.auraRunList = shown.map(function (run) { return {name: run.name, label: run.label}; });
    while (list.children.length > 1) list.removeChild(list.lastChild);
    if (!shown.length) {
      var none = new Option('No run kept yet', '');
      none.disabled = true;
      list.add(none);
    }
    // Each run twice: its recording to download, and a link to it to copy.
    [['Download', 'file:'], ['Copy a link to this run', 'link:']].forEach(function (group) {
      if (!shown.length) return;
      var part = document.createElement('optgroup');
      part.label = group[0];
      shown.forEach(function (run, i) { part.appendChild(new Option(run.label, group[1] + i)); });
      list.appendChild(part);
    });
    list.selectedIndex = 0;
  }
  if (!list) return;
  list.addEventListener('mousedown', showRuns);
  list.addEventListener('focus', showRuns);
  list.addEventListener('change', function () {
    var choice = /^(file|link):([0-9]+)$/.exec(list.value);
    var run = choice ? shown[Number(choice[2])] : null;
    list.selectedIndex = 0;
    document.getElementById('canvas').focus();
    if (!run) return;
    var bytes;
    try {
      bytes = Module.FS.readFile(run.path);
    } catch (e) {
      return;  // gone since the list was made
    }
    if (choice[1] === 'link') {
      if (window.auraLinks) window.auraLinks.copyRun(bytes);
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
    link.download = run.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    window.auraDownloads = (window.auraDownloads || []).concat([run.name]);
  });
})();
