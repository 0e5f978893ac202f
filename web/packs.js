// Stage packs in the page: the "Open a stage pack" button, a pack dropped onto the page, and the
// bytes of ?pack=URL. The game in the page reads stored zip entries only (it has no zlib): the
// browser's own decompression unpacks the deflated ones and the pack is handed over stored.
(function () {
  'use strict';

  function u16(bytes, at) { return bytes[at] | bytes[at + 1] << 8; }
  function u32(bytes, at) { return (u16(bytes, at) | u16(bytes, at + 2) << 16) >>> 0; }

  // Raw deflate data unpacked by the browser.
  function inflate(data) {
    var stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Response(stream).arrayBuffer().then(function (buffer) { return new Uint8Array(buffer); });
  }

  // The same zip with every deflated entry stored; anything odd is passed on as it is, for the
  // game's own checks to refuse with their messages.
  function storedZip(bytes) {
    var end = -1;
    for (var at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 65535); at--) {
      if (u32(bytes, at) === 0x06054b50) { end = at; break; }
    }
    if (end < 0 || typeof DecompressionStream !== 'function') return Promise.resolve(bytes);
    var count = u16(bytes, end + 10);
    var at = u32(bytes, end + 16);
    var entries = [];
    for (var i = 0; i < count && at + 46 <= bytes.length && u32(bytes, at) === 0x02014b50; i++) {
      var nameSize = u16(bytes, at + 28), extra = u16(bytes, at + 30), comment = u16(bytes, at + 32);
      var local = u32(bytes, at + 42);
      if (local + 30 > bytes.length) return Promise.resolve(bytes);
      var start = local + 30 + u16(bytes, local + 26) + u16(bytes, local + 28);
      entries.push({
        method: u16(bytes, at + 10), crc: u32(bytes, at + 16), size: u32(bytes, at + 24),
        name: bytes.subarray(at + 46, at + 46 + nameSize),
        data: bytes.subarray(start, start + u32(bytes, at + 20)),
      });
      at += 46 + nameSize + extra + comment;
    }
    if (entries.length !== count) return Promise.resolve(bytes);
    return Promise.all(entries.map(function (entry) {
      if (entry.method !== 8) return Promise.resolve(entry.data);
      // More than the entry says is cut here; the game then finds the wrong CRC or size. Data
      // the browser cannot inflate stays deflated, and the game refuses it as damaged.
      return inflate(entry.data).then(function (data) { return data.subarray(0, entry.size + 1); },
                                      function () { entry.damaged = true; return entry.data; });
    })).then(function (datas) {
      var parts = [], central = [], offset = 0;
      function header(signature, entry, data, extraFields) {
        var h = new Uint8Array(signature === 0x04034b50 ? 30 : 46);
        var view = new DataView(h.buffer);
        view.setUint32(0, signature, true);
        var o = signature === 0x04034b50 ? 4 : 6;
        if (o === 6) view.setUint16(4, 20, true);
        view.setUint16(o, 20, true);
        view.setUint16(o + 4, entry.damaged ? 8 : 0, true);  // stored, unless left as it was
        view.setUint32(o + 10, entry.crc, true);
        view.setUint32(o + 14, data.length, true);
        view.setUint32(o + 18, entry.method === 8 ? entry.size : data.length, true);
        view.setUint16(o + 22, entry.name.length, true);
        if (extraFields) view.setUint32(42, extraFields.offset, true);
        return h;
      }
      entries.forEach(function (entry, i) {
        var local = header(0x04034b50, entry, datas[i]);
        central.push(header(0x02014b50, entry, datas[i], {offset: offset}), entry.name);
        parts.push(local, entry.name, datas[i]);
        offset += local.length + entry.name.length + datas[i].length;
      });
      var centralSize = central.reduce(function (sum, part) { return sum + part.length; }, 0);
      var record = new Uint8Array(22);
      var view = new DataView(record.buffer);
      view.setUint32(0, 0x06054b50, true);
      view.setUint16(8, entries.length, true);
      view.setUint16(10, entries.length, true);
      view.setUint32(12, centralSize, true);
      view.setUint32(16, offset, true);
      var all = parts.concat(central, [record]);
      var out = new Uint8Array(offset + centralSize + 22);
      var at = 0;
      all.forEach(function (part) { out.set(part, at); at += part.length; });
      return out;
    });
  }

  // A file name the game can show: the name's last part, plain letters only.
  function packFileName(name) {
    var last = String(name || '').split(/[\\/?#]/).filter(Boolean).pop() || 'pack.zip';
    return last.replace(/[^A-Za-z0-9._-]/g, '_').slice(0, 80) || 'pack.zip';
  }

  // Hands a pack to the running game: written into its files under its own name, then played
  // from its first stage (or refused with its reason, over the picture and in the bar).
  function openPack(bytes, name) {
    var Module = window.Module;
    if (!Module || !Module.FS || !Module._auraOpenDroppedPack) return;
    storedZip(bytes).catch(function () { return bytes; }).then(function (stored) {
      var path = '/dropped/' + packFileName(name);
      try { Module.FS.mkdir('/dropped'); } catch (e) { /* there already */ }
      Module.FS.writeFile(path, stored);
      // The game opens it at its next turn; what it says of it meanwhile goes to the bar.
      window.auraPackOpening = Date.now();
      Module.ccall('auraOpenDroppedPack', null, ['string'], [path]);
      var canvas = document.getElementById('canvas');
      if (canvas) canvas.focus();
    });
  }

  function openFile(file) {
    if (!file) return;
    file.arrayBuffer().then(function (buffer) { openPack(new Uint8Array(buffer), file.name); });
  }

  window.auraPacks = {storedZip: storedZip, openPack: openPack, fileName: packFileName};

  var picker = document.getElementById('pack-file');
  var button = document.getElementById('open-pack');
  if (button && picker) {
    button.addEventListener('click', function () { picker.click(); });
    picker.addEventListener('change', function () {
      openFile(picker.files[0]);
      picker.value = '';
    });
  }
  document.addEventListener('dragover', function (event) { event.preventDefault(); });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    if (event.dataTransfer && event.dataTransfer.files.length) openFile(event.dataTransfer.files[0]);
  });
})();
