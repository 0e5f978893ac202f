// Starts the game in the page: checks the browser, turns the page's query into the program's
// options, shows the loading bar and the program's errors, and fills the hooks of the tests.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var message = document.getElementById('message');
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var statusLine = document.getElementById('status');
  var notice = document.getElementById('notice');
  var tracePath = '/trace.jsonl';

  function show(text) {
    loading.hidden = true;
    message.textContent = text;
    message.hidden = false;
    window.auraMessage = text;
  }

  // The canvas at the largest whole multiple of 640 x 480 that fits; on a screen smaller than
  // that (a phone), as large as fits, its pixels kept sharp.
  function fit() {
    var stage = document.getElementById('stage');
    var fits = Math.min(stage.clientWidth / 640, stage.clientHeight / 480);
    var scale = fits >= 1 ? Math.floor(fits) : Math.max(0.1, fits);
    var ratio = window.devicePixelRatio || 1;
    // Whole device pixels per game pixel, whatever the page's zoom.
    var cssScale = fits >= 1 ? Math.max(1, Math.round(scale * ratio)) / ratio : scale;
    canvas.style.width = 640 * cssScale + 'px';
    canvas.style.height = 480 * cssScale + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  document.getElementById('fullscreen').addEventListener('click', function () {
    var target = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (target.requestFullscreen) target.requestFullscreen();
    canvas.focus();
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

  // The query: seed=N, input=URL, frames=N, screenshotAt=N[,N...], trace=1; for tests of the
  // content checks, remove=FILE and damage=FILE change a content file before the game starts.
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
  if (frames) args.push('--headless', '--frames', frames);
  else args.push('--backend', 'web');
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('input')) args.push('--input', '/input.txt');
  if (frames || query.get('trace') === '1') {
    args.push('--trace', tracePath);
    window.auraTrace = [];
  }
  window.auraScreenshotFlips = shots.map(Number);
  window.auraScreenshots = {};
  window.auraFinished = false;
  var errors = [];

  function readTrace() {
    try {
      var text = Module.FS.readFile(tracePath, {encoding: 'utf8'});
      window.auraTrace = text.split('\n').filter(function (line) { return line.length > 0; });
    } catch (e) { /* no trace asked for */ }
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
      if (text.indexOf('warning:') >= 0) {
        notice.textContent = (notice.hidden ? '' : notice.textContent + '\n') + text;
        notice.hidden = false;
        window.auraWarnings = (window.auraWarnings || []).concat([text]);
      }
    },
    setStatus: function (text) {
      // The packager reports "Downloading data... (loaded/total)".
      var parts = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (parts) {
        progress.max = Number(parts[2]);
        progress.value = Number(parts[1]);
      }
      if (text) statusLine.textContent = text.replace(/\.\.\..*/, '…');
    },
    // The packed content is in place now, just before the program starts.
    onRuntimeInitialized: function () {
      var FS = Module.FS;
      if (window.auraInputScript !== undefined) FS.writeFile('/input.txt', window.auraInputScript);
      if (query.has('remove')) FS.unlink('/content/' + query.get('remove'));
      if (query.has('damage')) {
        var path = '/content/' + query.get('damage');
        var bytes = FS.readFile(path);
        FS.writeFile(path, bytes.subarray(0, Math.min(bytes.length, 20)));
      }
      loading.hidden = true;
      canvas.focus();
    },
    auraExited: function (status) {
      readTrace();
      window.auraExitStatus = status;
      if (status !== 0) {
        var text = errors.join('\n');
        show(text || 'The game stopped with status ' + status + '.');
      } else if (!frames) {
        show('The game has ended. Reload the page to play again.');
      }
      window.auraFinished = true;
    },
  };
  window.addEventListener('error', function (event) {
    show('The game failed: ' + (event.message || event.error));
  });

  function start() {
    var script = document.createElement('script');
    script.src = 'aura-tactics.js';
    script.onerror = function () { show('The game could not be loaded from the server.'); };
    document.body.appendChild(script);
  }
  if (query.has('input')) {
    fetch(query.get('input'))
      .then(function (response) {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.text();
      })
      .then(function (text) {
        window.auraInputScript = text;
        start();
      })
      .catch(function (error) { show('Cannot read the input script ' + query.get('input') + ': ' + error.message); });
  } else {
    start();
  }
})();
