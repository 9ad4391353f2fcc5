// The maker's fixtures that no other test has: an Artworx file (version 1:
// the 64-colour palette, the font, then character and attribute pairs).
//   node makerfixtures.js FOLDER
'use strict';
const fs = require('fs');
const path = require('path');

const folder = process.argv[2];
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
