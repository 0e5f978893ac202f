// The page's fingers, gamepads and touch bar. Fingers on the canvas go to the game as touch
// events in game pixels (the game's shared mapping makes clicks, drags, long presses and scrolls
// of them); the ring of a long press is drawn here, over the canvas, never into the game's frame;
// the first gamepad of navigator.getGamepads() is read every animation frame while one is there;
// the touch bar gives a finger the keys it lacks, shown once the page has been touched and hidden
// again when a mouse or a key is used.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');

  // The game, once its program runs (its routines cannot be called before).
  function game() {
    var module = window.Module;
    return module && module.calledRun && module._auraPageTouch ? module : null;
  }

  // A finger's place in game pixels; outside the canvas it goes on past the edges.
  function gamePoint(touch) {
    var rect = canvas.getBoundingClientRect();
    return [Math.floor((touch.clientX - rect.left) * 640 / rect.width),
            Math.floor((touch.clientY - rect.top) * 480 / rect.height)];
  }

  // The touch bar: the keys a finger lacks, by their virtual key codes.
  var keys = [['◀ spell', 88], ['spell ▶', 90], ['Pause', 80], ['Help', 112], ['▲', 38],
              ['▼', 40], ['Quit', 27]];
  var bar = document.createElement('div');
  bar.id = 'touchbar';
  bar.hidden = true;
  keys.forEach(function (entry) {
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = entry[0];
    var held = false;
    var quit = entry[1] === 27;
    var asked = 0;  // Quit asks once: the time of the first tap
    function set(down) {
      return function (event) {
        event.preventDefault();
        if (held === down) return;
        if (quit && down && !(asked && Date.now() - asked < 4000)) {
          asked = Date.now();
          button.textContent = 'Tap Quit again to end';
          setTimeout(function () {
            if (Date.now() - asked >= 4000) button.textContent = entry[0];
          }, 4100);
          return;
        }
        if (quit && !down && !held) return;
        held = down;
        var module = game();
        if (module) module._auraPageKey(entry[1], down ? 1 : 0);
      };
    }
    button.addEventListener('pointerdown', set(true));
    ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (name) {
      button.addEventListener(name, set(false));
    });
    bar.appendChild(button);
  });
  stage.parentNode.insertBefore(bar, stage.nextSibling);

  // The legend as a finger reads it while the touch bar shows, the keyboard's otherwise.
  var legend = document.getElementById('controls');
  var keyLegend = legend ? legend.textContent : '';
  var touchLegend = 'Tap: choose · Drag from a unit: send it · Long press a unit: charge · ' +
                    'Two fingers: scroll · ◀ spell ▶: spells · Help: all the controls';
  function showBar(shown) {
    if (bar.hidden === !shown) return;
    bar.hidden = !shown;
    if (legend) legend.textContent = shown ? touchLegend : keyLegend;
    // The canvas fits the room left (beside the bar on a phone held sideways).
    if (window.auraShowTouchBar) window.auraShowTouchBar(shown);
    else window.dispatchEvent(new Event('resize'));
  }
  // Shown as a touch ends, so the canvas does not move under a finger in the middle of a gesture.
  document.addEventListener('touchend', function () { showBar(true); }, {passive: true});
  document.addEventListener('pointermove', function (event) {
    if (event.pointerType === 'mouse') showBar(false);
  });
  document.addEventListener('keydown', function () { showBar(false); });

  function onTouch(kind) {
    return function (event) {
      event.preventDefault();
      var module = game();
      if (!module) return;
      for (var i = 0; i < event.changedTouches.length; i++) {
        var touch = event.changedTouches[i];
        // A cancelled touch lifts off the picture: it clicks nothing.
        var at = event.type === 'touchcancel' ? [-10000, -10000] : gamePoint(touch);
        module._auraPageTouch(kind, touch.identifier & 0x7fffffff, at[0], at[1]);
      }
    };
  }
  canvas.addEventListener('touchstart', onTouch(0), {passive: false});
  canvas.addEventListener('touchmove', onTouch(1), {passive: false});
  canvas.addEventListener('touchend', onTouch(2), {passive: false});
  canvas.addEventListener('touchcancel', onTouch(2), {passive: false});

  // The long press's ring, filling round the finger.
  var ring = document.createElement('div');
  ring.id = 'longpress';
  ring.hidden = true;
  stage.appendChild(ring);
  function drawRing(module) {
    var fill = module._auraPageLongPress();
    if (fill < 200) {
      ring.hidden = true;
      return;
    }
    var rect = canvas.getBoundingClientRect();
    var base = stage.getBoundingClientRect();
    var scale = rect.width / 640;
    var size = Math.max(36, 44 * scale);
    ring.style.width = ring.style.height = size + 'px';
    ring.style.left = rect.left - base.left + (module._auraPageLongPressX() + 0.5) * scale -
                      size / 2 + 'px';
    ring.style.top = rect.top - base.top + (module._auraPageLongPressY() + 0.5) * scale -
                     size / 2 + 'px';
    ring.style.setProperty('--fill', (fill - 200) / 800 * 360 + 'deg');
    ring.hidden = false;
  }

  // Standard gamepad buttons as SDL's numbering (a b x y back guide start leftstick rightstick
  // leftshoulder rightshoulder dpup dpdown dpleft dpright); the triggers are axes 4 and 5.
  var buttonOf = [0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5];
  var padIndex = -1;
  var buttons = [];
  var axes = [];
  function axisValue(value) {
    return Math.max(-32767, Math.min(32767, Math.round(value * 32767)));
  }
  function readPad(module) {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var pad = null;
    for (var i = 0; pads && i < pads.length && !pad; i++)
      if (pads[i] && pads[i].connected && (padIndex < 0 || pads[i].index === padIndex)) pad = pads[i];
    if (!pad) {
      if (padIndex >= 0) module._auraPagePadGone();
      padIndex = -1;
      buttons = [];
      axes = [];
      return;
    }
    padIndex = pad.index;
    var now = [];
    var values = [0, 0, 0, 0, 0, 0];
    for (var b = 0; b < pad.buttons.length && b < buttonOf.length; b++) {
      var button = pad.buttons[b];
      var pressed = typeof button === 'object' ? button.pressed : button > 0.5;
      if (buttonOf[b] >= 0) now[buttonOf[b]] = pressed;
      else values[b === 6 ? 4 : 5] = axisValue(typeof button === 'object' ? button.value : button);
    }
    for (var a = 0; a < 4 && a < pad.axes.length; a++) values[a] = axisValue(pad.axes[a]);
    for (var k = 0; k < 15; k++) {
      if (!!now[k] !== !!buttons[k]) module._auraPagePadButton(k, now[k] ? 1 : 0);
    }
    for (var x = 0; x < 6; x++) {
      if (values[x] !== (axes[x] || 0)) module._auraPagePadAxis(x, values[x]);
    }
    buttons = now;
    axes = values;
  }

  // Animation frames only while there is something to follow: a pad to read, or a finger on the
  // canvas and its ring (a frame of its own costs the browser even when nothing changes). A pad
  // is found by its connection event, or by a look every second for browsers that show pads only
  // to those who ask.
  var touching = false;
  var following = false;
  function frame() {
    var module = game();
    if (module) {
      readPad(module);
      drawRing(module);
    }
    following = padIndex >= 0 || touching || !ring.hidden || !module;
    if (following) window.requestAnimationFrame(frame);
  }
  function follow() {
    if (following) return;
    following = true;
    window.requestAnimationFrame(frame);
  }
  ['touchstart', 'touchend', 'touchcancel'].forEach(function (name) {
    canvas.addEventListener(name, function (event) {
      touching = event.touches.length > 0;
      follow();
    }, {passive: true});
  });
  window.addEventListener('gamepadconnected', follow);
  setInterval(function () {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; pads && i < pads.length; i++)
      if (pads[i] && pads[i].connected) follow();
  }, 1000);
  follow();
})();
