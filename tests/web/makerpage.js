// What the maker's tests share: the maker driven as a visitor drives it, in
// any browser whose driver evaluates a function in the page (playwright's
// page, firefox.js's), and its downloads read back.
'use strict';
const fs = require('fs');
const path = require('path');

// Before the maker's own script: every Blob the page hands out as an address
// is kept, so that a test reads what a download would save.
function blobrecorder() {
  window.afzblobs = [];
  const original = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    window.afzblobs.push(blob);
    return original.call(URL, blob);
  };
}

// In the page: hands it the file as a drop or the picker would, with the
// choices of make's options, and waits for the picture or the reason. Then
// takes the downloads named in `take`. Resolves to {reason} or {notes,
// picture, folder, single} (base64).
async function makeinpage({name, bytes, options, take}) {
  const $ = (id) => document.getElementById(id);
  const until = async (ready, what) => {
    for (let i = 0; i < 1500; i++) {
      if (ready()) return;
      await new Promise((r) => setTimeout(r, 20));
    }
    throw new Error(`the maker did not finish ${what} in 30 s`);
  };
  const base64 = async (blob) => {
    const b = new Uint8Array(await blob.arrayBuffer());
    let s = '';
    for (let i = 0; i < b.length; i += 0x8000) s += String.fromCharCode(...b.subarray(i, i + 0x8000));
    return btoa(s);
  };
  await until(() => $('font').options.length > 1, 'loading');
  const words = options.split(' ').filter(Boolean);
  const value = (option) => (words.includes(option) ? words[words.indexOf(option) + 1] : '');
  $('dither').checked = words.includes('--dither');
  $('format').value = value('--format');
  $('font').value = value('--font');
  $('row').value = value('--row') || '0';
  $('title').value = value('--title') || 'af-zirud';
  const file = new File([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], name);
  const transfer = new DataTransfer();
  transfer.items.add(file);
  $('file').files = transfer.files;
  $('file').dispatchEvent(new Event('change'));
  await until(() => !$('made').hidden || !$('reason').hidden, 'making');
  if (!$('reason').hidden) return {reason: $('reason').textContent};
  const made = {notes: $('notes').textContent, picture: await base64(window.afzblobs.at(-1))};
  for (const what of take) {
    const before = window.afzblobs.length;
    $(what).click();
    await until(() => window.afzblobs.length > before || !$('reason').hidden, `the ${what} download`);
    if (!$('reason').hidden) return {reason: $('reason').textContent};
    made[what] = await base64(window.afzblobs.at(-1));
  }
  return made;
}

// A zip of stored files, as the maker writes it: name to bytes.
function unzip(bytes) {
  const files = new Map();
  let end = bytes.length - 22;
  while (end >= 0 && bytes.readUInt32LE(end) !== 0x06054b50) --end;
  if (end < 0) throw new Error('not a zip');
  for (let i = 0, at = bytes.readUInt32LE(end + 16); i < bytes.readUInt16LE(end + 10); i++) {
    const method = bytes.readUInt16LE(at + 10), size = bytes.readUInt32LE(at + 20), length = bytes.readUInt16LE(at + 28);
    const local = bytes.readUInt32LE(at + 42), name = bytes.subarray(at + 46, at + 46 + length).toString();
    if (method !== 0) throw new Error(`${name} is compressed`);
    const start = local + 30 + bytes.readUInt16LE(local + 26) + bytes.readUInt16LE(local + 28);
    files.set(name, bytes.subarray(start, start + size));
    at += 46 + length + bytes.readUInt16LE(at + 30) + bytes.readUInt16LE(at + 32);
  }
  return files;
}

// The files of a folder, name to bytes.
function folderfiles(folder) {
  return new Map(fs.readdirSync(folder).sort().map((name) => [name, fs.readFileSync(path.join(folder, name))]));
}

// What differs between two such maps; empty when they are the same.
function differences(got, want) {
  const said = [];
  for (const [name, bytes] of want) {
    if (!got.has(name)) said.push(`${name} missing`);
    else if (!got.get(name).equals(bytes)) said.push(`${name} differs`);
  }
  for (const name of got.keys()) if (!want.has(name)) said.push(`${name} not expected`);
  return said.join(', ');
}

module.exports = {blobrecorder, makeinpage, unzip, folderfiles, differences};
