// The maker's worker: reads the visitor's file, decodes a photo with the
// browser's own decoder, and has the making core (making.wasm) make the
// picture, its preview and the pages around it, so that the page's own
// thread only ever shows what comes back. It reaches nothing but the maker's
// own files, beside it on the same site.
'use strict';
const base = new URL('.', self.location.href).href;
const screenwidth = 640, screenheight = 480;
// The page's files in the order the making core takes them.
const pagefiles = ['index.html', 'page.css', 'af-zirud.js', 'af-zirud.wasm', 'favicon.svg'];
let core = null;

function loadcore() {
  if (core) return core;
  core = fetch(base + 'making.wasm').then((r) => {
    if (!r.ok) throw new Error(`the maker's making.wasm did not load (${r.status})`);
    return r.arrayBuffer();
  }).then((wasm) => new Promise((resolve) => {
    self.Module = {wasmBinary: wasm, onRuntimeInitialized: () => resolve(self.Module)};
    importScripts(base + 'making.js');
  }));
  return core;
}

function text(m) { return m.UTF8ToString(m._afz_result(4)); }
function result(m, which) {
  return m.HEAPU8.slice(m._afz_result(which), m._afz_result(which) + m._afz_resultsize(which));
}
function cstring(m, s) {
  const size = m.lengthBytesUTF8(s) + 1, at = m._malloc(size);
  m.stringToUTF8(s, at, size);
  return at;
}
function input(m, bytes) {
  const at = m._afz_input(bytes.length);
  if (!at && bytes.length) throw new Error('not enough memory for the file');
  m.HEAPU8.set(bytes, at);
}

// The size a photo's header declares, read before anything is decoded, so
// that a file declaring more pixels than any picture needs is refused first:
// PNG's IHDR, GIF's screen, BMP's info header, JPEG's frame header. Null
// where the header says nothing plain; the decoder's own bound then holds.
function declaredsize(b) {
  const be32 = (i) => ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]) >>> 0;
  const le32 = (i) => ((b[i + 3] << 24) | (b[i + 2] << 16) | (b[i + 1] << 8) | b[i]) | 0;
  if (b.length >= 24 && b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47) return [be32(16), be32(20)];
  if (b.length >= 10 && b[0] === 0x47 && b[1] === 0x49 && b[2] === 0x46) return [b[6] | (b[7] << 8), b[8] | (b[9] << 8)];
  if (b.length >= 26 && b[0] === 0x42 && b[1] === 0x4d) return [Math.abs(le32(18)), Math.abs(le32(22))];
  if (b.length >= 4 && b[0] === 0xff && b[1] === 0xd8) {
    for (let i = 2; i + 9 < b.length;) {
      if (b[i] !== 0xff) return null;
      const marker = b[i + 1], length = (b[i + 2] << 8) | b[i + 3];
      if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc)
        return [(b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6]];
      i += 2 + length;
    }
  }
  return null;
}

async function decodephoto(m, file, head) {
  const size = declaredsize(head);
  if (size && !m._afz_photo(size[0], size[1])) throw new Error(text(m));
  let bitmap;
  try {
    // The file's own numbers, as `make` reads them: no colour profile
    // applied, no alpha folded in; turned upright as EXIF says.
    bitmap = await createImageBitmap(file, {colorSpaceConversion: 'none', premultiplyAlpha: 'none',
                                            imageOrientation: 'from-image'});
  } catch {
    throw new Error('not an image this browser can read, nor text-mode art by its name');
  }
  const {width, height} = bitmap;
  const at = m._afz_photo(width, height);
  if (!at) {
    bitmap.close();
    throw new Error(text(m));
  }
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d', {colorSpace: 'srgb', willReadFrequently: true});
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  // A band at a time, so that the RGBA is never held twice whole.
  const band = Math.max(1, Math.floor((1 << 22) / (width * 4)));
  for (let y = 0; y < height; y += band) {
    const rows = Math.min(band, height - y);
    m.HEAPU8.set(context.getImageData(0, y, width, rows).data, at + y * width * 4);
  }
}

function screenrgba(m) {
  const palette = m.HEAPU8.slice(m._afz_palette(), m._afz_palette() + 48);
  const indices = result(m, 1), rgba = new Uint8ClampedArray(screenwidth * screenheight * 4);
  for (let i = 0; i < indices.length; ++i) {
    const c = indices[i] * 3;
    rgba[i * 4] = palette[c];
    rgba[i * 4 + 1] = palette[c + 1];
    rgba[i * 4 + 2] = palette[c + 2];
    rgba[i * 4 + 3] = 255;
  }
  return rgba;
}

async function make({file, name, dither, format, font, row}) {
  const m = await loadcore();
  const bytes = new Uint8Array(await file.arrayBuffer());
  self.postMessage({kind: 'progress', what: 'making'});
  let made;
  input(m, bytes);
  const strings = [name, format, font, row].map((s) => cstring(m, s));
  try {
    made = m._afz_makeart(...strings, dither ? 1 : 0);
  } finally {
    strings.forEach((s) => m._free(s));
  }
  if (made === 0) throw new Error(text(m));
  if (made < 0) {
    m._afz_input(0);
    await decodephoto(m, file, bytes.subarray(0, 1 << 16));
    m._afz_makephoto(dither ? 1 : 0);
  }
  const notes = text(m);
  if (!m._afz_preview()) throw new Error(text(m));
  const picture = result(m, 0), screen = screenrgba(m);
  // The heap's size, for the benchmark's account of the memory spent.
  self.postMessage({kind: 'made', picture, screen, notes, heap: m.HEAPU8.length}, [picture.buffer, screen.buffer]);
}

