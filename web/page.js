// Starts the game in the page: checks the browser, turns the page's query and a link after its
// '#' into the program's options, downloads the game's files (each checked, with a retry), fits
// the picture to the window, keeps the page's settings, shows the program's errors and the end
// with "Play again", and fills the hooks of the tests.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var message = document.getElementById('message');
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var statusLine = document.getElementById('status');
  var notice = document.getElementById('notice');
  var stage = document.getElementById('stage');
  var tracePath = '/trace.jsonl';

  // The message box in the middle of the page, with a button when something can be done.
  function show(text, label, action) {
    loading.hidden = true;
    message.textContent = text;
    if (label) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', function () {
        message.hidden = true;
        action();
      });
      message.appendChild(document.createElement('br'));
      message.appendChild(button);
    }
    message.hidden = false;
    // Focused once shown (a hidden button takes no focus), so Enter and Space choose it.
    if (label) message.querySelector('button').focus();
    window.auraMessage = text;
  }

  // -- The page's own settings, kept in the browser: the picture's smoothing when it is shown at
  // a scale that is not whole, and whether a hidden page or a lost focus pauses play.
  // The assists are the game's own settings, given to it as --set words when it starts.
  var assistNames = ['send', 'speed', 'cursor', 'cues', 'speech'];
  var assistDefaults = {send: 'drag', speed: '100', cursor: 'normal', cues: 'colour', speech: 'no'};
  var pictureModes = ['auto', 'sharp', 'fit'];
  var pageSettings = {smooth: false, picture: 'auto', pauseWhenAway: true, assists: {}};
  try {
    var kept = JSON.parse(window.localStorage.getItem('aura-tactics:page') || '{}');
    if (typeof kept.smooth === 'boolean') pageSettings.smooth = kept.smooth;
    if (pictureModes.indexOf(kept.picture) >= 0) pageSettings.picture = kept.picture;
    if (typeof kept.pauseWhenAway === 'boolean') pageSettings.pauseWhenAway = kept.pauseWhenAway;
    if (kept.assists && typeof kept.assists === 'object') {
      assistNames.forEach(function (name) {
        if (typeof kept.assists[name] === 'string') pageSettings.assists[name] = kept.assists[name];
      });
    }
  } catch (e) { /* no storage or a damaged entry: the defaults */ }
  function keepPageSettings() {
    try {
      window.localStorage.setItem('aura-tactics:page', JSON.stringify(pageSettings));
    } catch (e) { /* no storage */ }
  }
  window.auraPauseWhenHidden = pageSettings.pauseWhenAway;
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});

  // -- The picture: the largest whole number of device pixels per game pixel that fits the
  // stage (the window less the bar) and shows the game at least at its own size ("sharp"), or
  // the largest size that fits ("fit"); "auto" fits where a whole scale would leave more than a
  // third of the stage unused. A size that is no whole number of device pixels per game pixel
  // is shown smooth, so every game pixel looks the same size (or sharp, if the player asks, below
  // the game's own size). On a phone held sideways the legend goes and the touch bar stands
  // beside the picture, which takes the whole height.
  var touchBarShown = false;
  function fit() {
    var side = touchBarShown && window.innerWidth > window.innerHeight && window.innerHeight <= 540;
    document.body.classList.toggle('touch-side', side);
    var width = stage.clientWidth, height = stage.clientHeight;
    var ratio = window.devicePixelRatio || 1;
    var whole = Math.floor(Math.min(width * ratio / 640, height * ratio / 480) + 1e-6);
    var unused = whole >= 1 && ((width * ratio - 640 * whole) * 3 > width * ratio ||
                                (height * ratio - 480 * whole) * 3 > height * ratio);
    var fitted = pageSettings.picture === 'fit' || (pageSettings.picture === 'auto' && unused);
    var scale, sharp = true;
    if (!fitted && whole >= 1 && whole >= ratio - 1e-6) {
      scale = whole / ratio;
    } else {
      scale = Math.min(width / 640, height / 480);
      var device = scale * ratio;
      sharp = Math.abs(device - Math.round(device)) < 1e-6 || (device < 1 && !pageSettings.smooth);
    }
    // Centred on whole device pixels, so that no edge of a game pixel falls between two.
    var deviceWidth = Math.round(640 * scale * ratio), deviceHeight = Math.round(480 * scale * ratio);
    canvas.style.width = deviceWidth / ratio + 'px';
    canvas.style.height = deviceHeight / ratio + 'px';
    canvas.style.left = Math.floor((width * ratio - deviceWidth) / 2) / ratio + 'px';
    canvas.style.top = Math.floor((height * ratio - deviceHeight) / 2) / ratio + 'px';
    canvas.classList.toggle('smooth', !sharp);
    window.auraPictureScale = scale * ratio;
  }
  window.auraShowTouchBar = function (shown) {
    touchBarShown = shown;
    fit();
  };
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  fit();

  var smoothButton = document.getElementById('smooth');
  var pauseBox = document.getElementById('pause-away');
  function showSettings() {
    smoothButton.textContent = 'Picture: ' + pageSettings.picture;
    pauseBox.checked = pageSettings.pauseWhenAway;
  }
  showSettings();
  assistNames.forEach(function (name) {
    var box = document.getElementById('assist-' + name);
    var value = pageSettings.assists[name] || assistDefaults[name];
    if (Array.prototype.some.call(box.options, function (o) { return o.value === value; })) box.value = value;
    box.addEventListener('change', function () {
      pageSettings.assists[name] = box.value;
      keepPageSettings();
      canvas.focus();
    });
  });
  smoothButton.addEventListener('click', function () {
    var next = (pictureModes.indexOf(pageSettings.picture) + 1) % pictureModes.length;
    pageSettings.picture = pictureModes[next];
    keepPageSettings();
    showSettings();
    fit();
    canvas.focus();
  });
  pauseBox.addEventListener('change', function () {
    pageSettings.pauseWhenAway = pauseBox.checked;
    window.auraPauseWhenHidden = pauseBox.checked;
    keepPageSettings();
    canvas.focus();
  });
  document.getElementById('fullscreen').addEventListener('click', function () {
    var target = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (target.requestFullscreen) target.requestFullscreen();
    canvas.focus();
  });
  // A refused pack's reason in the bar, until the player goes on.
  var refusal = null;
  function showPackRefusal(text) {
    if (!refusal) {
      refusal = document.createElement('span');
      refusal.id = 'refusal';
      refusal.appendChild(document.createElement('span'));
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Go on without it';
      button.addEventListener('click', function () {
        refusal.hidden = true;
        canvas.focus();
      });
      refusal.appendChild(button);
      notice.parentNode.insertBefore(refusal, notice);
    }
    refusal.firstChild.textContent = text + ' ';
    refusal.hidden = false;
    window.auraPackRefusal = text;
  }

  // The canvas takes the focus when pressed (the game's keys go to it alone); a tap or click on
  // play paused by the page being away goes on, and is taken for that.
  function goOn(event) {
    if (document.activeElement !== canvas) canvas.focus();
    var module = window.Module;
    if (started && module && module._auraGoOnAfterAway && module._auraGoOnAfterAway()) {
      event.preventDefault();
      event.stopPropagation();
      swallowed = event.type === 'touchstart';
    }
  }
  var swallowed = false;
  stage.addEventListener('pointerdown', goOn, true);
  stage.addEventListener('touchstart', goOn, {capture: true, passive: false});
  ['touchmove', 'touchend', 'touchcancel'].forEach(function (name) {
    stage.addEventListener(name, function (event) {
      if (!swallowed) return;
      event.stopPropagation();
      if (name !== 'touchmove' && event.touches.length === 0) swallowed = false;
    }, {capture: true, passive: false});
  });
  // The right button charges a unit; the page's menu would hide the game.
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    show('This browser cannot run WebAssembly, which the game needs.\n' +
         'Please open the page in a current version of Firefox, Chrome, Edge or Safari.');
    return;
  }
  if (!(window.AudioContext || window.webkitAudioContext)) {
    notice.textContent = 'This browser has no Web Audio: the game plays without sound.';
    notice.hidden = false;
  }

  // The query: seed=N, input=URL, frames=N, screenshotAt=N[,N...], trace=1, pack=URL, replay=URL;
  // for tests of the content checks, remove=FILE and damage=FILE change a content file before the
  // game starts.
  var query = new URLSearchParams(window.location.search);
  var number = /^[0-9]+$/;
  var args = ['--content', '/content'];
  var frames = query.get('frames');
  var bad = [];
  ['seed', 'frames'].forEach(function (name) {
    if (query.has(name) && !number.test(query.get(name))) bad.push(name);
  });
  var shots = query.has('screenshotAt') ? query.get('screenshotAt').split(',') : [];
  if (shots.some(function (s) { return !number.test(s); })) bad.push('screenshotAt');
  if (query.has('input') && !frames) bad.push('input (needs frames)');
  if (bad.length) {
    show('The page address has a wrong value for: ' + bad.join(', '));
    return;
  }
  // A link in the address (#pack=...&run=...): its pack plays as ?pack= does and its run replays
  // as ?replay= does; it is read (and a bad one refused) while the game downloads.
  var linkRead = null;
  if (window.auraLinks && window.auraLinks.present()) {
    if (query.has('pack') || query.has('replay')) {
      show('The page address names a stage pack or a run twice: in the link after # and in ?pack= or ?replay=');
      return;
    }
    var linkParts = window.auraLinks.parts();
    if ('pack' in linkParts) args.push('--pack', '/pack.zip');
    if ('run' in linkParts) args.push('--replay', '/replay.txt');
    linkRead = window.auraLinks.read();
    linkRead.catch(function (error) {
      window.auraLinkRefused = error.message;
      show(error.message);
    });
  }
  if (frames) args.push('--headless', '--frames', frames);
  else args.push('--backend', 'web');
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  // The assists chosen on the bar, then any the address names (set=NAME=VALUE, for tests).
  assistNames.forEach(function (name) {
    var value = pageSettings.assists[name];
    if (value && value !== assistDefaults[name]) args.push('--set', name + '=' + value);
  });
  query.getAll('set').forEach(function (word) { args.push('--set', word); });
  if (query.has('input')) args.push('--input', '/input.txt');
  // The pack under its own file name, which the game's messages then show.
  var packPath = query.has('pack') ? '/pack/' + window.auraPacks.fileName(query.get('pack')) : '';
  if (packPath) args.push('--pack', packPath);
  if (query.has('replay')) args.push('--replay', '/replay.txt');
  if (frames || query.get('trace') === '1') {
    args.push('--trace', tracePath);
    window.auraTrace = [];
  }
  window.auraScreenshotFlips = shots.map(Number);
  window.auraScreenshots = {};
  window.auraFinished = false;
  var errors = [];
  var started = false;  // the program is running (its routines may be called)

  function readTrace() {
    try {
      var text = Module.FS.readFile(tracePath, {encoding: 'utf8'});
      window.auraTrace = text.split('\n').filter(function (line) { return line.length > 0; });
    } catch (e) { /* no trace asked for */ }
  }

  // What the player changed, and the stages cleared so far, are kept whenever the page may go
  // away.
  function keepSettings() {
    if (!started) return;
    Module._auraKeepSettings();
    Module._auraKeepRunsSoFar();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) keepSettings();
  });
  window.addEventListener('pagehide', keepSettings);

  // A new build's worker installed while this page runs from the old one: the bar says so, and
  // the new version plays from the page's next start.
  function watchForUpdates(registration) {
    var hadOne = !!navigator.serviceWorker.controller;
    registration.addEventListener('updatefound', function () {
      var worker = registration.installing;
      if (!worker || !hadOne) return;
      worker.addEventListener('statechange', function () {
        if (worker.state !== 'installed' && worker.state !== 'activated') return;
        if (document.getElementById('update')) return;
        var update = document.createElement('span');
        update.id = 'update';
        update.textContent = 'A new version is ready: ';
        var reload = document.createElement('button');
        reload.type = 'button';
        reload.textContent = 'reload';
        reload.addEventListener('click', function () {
          keepSettings();
          window.location.reload();
        });
        update.appendChild(reload);
        notice.parentNode.insertBefore(update, notice);
        window.auraUpdateReady = true;
      });
    });
    registration.update().catch(function () {});
  }

  var Module = window.Module = {
    arguments: args,
    canvas: canvas,
    auraTracePath: window.auraTrace ? tracePath : '',
    print: function (text) { console.log(text); },
    // The program's messages: a warning shows in the bar and the game goes on; an error that
    // stops the program shows in the middle of the page.
    printErr: function (text) {
      errors.push(text);
      console.warn(text);
      if (Date.now() - (window.auraPackOpening || 0) < 5000 &&
          text.indexOf('aura-tactics: ') === 0 && text.indexOf('warning:') < 0) {
        window.auraPackOpening = 0;
        showPackRefusal(text.slice('aura-tactics: '.length).split('/dropped/').join(''));
      } else if (text.indexOf('warning:') >= 0) {
        notice.textContent = (notice.hidden ? '' : notice.textContent + '\n') + text;
        notice.hidden = false;
        window.auraWarnings = (window.auraWarnings || []).concat([text]);
      }
    },
    setStatus: function () {},
    // The packed content is in place now, just before the program starts.
    onRuntimeInitialized: function () {
      var FS = Module.FS;
      if (window.auraInputScript !== undefined) FS.writeFile('/input.txt', window.auraInputScript);
      if (window.auraPackBytes !== undefined) {
        FS.mkdir('/pack');
        FS.writeFile(packPath, window.auraPackBytes);
      }
      if (window.auraReplay !== undefined) FS.writeFile('/replay.txt', window.auraReplay);
      if (query.has('remove')) FS.unlink('/content/' + query.get('remove'));
      if (query.has('damage')) {
        var path = '/content/' + query.get('damage');
        var bytes = FS.readFile(path);
        FS.writeFile(path, bytes.subarray(0, Math.min(bytes.length, 20)));
      }
      loading.hidden = true;
      started = true;
      canvas.focus();
      // Installed and offline: the service worker keeps this build's files (registered once the
      // game has its own, so that its downloads do not slow the first visit's).
      if ('serviceWorker' in navigator && window.isSecureContext)
        navigator.serviceWorker.register('sw.js').then(watchForUpdates, function () {});
    },
    auraExited: function (status) {
      readTrace();
      window.auraExitStatus = status;
      window.auraRuns = (window.auraRuns || 0) + 1;
      if (status !== 0 && packPath && !frames) {
        // A pack the game refused: its reason, named by its file, and the game without it.
        var reason = errors.join('\n').split(packPath).join(packPath.slice('/pack/'.length));
        show(reason || 'The game stopped with status ' + status + '.', 'Go on without it',
             function () {
               query.delete('pack');
               var rest = query.toString();
               window.location.search = rest ? '?' + rest : '';
             });
      } else if (status !== 0) {
        var text = errors.join('\n');
        show(text || 'The game stopped with status ' + status + '.');
      } else if (!frames) {
        show('The game has ended.', 'Play again', function () {
          errors = [];
          window.auraFinished = false;
          canvas.focus();
          Module._auraPlayAgain();
        });
      }
      window.auraFinished = true;
    },
  };
  window.addEventListener('error', function (event) {
    show('The game failed: ' + (event.message || event.error));
  });

  // -- The downloads: the build's list names each file with its size; every file is checked
  // for its status and its length, and a failed or cut-short download can be tried again.
  var files = {'aura-tactics.js': null, 'aura-tactics.wasm': null, 'aura-tactics.data': null};
  var loaded = {};
  function setProgress(sizes) {
    var total = 0, got = 0;
    Object.keys(files).forEach(function (name) {
      total += sizes[name] || 0;
      got += loaded[name] || 0;
    });
    progress.max = total || 1;
    progress.value = got;
    statusLine.textContent = 'Loading… ' + Math.floor(100 * got / (total || 1)) + ' %';
  }
  function download(name, size, sizes) {
    loaded[name] = 0;
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ' could not be downloaded (' + response.status +
                                        (response.statusText ? ' ' + response.statusText : '') + ')');
      var reader = response.body.getReader(), parts = [];
      var more = function () {
        return reader.read().then(function (step) {
          if (step.done) return;
          parts.push(step.value);
          loaded[name] += step.value.length;
          setProgress(sizes);
          return more();
        });
      };
      return more().then(function () {
        if (loaded[name] !== size)
          throw new Error(name + ': the download was cut short (' + loaded[name] + ' of ' + size +
                          ' bytes); the connection may have dropped');
        var bytes = new Uint8Array(size), at = 0;
        parts.forEach(function (part) {
          bytes.set(part, at);
          at += part.length;
        });
        files[name] = bytes;
      });
    }, function (error) {
      throw new Error(error.message && error.message.indexOf(name) === 0 ? error.message :
                      name + ' could not be downloaded (the network failed)');
    });
  }
  function downloadAll() {
    loading.hidden = false;
    statusLine.textContent = 'Loading…';
    fetch('files.json', {cache: 'no-cache'}).then(function (response) {
      if (!response.ok) throw new Error('files.json could not be downloaded (' + response.status + ')');
      return response.json();
    }, function () {
      throw new Error('files.json could not be downloaded (the network failed)');
    }).then(function (list) {
      var sizes = list.files;
      var missing = Object.keys(files).filter(function (name) { return !files[name]; });
      var failures = [];
      return Promise.all(missing.map(function (name) {
        return download(name, sizes[name], sizes).catch(function (error) {
          failures.push(error.message);
        });
      })).then(function () {
        if (failures.length) throw new Error(failures.sort().join('\n'));
      });
    }).then(start, function (error) {
      window.auraLoadFailures = (window.auraLoadFailures || 0) + 1;
      show(error.message, 'Try again', downloadAll);
    });
  }

  function start() {
    statusLine.textContent = 'Starting…';
    Module.wasmBinary = files['aura-tactics.wasm'].buffer;
    Module.getPreloadedPackage = function () { return files['aura-tactics.data'].buffer; };
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([files['aura-tactics.js']], {type: 'text/javascript'}));
    document.body.appendChild(script);
  }
  // ?replay=URL: a recording (a best run, say) is fetched and played back.
  if (query.has('replay')) {
    var startReplay = start;
    start = function () {
      fetch(query.get('replay'))
        .then(function (response) {
          if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
          return response.text();
        })
        .then(function (text) {
          window.auraReplay = text;
          startReplay();
        })
        .catch(function (error) { show('Cannot read the recording ' + query.get('replay') + ': ' + error.message); });
    };
  }
  // ?pack=URL: the stage pack is fetched (and its entries stored) before the game starts.
  var startGame = start;
  if (query.has('pack')) {
    start = function () {
      fetch(query.get('pack'))
        .then(function (response) {
          if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
          return response.arrayBuffer();
        })
        .then(function (buffer) { return window.auraPacks.storedZip(new Uint8Array(buffer)); })
        .then(function (bytes) {
          window.auraPackBytes = bytes;
          startGame();
        })
        .catch(function (error) { show('Cannot read the stage pack ' + query.get('pack') + ': ' + error.message); });
    };
  }
  if (linkRead) {
    var startLinked = start;
    start = function () {
      linkRead.then(function (contents) {
        if (contents.pack) window.auraPackBytes = contents.pack;
        if (contents.run !== undefined) window.auraReplay = contents.run;
        startLinked();
      }, function () {
        window.auraLinkHeld = true;  // refused: the message is shown and the game never starts
      });
    };
  }
  if (query.has('input')) {
    fetch(query.get('input'))
      .then(function (response) {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.text();
      })
      .then(function (text) {
        window.auraInputScript = text;
        downloadAll();
      })
      .catch(function (error) { show('Cannot read the input script ' + query.get('input') + ': ' + error.message); });
  } else {
    downloadAll();
  }
})();
