// The maker's fixtures that no other test has: an Artworx file (version 1:
// the 64-colour palette, the font, then character and attribute pairs); with
// --hostile, photos made to hurt (a line a fixture on standard output: NAME).
//   node makerfixtures.js [--hostile] FOLDER
'use strict';
const fs = require('fs');
const path = require('path');

const zlib = require('zlib');

const hostile = process.argv[2] === '--hostile';
const folder = process.argv[hostile ? 3 : 2];

// A PNG of the chunks given, each with its CRC.
function png(chunks) {
  const crctable = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (b) => {
    let c = 0xffffffff;
    for (const x of b) c = crctable[(c ^ x) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const parts = [Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])];
  for (const [type, data] of chunks) {
    const body = Buffer.concat([Buffer.from(type), data]), length = Buffer.alloc(4), sum = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    sum.writeUInt32BE(crc(body));
    parts.push(length, body, sum);
  }
  return Buffer.concat(parts);
}
function ihdr(width, height) {
  const b = Buffer.alloc(13);
  b.writeUInt32BE(width, 0);
  b.writeUInt32BE(height, 4);
  b.set([8, 2, 0, 0, 0], 8);  // 8-bit RGB
  return b;
}

if (hostile) {
  // 40000x40000 pixels declared in a few hundred bytes: past the pixel limit.
  const rows = zlib.deflateSync(Buffer.alloc(1 + 40000 * 3));
  fs.writeFileSync(path.join(folder, 'bomb.png'), png([['IHDR', ihdr(40000, 40000)], ['IDAT', rows], ['IEND', Buffer.alloc(0)]]));
  // A photo cut off in its pixels, and one that is only its first bytes.
  const whole = png([['IHDR', ihdr(300, 200)], ['IDAT', zlib.deflateSync(Buffer.alloc(201 * 300 * 3, 0x80))],
                     ['IEND', Buffer.alloc(0)]]);
  fs.writeFileSync(path.join(folder, 'cut.png'), whole.subarray(0, 60));
  fs.writeFileSync(path.join(folder, 'header.png'), whole.subarray(0, 8));
  process.stdout.write('bomb.png\ncut.png\nheader.png\n');
} else {
  const palette = Buffer.alloc(192);
  // The EGA's 64 colours, the first 16 the display's own, as Artworx stores them (6 bits).
  const ega = [0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63];
  ega.forEach((c, i) => {
    const r = ((c >> 2) & 1) * 42 + ((c >> 5) & 1) * 21, g = ((c >> 1) & 1) * 42 + ((c >> 4) & 1) * 21;
    const b = (c & 1) * 42 + ((c >> 3) & 1) * 21;
    palette.set([r, g, b], c * 3);
  });
  // A font of stripes: each glyph's rows the bits of its code, so that every
  // character draws differently.
  const font = Buffer.alloc(4096);
  for (let c = 0; c < 256; c++) for (let row = 0; row < 16; row++) font[c * 16 + row] = row % 2 ? c : ~c & 0xff;
  const cells = Buffer.alloc(80 * 25 * 2);
  for (let i = 0; i < 80 * 25; i++) {
    cells[i * 2] = (i * 7) & 0xff;
    cells[i * 2 + 1] = (i * 13) & 0x7f;
  }
  fs.writeFileSync(path.join(folder, 'art.adf'), Buffer.concat([Buffer.from([1]), palette, font, cells]));
}
