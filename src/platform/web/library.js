// The page's side of the web backend: the canvas, Web Audio fed by the game's mixer, the timing
// of the game's turns, and the trace lines and captures that the page hands to its hooks.
mergeInto(LibraryManager.library, {
  $Aura: {
    canvas: null,
    context: null,
    image: null,
    audio: null,
    node: null,
    traceOffset: 0,
    busy: 0,  // milliseconds spent in the game's turns, before the running frame
    stepStart: 0,
    // The time of each of the first flips and the game's running time by then, for benchmarks.
    flipTimes: [],
    flipBusy: [],
    flipPut: [],  // milliseconds spent presenting (conversion and canvas), by each flip
    flipFrames: [],  // the timestamp of the animation frame that showed each flip
    frameTime: 0,
    putMs: 0,
    tracePending: '',
    hooks: function () {
      return typeof window !== 'undefined' ? window : globalThis;
    },
    // The audio runs once the player started it, while the page is shown and has the focus, and
    // until the mixer has been silent for silenceMs (its queue of about 90 ms played out).
    audioStarted: false,
    away: false,
    silent: false,
    silenceMs: 2000,
    soundAt: 0,
    updateAudio: function () {
      var context = Aura.audio;
      if (!context || context.state === 'closed') return;
      var run = Aura.audioStarted && !Aura.away && !document.hidden && !Aura.silent;
      var tap = Aura.hooks().auraAudioTap;
      if (tap) tap.silent = Aura.silent;
      if (run && context.state !== 'running') {
        context.resume().catch(function () {});
      } else if (!run && context.state === 'running') {
        context.suspend().catch(function () {});
        if (tap && Aura.silent) tap.silentSuspends = (tap.silentSuspends || 0) + 1;
      }
    },
  },

  auraOpenCanvas__deps: ['$Aura'],
  auraOpenCanvas: function () {
    if (typeof document === 'undefined') return;
    Aura.canvas = document.getElementById('canvas');
    if (!Aura.canvas) return;
    Aura.canvas.width = 640;
    Aura.canvas.height = 480;
    Aura.context = Aura.canvas.getContext('2d', {alpha: false, desynchronized: true});
    Aura.image = Aura.context.createImageData(640, 480);
  },

  auraPutFrame__deps: ['$Aura'],
  auraPutFrame: function (pointer, flip, top, bottom, since) {
    if (!Aura.image) return;
    var start = since;  // the present's conversion counts with its put
    // The picture is read where the game wrote it; a grown memory needs a new view. Only the
    // rows that changed go to the canvas: a frame it already shows costs nothing there.
    if (Aura.imageBuffer !== HEAPU8.buffer || Aura.imagePointer !== pointer) {
      Aura.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pointer, 640 * 480 * 4), 640, 480);
      Aura.imageBuffer = HEAPU8.buffer;
      Aura.imagePointer = pointer;
    }
    if (top < bottom) Aura.context.putImageData(Aura.image, 0, 0, 0, top, 640, bottom - top);
    var hooks = Aura.hooks();
    if (hooks.auraScreenshotFlips && hooks.auraScreenshotFlips.indexOf(flip) >= 0)
      hooks.auraScreenshots[flip] = Aura.canvas.toDataURL('image/png');
    var now = performance.now();
    if (hooks.auraFirstFrameTime === undefined) {
      hooks.auraFirstFrameTime = now;
      hooks.auraFlipTimes = Aura.flipTimes;
      hooks.auraFlipBusy = Aura.flipBusy;
      hooks.auraFlipPut = Aura.flipPut;
      hooks.auraFlipFrames = Aura.flipFrames;
    }
    Aura.putMs += now - start;
    if (Aura.flipTimes.length < 100000) {
      Aura.flipTimes.push(now);
      Aura.flipBusy.push(Aura.busy + (now - Aura.stepStart));
      Aura.flipPut.push(Aura.putMs);
      Aura.flipFrames.push(Aura.frameTime);
    }
    if (top < bottom) hooks.auraCanvasPuts = (hooks.auraCanvasPuts || 0) + 1;
  },

  // The program's keys: Alt+Enter (called from the key's own event, which may ask for full
  // screen) and F12, whose picture the player downloads as shot-00001.png, shot-00002.png ...
  auraToggleFullScreen: function () {
    if (typeof document === 'undefined') return;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().catch(function () {});
  },
  auraFullScreen: function () {
    return typeof document !== 'undefined' && document.fullscreenElement ? 1 : 0;
  },
  auraDownloadPicture__deps: ['$Aura'],
  auraDownloadPicture: function () {
    if (!Aura.canvas) return;
    Aura.shots = (Aura.shots || 0) + 1;
    var name = 'shot-' + String(Aura.shots).padStart(5, '0') + '.png';
    Aura.canvas.toBlob(function (blob) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
      Aura.hooks().auraDownloads = (Aura.hooks().auraDownloads || []).concat([name]);
    }, 'image/png');
  },
  // A line of the screens: always into the page's live region (a screen reader reads it), and
  // spoken by the browser when the player chose speech = yes.
  auraSay: function (linePointer, aloud) {
    var hooks = typeof window !== 'undefined' ? window : globalThis;
    var text = UTF8ToString(linePointer);
    hooks.auraSpoken = (hooks.auraSpoken || []).concat([text]);
    if (typeof document === 'undefined') return;
    var region = document.getElementById('spoken');
    if (region) region.textContent = text;
    if (aloud && hooks.speechSynthesis && hooks.SpeechSynthesisUtterance) {
      hooks.speechSynthesis.cancel();
      hooks.speechSynthesis.speak(new hooks.SpeechSynthesisUtterance(text));
    }
  },

  auraPauseWhenHidden: function () {
    var hooks = typeof window !== 'undefined' ? window : globalThis;
    return hooks.auraPauseWhenHidden === false ? 0 : 1;
  },

  // A file of the memory file system kept in the browser's storage (localStorage writes at
  // once, so a settings file saved as the page goes away is still there on the next visit).
  auraKeepFile: function (pathPointer) {
    var path = UTF8ToString(pathPointer);
    try {
      var text = FS.readFile(path, {encoding: 'utf8'});
      if (text.length <= 65536) window.localStorage.setItem('aura-tactics:' + path, text);
    } catch (e) { /* no file, or no storage: nothing kept */ }
  },
  auraRestoreFile: function (pathPointer) {
    var path = UTF8ToString(pathPointer);
    try {
      var text = window.localStorage.getItem('aura-tactics:' + path);
      if (text === null || text.length > 65536) return;
      FS.mkdirTree(path.replace(/\/[^\/]*$/, ''));
      FS.writeFile(path, text);
    } catch (e) { /* no storage: the defaults */ }
  },

  // The data folder is the page's to keep (web/runs.js mounts it on IndexedDB); under Node.js
  // there is no page and nothing to do.
  auraSaveData: function () {
    if (typeof Module['auraSaveData'] === 'function') Module['auraSaveData']();
  },

  auraInPage: function () {
    return typeof document !== 'undefined' ? 1 : 0;
  },

  // The game's running time: each animation frame's turns are timed from their start.
  auraStepBegin__deps: ['$Aura'],
  auraStepBegin: function (frameTime) {
    Aura.stepStart = performance.now();
    Aura.frameTime = frameTime;
  },
  auraStepEnd__deps: ['$Aura'],
  auraStepEnd: function () {
    Aura.busy += performance.now() - Aura.stepStart;
  },

  auraCanvasRect__deps: ['$Aura'],
  auraCanvasRect: function (out) {
    var r = Aura.canvas ? Aura.canvas.getBoundingClientRect() : {left: 0, top: 0, width: 0, height: 0};
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
  },

  // Our mixer at 44.1 kHz stereo through an audio worklet: the worklet asks for frames through
  // its message port when its queue runs low (whole blocks of 128 frames, about 2048 at a time),
  // and gets them in one message (moved, so no shared memory and no special server headers). A browser without worklets gets a script
  // node. The first key, click or touch of the player resumes the context (browsers start it
  // suspended); a hidden page or a lost focus suspends it until the page is back. The tap keeps
  // each batch's mean level per channel for the page's tests.
  auraOpenAudio__deps: ['$Aura'],
  auraOpenAudio: function () {
    if (typeof window === 'undefined') return 0;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try {
      context = new Context({sampleRate: 44100});
    } catch (e) {
      try {
        context = new Context();
      } catch (e2) {
        return 0;
      }
    }
    var step = 44100 / context.sampleRate;  // 1 unless the browser refused 44.1 kHz
    var tap = {blocks: [], limit: 6000, sampleRate: context.sampleRate, kind: '', context: context};
    window.auraAudioTap = tap;
    Aura.audio = context;
    // n frames at the context's rate from the mixer, into left and right (or interleaved).
    var mix = function (n, left, right, both) {
      var need = Math.ceil(n * step) + 1;
      var pointer = _auraMixAudio(need) >> 1;
      var got = Math.min(need, 16384);
      var sumLeft = 0, sumRight = 0;
      for (var i = 0; i < n; i++) {
        var at = Math.min(Math.floor(i * step), got - 1) * 2;
        var l = HEAP16[pointer + at] / 32768;
        var r = HEAP16[pointer + at + 1] / 32768;
        if (both) {
          both[2 * i] = l;
          both[2 * i + 1] = r;
        } else {
          left[i] = l;
          right[i] = r;
        }
        sumLeft += Math.abs(l);
        sumRight += Math.abs(r);
      }
      tap.blocks.push([sumLeft / n, sumRight / n]);
      if (tap.blocks.length > tap.limit) tap.blocks.shift();
    };
    var scriptNode = function () {
      if (Aura.audio !== context) return;
      var node = context.createScriptProcessor(2048, 0, 2);
      node.onaudioprocess = function (event) {
        var left = event.outputBuffer.getChannelData(0);
        mix(left.length, left, event.outputBuffer.getChannelData(1), null);
      };
      node.connect(context.destination);
      Aura.node = node;
      tap.kind = 'script';
    };
    if (context.audioWorklet && typeof AudioWorkletNode === 'function') {
      var source = "class AuraOutput extends AudioWorkletProcessor {" +
        " constructor() { super(); this.queue = []; this.at = 0; this.queued = 0; this.asked = 0;" +
        "  this.port.onmessage = (e) => { this.asked -= e.data.length / 2; this.queued += e.data.length / 2;" +
        "   this.queue.push(e.data); }; }" +
        " process(inputs, outputs) { const left = outputs[0][0], right = outputs[0][1];" +
        "  for (let i = 0; i < left.length; i++) { let l = 0, r = 0;" +
        "   if (this.queue.length) { const block = this.queue[0]; l = block[this.at]; r = block[this.at + 1];" +
        "    this.at += 2; this.queued--; if (this.at >= block.length) { this.queue.shift(); this.at = 0; } }" +
        "   left[i] = l; if (right) right[i] = r; }" +
        "  if (this.queued + this.asked < 2048) { const want = 4096 - this.queued - this.asked - (this.queued + this.asked) % 128;" +
        "   this.asked += want; this.port.postMessage(want); }" +
        "  return true; } }" +
        "registerProcessor('aura-output', AuraOutput);";
      var url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
      context.audioWorklet.addModule(url).then(function () {
        if (Aura.audio !== context) return;
        var node = new AudioWorkletNode(context, 'aura-output',
                                        {numberOfInputs: 0, outputChannelCount: [2]});
        node.port.onmessage = function (event) {
          // The frames asked for, in blocks of 128 frames.
          var frames = Math.min(event.data, 8192);
          var all = new Float32Array(2 * frames);
          mix(frames, null, null, all);
          node.port.postMessage(all, [all.buffer]);
        };
        node.connect(context.destination);
        Aura.node = node;
        tap.kind = 'worklet';
      }).catch(scriptNode);
    } else {
      scriptNode();
    }
    // Started by the player's first key, click or touch; held while the page is away, and after
    // a while of silence (a running context costs the page's process even when it plays zeros).
    if (!Aura.audioListeners) {
      Aura.audioListeners = true;
      var start = function () {
        Aura.audioStarted = true;
        Aura.away = false;  // the player is here
        Aura.updateAudio();
      };
      // A finger activates the page as it lifts (touchend, pointerup), not as it lands: the
      // browser lets the audio start only from an activating event.
      ['keydown', 'mousedown', 'pointerdown', 'touchstart', 'touchend', 'pointerup'].forEach(
          function (name) {
            window.addEventListener(name, start, true);
          });
      window.addEventListener('blur', function () {
        Aura.away = true;
        Aura.updateAudio();
      });
      window.addEventListener('focus', function () {
        Aura.away = false;
        Aura.updateAudio();
      });
      document.addEventListener('visibilitychange', Aura.updateAudio);
    }
    Aura.soundAt = performance.now();
    Aura.silent = false;
    Aura.updateAudio();
    return 1;
  },

  // Whether the game's mixer had something to play after the last frame's turns.
  auraSoundActive__deps: ['$Aura'],
  auraSoundActive: function (active) {
    if (!Aura.audio) return;
    var now = performance.now();
    if (active) Aura.soundAt = now;
    var silent = now - Aura.soundAt >= Aura.silenceMs;
    if (silent !== Aura.silent) {
      Aura.silent = silent;
      Aura.updateAudio();
    }
  },

  auraCloseAudio__deps: ['$Aura'],
  auraCloseAudio: function () {
    if (Aura.node) Aura.node.disconnect();
    if (Aura.audio) Aura.audio.close();
    Aura.node = null;
    Aura.audio = null;
  },

  // The trace file (named by the page as Module.auraTracePath) is read as it grows, one string
  // per line into window.auraTrace.
  auraCollectTrace__deps: ['$Aura'],
  auraCollectTrace: function () {
    var path = Module['auraTracePath'];
    if (!path) return;
    var hooks = Aura.hooks();
    if (!hooks.auraTrace) hooks.auraTrace = [];
    var size, bytes;
    try {
      size = FS.stat(path).size;
      if (size <= Aura.traceOffset) return;
      bytes = new Uint8Array(size - Aura.traceOffset);
      var stream = FS.open(path, 'r');
      FS.read(stream, bytes, 0, bytes.length, Aura.traceOffset);
      FS.close(stream);
    } catch (e) {
      return;
    }
    Aura.traceOffset = size;
    var text = Aura.tracePending + UTF8ArrayToString(bytes, 0, bytes.length);
    var lines = text.split('\n');
    Aura.tracePending = lines.pop();
    for (var i = 0; i < lines.length; i++) hooks.auraTrace.push(lines[i]);
  },
});
