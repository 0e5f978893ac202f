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
    flipPut: [],  // milliseconds spent putting pictures on the canvas, by each flip
    flipFrames: [],  // the timestamp of the animation frame that showed each flip
    frameTime: 0,
    putMs: 0,
    tracePending: '',
    hooks: function () {
      return typeof window !== 'undefined' ? window : globalThis;
    },
  },

  auraOpenCanvas__deps: ['$Aura'],
  auraOpenCanvas: function () {
    if (typeof document === 'undefined') return;
    Aura.canvas = document.getElementById('canvas');
    if (!Aura.canvas) return;
    Aura.canvas.width = 640;
    Aura.canvas.height = 480;
    Aura.context = Aura.canvas.getContext('2d', {alpha: false});
    Aura.image = Aura.context.createImageData(640, 480);
  },

  auraPutFrame__deps: ['$Aura'],
  auraPutFrame: function (pointer, flip) {
    if (!Aura.image) return;
    var start = performance.now();
    // The picture is read where the game wrote it; a grown memory needs a new view.
    if (Aura.imageBuffer !== HEAPU8.buffer || Aura.imagePointer !== pointer) {
      Aura.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pointer, 640 * 480 * 4), 640, 480);
      Aura.imageBuffer = HEAPU8.buffer;
      Aura.imagePointer = pointer;
    }
    Aura.context.putImageData(Aura.image, 0, 0);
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

  // Our mixer at 44.1 kHz stereo through a script node; the first click or key of the player
  // resumes the context (browsers start it suspended). The tap keeps each block's mean level
  // per channel for the page's tests.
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
    var frames = 2048;
    var node = context.createScriptProcessor(frames, 0, 2);
    var step = 44100 / context.sampleRate;  // 1 unless the browser refused 44.1 kHz
    var tap = {blocks: [], limit: 6000, sampleRate: context.sampleRate};
    window.auraAudioTap = tap;
    node.onaudioprocess = function (event) {
      var left = event.outputBuffer.getChannelData(0);
      var right = event.outputBuffer.getChannelData(1);
      var n = left.length;
      var need = Math.ceil(n * step) + 1;
      var pointer = _auraMixAudio(need) >> 1;
      var got = Math.min(need, 16384);
      var sumLeft = 0, sumRight = 0;
      for (var i = 0; i < n; i++) {
        var at = Math.min(Math.floor(i * step), got - 1) * 2;
        var l = HEAP16[pointer + at] / 32768;
        var r = HEAP16[pointer + at + 1] / 32768;
        left[i] = l;
        right[i] = r;
        sumLeft += Math.abs(l);
        sumRight += Math.abs(r);
      }
      tap.blocks.push([sumLeft / n, sumRight / n]);
      if (tap.blocks.length > tap.limit) tap.blocks.shift();
    };
    node.connect(context.destination);
    Aura.audio = context;
    Aura.node = node;
    var resume = function () {
      if (context.state !== 'running') context.resume();
    };
    window.addEventListener('keydown', resume, true);
    window.addEventListener('mousedown', resume, true);
    return 1;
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
