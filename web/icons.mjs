// Run by the build: the page's icons, cut from a frame written by
// icon_frame (its colour table, then 320 × 200 colour indices).
//
//   node icons.mjs FRAME OUTDIR
//
// writes OUTDIR/icon-192.png and OUTDIR/icon-512.png: a square of the
// frame's middle as the screen shows it (the 320 × 200 frame is seen at 4:3,
// so the square is 160 pixels wide and 133⅓ rows high: the tunnel's far end
// and the ring around it), scaled with sharp pixels (each icon pixel the
// frame pixel under its centre), as 8-bit indexed PNGs whose colour table
// holds only the frame's colours the icon uses, deflated by zopfli (from
// npm), which makes them 3 KB smaller than zlib's best. Each file is written
// under a temporary name and renamed.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {zlibAsync} from '@gfx/zopfli';

const [frameFile, outDir] = process.argv.slice(2);
if (!frameFile || !outDir) {
  console.error('usage: node icons.mjs FRAME OUTDIR');
  process.exit(1);
}
const bytes = fs.readFileSync(frameFile);
const colours = bytes.subarray(0, 768);
const indices = bytes.subarray(768);
if (indices.length !== 320 * 200) {
  console.error(`icons.mjs: ${frameFile} is not a colour table and a 320 × 200 frame`);
  process.exit(1);
}

const SQUARE_WIDTH = 160;  // frame pixels across the square
const SQUARE_HEIGHT = SQUARE_WIDTH * 200 / 240;  // rows: a frame row is 1.2 times as high as a pixel is wide
const SQUARE_LEFT = (320 - SQUARE_WIDTH) / 2;
const SQUARE_TOP = (200 - SQUARE_HEIGHT) / 2;

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), body])));
  return Buffer.concat([head, body, crc]);
}

async function iconPng(size) {
  const raw = Buffer.alloc((size + 1) * size);  // a filter byte (0, none) before each row
  const entry = new Map();  // frame colour index -> icon colour index, in the order first met
  for (let y = 0; y < size; ++y) {
    const row = Math.floor(SQUARE_TOP + (y + 0.5) * SQUARE_HEIGHT / size);
    for (let x = 0; x < size; ++x) {
      const column = SQUARE_LEFT + Math.floor((x + 0.5) * SQUARE_WIDTH / size);
      const index = indices[row * 320 + column];
      if (!entry.has(index)) entry.set(index, entry.size);
      raw[y * (size + 1) + 1 + x] = entry.get(index);
    }
  }
  const table = Buffer.alloc(entry.size * 3);
  for (const [index, at] of entry) colours.copy(table, at * 3, index * 3, index * 3 + 3);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 3, 0, 0, 0], 8);  // 8 bits, indexed colour
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('PLTE', table),
    chunk('IDAT', Buffer.from(await zlibAsync(raw, {numiterations: 15}))), chunk('IEND', Buffer.alloc(0))]);
}

for (const size of [192, 512]) {
  const file = path.join(outDir, `icon-${size}.png`);
  fs.writeFileSync(file + '.tmp', await iconPng(size));
  fs.renameSync(file + '.tmp', file);
}