async function pages(m) {
  for (let i = 0; i < pagefiles.length; ++i) {
    const r = await fetch(base + 'page/' + pagefiles[i]);
    if (!r.ok) throw new Error(`the page's ${pagefiles[i]} did not load (${r.status})`);
    input(m, new Uint8Array(await r.arrayBuffer()));
    m._afz_pagefile(i);
  }
}

// A zip of stored files (no compression: the page's files are what matter,
// and a stored zip is the same bytes in every browser), dated 1980-01-01.
const crctable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) c = crctable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
// Each entry: {name, bytes} to store, or one taken whole from another zip
// ({name, raw, method, crc, size, time, date}: its data as it was compressed).
function zip(entries) {
  const encoder = new TextEncoder(), parts = [], central = [];
  let offset = 0;
  const header = (signature, size) => {
    const view = new DataView(new ArrayBuffer(size));
    view.setUint32(0, signature, true);
    return view;
  };
  for (const e of entries) {
    const n = encoder.encode(e.name), data = e.raw || e.bytes;
    const crc = e.raw ? e.crc : crc32(e.bytes), size = e.raw ? e.size : e.bytes.length;
    const method = e.raw ? e.method : 0, time = e.raw ? e.time : 0, date = e.raw ? e.date : 0x21;  // 1980-01-01
    const fields = (view, at) => {
      view.setUint16(at, method === 0 ? 10 : 20, true);
      view.setUint16(at + 4, method, true);
      view.setUint16(at + 6, time, true);
      view.setUint16(at + 8, date, true);
      view.setUint32(at + 10, crc, true);
      view.setUint32(at + 14, data.length, true);
      view.setUint32(at + 18, size, true);
      view.setUint16(at + 22, n.length, true);
    };
    const local = header(0x04034b50, 30);
    fields(local, 4);
    const entry = header(0x02014b50, 46);
    entry.setUint16(4, 20, true);
    fields(entry, 6);
    entry.setUint32(42, offset, true);
    parts.push(local, n, data);
    central.push(entry, n);
    offset += 30 + n.length + data.length;
  }
  const centralsize = central.reduce((s, p) => s + p.byteLength, 0);
  const end = header(0x06054b50, 22);
  end.setUint16(8, entries.length, true);
  end.setUint16(10, entries.length, true);
  end.setUint32(12, centralsize, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...central, end], {type: 'application/zip'});
}

// A zip's entries as they are stored, from its central directory.
function unzip(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength), decoder = new TextDecoder();
  let end = bytes.length - 22;
  while (end >= 0 && view.getUint32(end, true) !== 0x06054b50) --end;
  if (end < 0) throw new Error("the Windows program's zip is not a zip");
  const entries = [], count = view.getUint16(end + 10, true);
  for (let i = 0, at = view.getUint32(end + 16, true); i < count; ++i) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50) throw new Error("the Windows program's zip is damaged");
    const namelength = view.getUint16(at + 28, true), local = view.getUint32(at + 42, true);
    const compressed = view.getUint32(at + 20, true);
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    if (start + compressed > bytes.length) throw new Error("the Windows program's zip is damaged");
    entries.push({name: decoder.decode(bytes.subarray(at + 46, at + 46 + namelength)), method: view.getUint16(at + 10, true),
                  time: view.getUint16(at + 12, true), date: view.getUint16(at + 14, true), crc: view.getUint32(at + 16, true),
                  size: view.getUint32(at + 24, true), raw: bytes.subarray(start, start + compressed)});
    at += 46 + namelength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
  }
  return entries;
}

// The Windows program's zip with this picture in place of its own.
async function windows() {
  const m = await loadcore();
  const r = await fetch(base + 'af-zirud-windows.zip');
  if (!r.ok) throw new Error(`the Windows program's zip did not load (${r.status})`);
  const entries = unzip(new Uint8Array(await r.arrayBuffer()));
  const picture = entries.findIndex((e) => e.name.endsWith('/af-zirud.000') || e.name === 'af-zirud.000');
  const folder = entries.length && entries[0].name.includes('/') ? entries[0].name.slice(0, entries[0].name.indexOf('/') + 1) : '';
  const made = {name: picture >= 0 ? entries[picture].name : folder + 'af-zirud.000', bytes: result(m, 0)};
  if (picture >= 0) entries[picture] = made;
  else entries.push(made);
  return zip(entries);
}

// The page's files as `page` writes them (`single`: the one HTML file).
async function page(single, title) {
  const m = await loadcore();
  await pages(m);
  const t = cstring(m, title);
  try {
    if (!m._afz_page(single ? 1 : 0, t)) throw new Error(text(m));
  } finally {
    m._free(t);
  }
  const files = [];
  for (let i = 0; m._afz_pagename(i); ++i) files.push({name: m.UTF8ToString(m._afz_pagename(i)), bytes: result(m, 10 + i)});
  return files;
}

async function folder(title) {
  const files = await page(false, title);
  return zip(files.map(({name, bytes}) => ({name: 'af-zirud-page/' + name, bytes})));
}

async function single(title) {
  return new Blob([(await page(true, title))[0].bytes], {type: 'text/html'});
}

self.onmessage = async ({data}) => {
  try {
    if (data.kind === 'make') await make(data);
    if (data.kind === 'folder') self.postMessage({kind: 'download', what: 'folder', blob: await folder(data.title)});
    if (data.kind === 'windows') self.postMessage({kind: 'download', what: 'windows', blob: await windows()});
    if (data.kind === 'single') self.postMessage({kind: 'download', what: 'single', blob: await single(data.title)});
    if (data.kind === 'fonts') self.postMessage({kind: 'fonts', fonts: (await loadcore()).UTF8ToString((await loadcore())._afz_fonts())});
  } catch (error) {
    self.postMessage({kind: 'failed', what: data.kind, why: error.message || String(error)});
  }
};
