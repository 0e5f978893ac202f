// Links that carry a stage pack, a run or both in the page's address after '#'
// ("#pack=...&run=..."): each value is a version byte, the CRC-32 of what it carries and that
// deflated, in base64url. Read here (the browser unpacks it) and handed to the game as the files
// of --pack and --replay; a link that is cut short or altered is refused with a message.
(function () {
  'use strict';
  var version = 1;
  var maxPayload = 8 * 1024 * 1024;  // as the game reads links
  var digits = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';

  var crcTable = (function () {
    var table = new Uint32Array(256);
    for (var n = 0; n < 256; n++) {
      var c = n;
      for (var k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();
  function crc32(bytes) {
    var crc = 0xffffffff;
    for (var i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 255] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  function LinkError(message) { this.message = message; }

  // The bytes of a value and whether its last digit ends as a link made does.
  function fromBase64url(text, name) {
    var bytes = new Uint8Array(Math.floor(text.length * 3 / 4));
    var bits = 0, count = 0, at = 0;
    for (var i = 0; i < text.length; i++) {
      var digit = digits.indexOf(text.charAt(i));
      if (digit < 0) throw new LinkError(name + ' has been altered: it holds characters no link has there');
      bits = (bits << 6 | digit) & 0xffffff;
      count += 6;
      if (count >= 8) {
        count -= 8;
        bytes[at++] = bits >> count & 255;
      }
    }
    return {bytes: bytes.subarray(0, at), tidy: (bits & ((1 << count) - 1)) === 0};
  }

  // Raw deflate data unpacked by the browser, never past the cap.
  function inflate(data, name) {
    var stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    var reader = stream.getReader(), parts = [], size = 0;
    function more() {
      return reader.read().then(function (step) {
        if (step.done) return;
        size += step.value.length;
        if (size > maxPayload) {
          reader.cancel();
          throw new LinkError(name + ' unpacks to more than any pack or run holds');
        }
        parts.push(step.value);
        return more();
      });
    }
    return more().then(function () {
      var out = new Uint8Array(size), at = 0;
      parts.forEach(function (part) { out.set(part, at); at += part.length; });
      return out;
    }, function (error) {
      if (error instanceof LinkError) throw error;
      throw new LinkError(name + ' is cut short or has been altered: it does not unpack');
    });
  }

  function decodeValue(value, name) {
    return Promise.resolve().then(function () {
      if (value.length > maxPayload / 2) throw new LinkError(name + ' is longer than any the game makes');
      var raw = fromBase64url(value, name);
      if (!raw.bytes.length) throw new LinkError(name + ' is cut short: it holds nothing');
      if (value.length % 4 === 1) throw new LinkError(name + ' is cut short: its end is missing');
      if (raw.bytes[0] !== version)
        throw new LinkError(name + ' is of format ' + raw.bytes[0] + ', which this page does not read (it reads ' + version + ')');
      if (raw.bytes.length < 7) throw new LinkError(name + ' is cut short');
      var view = new DataView(raw.bytes.buffer, raw.bytes.byteOffset);
      var crc = view.getUint32(1, true);
      return inflate(raw.bytes.subarray(5), name).then(function (bytes) {
        if (crc32(bytes) !== crc || !raw.tidy)
          throw new LinkError(name + ' has been altered: its check does not match what it holds');
        return bytes;
      });
    });
  }

  // The pack's entries as a link carries them: name, line break, size, line break, bytes.
  function entriesOf(bytes, name) {
    var entries = [], at = 0;
    function line() {
      var end = bytes.indexOf(10, at);
      if (end < 0) throw new LinkError(name + ': the pack in the link is cut short');
      var text = new TextDecoder().decode(bytes.subarray(at, end));
      at = end + 1;
      return text;
    }
    while (at < bytes.length) {
      var entryName = new TextEncoder().encode(line());
      var sizeText = line();
      if (!/^[0-9]{1,9}$/.test(sizeText) || Number(sizeText) > bytes.length - at)
        throw new LinkError(name + ': the pack in the link is cut short');
      entries.push({name: entryName, data: bytes.subarray(at, at + Number(sizeText))});
      at += Number(sizeText);
    }
    return entries;
  }

  // A recording as a run's link carries it: after a first line "~clock", a line "~STEP" is the
  // clock line of the flip after the clock line before it, STEP milliseconds later.
  var plain = /^(0|[1-9][0-9]{0,14})$/;
  function clockLine(line) {
    var at = line.indexOf(' clock ');
    if (at < 0) return null;
    var flip = line.substring(0, at), time = line.substring(at + 7);
    return plain.test(flip) && plain.test(time) ? [Number(flip), Number(time)] : null;
  }
  function expandRecording(text, name) {
    if (text.indexOf('~clock\n') !== 0) return text;
    var lines = text.substring(7).split('\n');
    var lastFlip = -1, lastTime = 0;
    return lines.map(function (line) {
      if (line.charAt(0) === '~') {
        var step = line.substring(1);
        if (!plain.test(step) || lastTime + Number(step) >= 1e15)
          throw new LinkError(name + ' has been altered: its clock lines do not read');
        lastFlip++;
        lastTime += Number(step);
        return lastFlip + ' clock ' + lastTime;
      }
      var clock = clockLine(line);
      if (clock) {
        lastFlip = clock[0];
        lastTime = clock[1];
      }
      return line;
    }).join('\n');
  }

  // A zip of the entries, each stored (the game checks the names and the rest).
  function storedZip(entries) {
    var parts = [], central = [], offset = 0;
    function header(local, entry, crc, at) {
      var h = new Uint8Array(local ? 30 : 46), view = new DataView(h.buffer);
      view.setUint32(0, local ? 0x04034b50 : 0x02014b50, true);
      var o = local ? 4 : 6;
      if (!local) view.setUint16(4, 20, true);
      view.setUint16(o, 20, true);
      view.setUint32(o + 10, crc, true);
      view.setUint32(o + 14, entry.data.length, true);
      view.setUint32(o + 18, entry.data.length, true);
      view.setUint16(o + 22, entry.name.length, true);
      if (!local) view.setUint32(42, at, true);
      return h;
    }
    entries.forEach(function (entry) {
      var crc = crc32(entry.data);
      var local = header(true, entry, crc, 0);
      central.push(header(false, entry, crc, offset), entry.name);
      parts.push(local, entry.name, entry.data);
      offset += local.length + entry.name.length + entry.data.length;
    });
    var centralSize = central.reduce(function (sum, part) { return sum + part.length; }, 0);
    var end = new Uint8Array(22), view = new DataView(end.buffer);
    view.setUint32(0, 0x06054b50, true);
    view.setUint16(8, entries.length, true);
    view.setUint16(10, entries.length, true);
    view.setUint32(12, centralSize, true);
    view.setUint32(16, offset, true);
    var out = new Uint8Array(offset + centralSize + 22), at = 0;
    parts.concat(central, [end]).forEach(function (part) { out.set(part, at); at += part.length; });
    return out;
  }

  // The parts of the address's fragment; null when it names neither a pack nor a run.
  function fragmentParts(hash) {
    var text = (hash || '').replace(/^#/, '');
    if (!/(^|&)(pack|run)=/.test(text)) return null;
    var parts = {};
    text.split('&').forEach(function (part) {
      if (!part) return;
      var equals = part.indexOf('=');
      var name = equals < 0 ? part : part.substring(0, equals);
      if (name !== 'pack' && name !== 'run')
        throw new LinkError('The link holds "' + name.substring(0, 20) + '", which is neither a stage pack (pack=) nor a run (run=)');
      if (name in parts) throw new LinkError('The link names its ' + name + ' twice');
      parts[name] = equals < 0 ? '' : part.substring(equals + 1);
    });
    return parts;
  }

  // What the link carries: {pack: zip bytes, run: recording text}, either missing.
  function readLink(hash) {
    return Promise.resolve().then(function () {
      var parts = fragmentParts(hash);
      var out = {};
      var pending = [];
      if ('pack' in parts) {
        pending.push(decodeValue(parts.pack, "The link's stage pack").then(function (bytes) {
          out.pack = storedZip(entriesOf(bytes, "The link's stage pack"));
        }));
      }
      if ('run' in parts) {
        pending.push(decodeValue(parts.run, "The link's run").then(function (bytes) {
          out.run = expandRecording(new TextDecoder().decode(bytes), "The link's run");
        }));
      }
      return Promise.all(pending).then(function () { return out; });
    }).catch(function (error) {
      throw new Error(error instanceof LinkError ? error.message + '; nothing is played.' : String(error));
    });
  }

  window.auraLinks = {
    // Whether the page's address carries a link (a malformed one counts: it is refused).
    present: function () {
      try {
        return fragmentParts(window.location.hash) !== null;
      } catch (e) {
        return true;
      }
    },
    read: function () { return readLink(window.location.hash); },
    parts: function () {
      try {
        return fragmentParts(window.location.hash) || {};
      } catch (e) {
        return {};
      }
    },
  };
  // Another link pasted into the address of this page: the page opens it anew.
  window.addEventListener('hashchange', function () {
    if (window.auraLinks.present()) window.location.reload();
  });
})();
