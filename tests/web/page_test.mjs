// The page in real browsers: headless Chromium and Firefox driven by
// puppeteer-core (Chromium through its DevTools protocol, Firefox through
// WebDriver BiDi), the site served from a local server; every test runs in
// each. Every canvas is compared pixel for pixel with the native program's
// screenshot of the same frame.
//
//   TUNNEL_SITE      the site (build/web)
//   TUNNEL_PROGRAMS  the native programs (build/release/apps)
//   TUNNEL_TOOLS     the native tools' folder: tunnel-texture, tunnel-explore (build/release/tools)
//   TUNNEL_ASSETS    the bundled texture's folder (assets)
//   TUNNEL_BROWSERS  the browsers, of chromium and firefox (default both: chromium,firefox)
//   CHROMIUM         Chromium (default /usr/bin/chromium)
//   FIREFOX          Firefox (default /usr/bin/firefox-esr)
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

import {decodeIndexedPng} from './indexed_png.mjs';

const site = path.resolve(process.env.TUNNEL_SITE || 'build/web');
const programs = path.resolve(process.env.TUNNEL_PROGRAMS || 'build/release/apps');
const tools = path.resolve(process.env.TUNNEL_TOOLS || 'build/release/tools');
const assets = path.resolve(process.env.TUNNEL_ASSETS || 'assets');
// The programs' names, as the native build read them from their table.
const programNames = fs.readFileSync(path.join(programs, '..', 'programs.txt'), 'utf8').split('\n').filter(Boolean);
const sources = path.resolve(new URL('../..', import.meta.url).pathname);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tunnel-web-'));
const fixtures = path.join(work, 'fixtures');  // served as /fixtures/
fs.mkdirSync(fixtures);

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json'};

// A static server of a site (the built one by default), and of the
// fixtures under /fixtures/.
function serve(root = site, port = 0) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = name.startsWith('/fixtures/')
      ? path.join(fixtures, name.slice('/fixtures/'.length))
      : path.join(root, name === '/' ? 'index.html' : name);
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

// The native program's run to frame `frames` in `folder` (the bundled
// texture's by default): its last frame as RGBA, and what it printed.
function nativeFlight(program, frames, {texture, folder = assets} = {}) {
  const shot = path.join(fs.mkdtempSync(path.join(work, 'native-')), `${program}-${frames}.png`);
  const args = ['--display=none', `--frames=${frames}`, `--screenshot=${shot}`];
  if (texture) args.push(`--texture=${texture}`);
  const run = spawnSync(path.join(programs, program), args,
    {cwd: folder, stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8'});
  return {
    status: run.status,
    lines: (run.stdout + run.stderr).trimEnd().split('\n'),
    rgba: fs.existsSync(shot) ? decodeIndexedPng(fs.readFileSync(shot)).rgba : null,
  };
}

// An RGB picture of `width` × `height`, as an 8-bit truecolour PNG.
function encodeRgbPng(width, height, pixel) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      raw.set(pixel(x, y), y * (width * 3 + 1) + 1 + x * 3);
    }
  }
  const chunk = (type, body) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(body.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([Buffer.from(type), body])));
    return Buffer.concat([length, Buffer.from(type), body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const b of bytes) {
    crc ^= b;
    for (let k = 0; k < 8; ++k) crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// A JPEG's marker segments: where each starts, up to its end (EOI); a
// scan's runs on through its entropy-coded data.
function jpegSegments(jpeg) {
  const starts = [];
  let at = 2;
  while (at + 4 <= jpeg.length && jpeg[at] === 0xff && jpeg[at + 1] !== 0xd9) {
    starts.push(at);
    const scan = jpeg[at + 1] === 0xda;
    at += 2 + jpeg.readUInt16BE(at + 2);
    while (scan && at + 1 < jpeg.length
      && !(jpeg[at] === 0xff && jpeg[at + 1] !== 0 && (jpeg[at + 1] < 0xd0 || jpeg[at + 1] > 0xd7))) ++at;
  }
  starts.push(at);
  return starts;
}

// A picture made by ImageMagick from the PNG `source` with its `options`.
function imageMagick(source, options, name) {
  const file = path.join(work, name);
  const run = spawnSync('convert', [source, ...options, file], {encoding: 'utf8'});
  assert.equal(run.status, 0, run.stderr);
  return fs.readFileSync(file);
}

// What the native tunnel-texture says of `bytes` when it refuses them: the
// sentence after the file's name.
function nativeRefusal(bytes, name) {
  const file = path.join(fs.mkdtempSync(path.join(work, 'refused-')), name);
  fs.writeFileSync(file, bytes);
  const run = spawnSync(path.join(tools, 'tunnel-texture'), [file, `${file}.pcx`],
    {stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8'});
  assert.notEqual(run.status, 0);
  const said = run.stderr.split(`cannot read ${file}: `)[1];
  assert.ok(said, run.stderr);
  return said.trimEnd();
}

// Drops a file of `bytes` named `name` on the page, as a person drags it.
function dropFile(page, name, bytes) {
  return page.evaluate((name, bytes) => {
    const files = new DataTransfer();
    files.items.add(new File([new Uint8Array(bytes)], name));
    document.dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));
  }, name, [...bytes]);
}

let server, origin;

before(async () => {
  server = await serve();
  origin = `http://127.0.0.1:${server.address().port}`;
});

after(async () => {
  if (server) server.close();
  fs.rmSync(work, {recursive: true, force: true});
});

function launch(name) {
  if (name === 'firefox') {
    // Touch input, which Firefox takes only with touch events on.
    return puppeteer.launch({browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      headless: true, extraPrefsFirefox: {'dom.w3c_touch_events.enabled': 1}});
  }
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(work, 'profile')}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args});
}

// A fresh page, in a browser context of its own whose downloads land in a
// folder of its own (page.downloads), that keeps every console error and
// warning, every uncaught exception and every unhandled rejection;
// `viewport` is {width, height} and whether it is a phone (touch, mobile).
async function openPageIn(browser, browserName, query, {viewport, phone = false, at = origin} = {}) {
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const context = await browser.createBrowserContext({downloadBehavior: {policy: 'allow', downloadPath: downloads}});
  const page = await context.newPage();
  page.browserName = browserName;
  page.downloads = downloads;
  const close = page.close.bind(page);
  page.close = async () => {
    await close();
    await context.close();
  };
  page.problems = [];
  page.on('console', (message) => {
    if (['error', 'warn', 'warning'].includes(message.type())) page.problems.push(message.text());
  });
  page.on('pageerror', (error) => page.problems.push(String(error)));
  await page.evaluateOnNewDocument(() => {
    addEventListener('unhandledrejection', (event) => console.error('unhandled rejection: ' + event.reason));
  });
  if (viewport) {
    await page.setViewport({...viewport, deviceScaleFactor: 1, isMobile: phone, hasTouch: phone});
  }
  await page.goto(`${at}/${query}`);
  return page;
}

// A finger put down at the first point, moved through the others and
// lifted at the last. Firefox is sent the whole touch as one WebDriver BiDi
// action (puppeteer's own touch, with a radius and a force, it refuses).
async function touch(page, [first, ...rest]) {
  const at = ({x, y}) => ({x: Math.round(x), y: Math.round(y)});
  if (page.browserName === 'firefox') {
    await page.mainFrame().browsingContext.performActions([{type: 'pointer', id: 'finger',
      parameters: {pointerType: 'touch'}, actions: [
        {type: 'pointerMove', ...at(first), origin: 'viewport'}, {type: 'pointerDown', button: 0},
        ...rest.map((point) => ({type: 'pointerMove', ...at(point), origin: 'viewport'})),
        {type: 'pointerUp', button: 0}]}]);
    return;
  }
  await page.touchscreen.touchStart(first.x, first.y);
  for (const point of rest) await page.touchscreen.touchMove(point.x, point.y);
  await page.touchscreen.touchEnd();
}

function state(page) {
  return page.evaluate(() => document.body.dataset.state);
}

async function flightEnded(page) {
  await page.waitForFunction(() => ['done', 'failed'].includes(document.body.dataset.state),
    {timeout: 30000});
  return page.evaluate(() => ({
    state: document.body.dataset.state,
    exitCode: document.body.dataset.exitCode,
    report: document.getElementById('report').textContent,
  }));
}

// The pixels of a canvas (#screen by default) as RGBA.
async function canvasPixels(page, id = 'screen') {
  const base64 = await page.evaluate((id) => {
    // Read through a copy, read once, as a page that reads its canvas often would.
    const canvas = document.getElementById(id);
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext('2d', {willReadFrequently: true});
    context.drawImage(canvas, 0, 0);
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 8192) {
      text += String.fromCharCode(...data.subarray(i, i + 8192));
    }
    return btoa(text);
  }, id);
  return new Uint8Array(Buffer.from(base64, 'base64'));
}

// The first pixel that differs, or null; `width` pixels a row.
// The canvas's rows that show the picture `native` is (a heat map's legend
// lies below them).
async function picturePixels(page, native) {
  return (await canvasPixels(page)).subarray(0, native.frames[0].length);
}

function firstDifference(got, want, width = 320) {
  assert.equal(got.length, want.length);
  for (let i = 0; i < got.length; i += 4) {
    for (let c = 0; c < 4; ++c) {
      if (got[i + c] !== want[i + c]) {
        const p = i / 4;
        return `pixel (${p % width}, ${Math.floor(p / width)}): page ${got.slice(i, i + 4)}, `
          + `native ${want.slice(i, i + 4)}`;
      }
    }
  }
  return null;
}

function assertReport(report, program) {
  const lines = report.trimEnd().split('\n');
  assert.match(lines[0], /^FRAME RATE:\d+\.\d{4}$/);
  assert.deepEqual(lines.slice(1), program === 'tunnel5' ? [] : ['test64']);
}

// A 256 × 256 texture of the shade palette that the bundled one is not: a
// picture converted by the native tunnel-texture, served under /fixtures/.
function convertedTexture() {
  const picture = path.join(work, 'rings.png');
  fs.writeFileSync(picture, encodeRgbPng(300, 211, (x, y) => {
    const r = Math.hypot(x - 150, y - 105);
    return [(r * 7) & 0xff, (x * 3 + y) & 0xff, ((x >> 4) ^ (y >> 4)) & 1 ? 200 : 30];
  }));
  const pcx = path.join(fixtures, 'rings.pcx');
  const run = spawnSync(path.join(tools, 'tunnel-texture'), [picture, pcx],
    {stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8'});
  assert.equal(run.status, 0, run.stderr);
  return pcx;
}

// The whole site as served, the texture aside (the user may bring their own).
// Save video's two scripts, loaded only when a video is saved, have a budget
// of their own: the WebM muxer (minified) and the page's encoder around it.
// The rest was held within 350 KB until the all view, the exact view at the
// canvas's device pixels and the pictures' limits added 45 KB of
// WebAssembly (as much again was saved by minifying the module's script and
// compiling what runs once for size): 375 KB.
const VIDEO_FILES = ['webm-muxer.esm.js', 'video.js'];
test('the site stays within 375 KB, Save video\'s scripts within 32 KB, and says its gzip size', (t) => {
  const files = fs.readdirSync(site).filter((name) => name !== 'texmap.pcx');
  for (const name of ['index.html', 'page.css', 'page.js', 'tunnel.js', 'tunnel.wasm',
    'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'service_worker.js', ...VIDEO_FILES]) {
    assert.ok(files.includes(name), `${name} is part of the site`);
  }
  const size = (names) => names.reduce((sum, name) => sum + fs.statSync(path.join(site, name)).size, 0);
  const contents = files.map((name) => fs.readFileSync(path.join(site, name)));
  const bytes = contents.reduce((sum, file) => sum + file.length, 0);
  const gzipped = contents.reduce((sum, file) => sum + zlib.gzipSync(file, {level: 9}).length, 0);
  const video = size(VIDEO_FILES);
  t.diagnostic(`site: ${files.length} files, ${bytes} bytes, ${gzipped} bytes gzipped; Save video's ${video}`);
  assert.ok(bytes - video <= 375000, `${bytes - video} bytes besides Save video's`);
  assert.ok(video <= 32000, `Save video's scripts: ${video} bytes`);
});

// Files written where a test in the other browser may be reading the same
// name: whole, by a rename.
let written = 0;
function writeWhole(file, bytes) {
  const part = `${file}.${process.pid}-${++written}`;
  fs.writeFileSync(part, bytes);
  fs.renameSync(part, file);
}

// Every test in `browserName`.
function suite(browserName) {
  let browser = null;
  const openPage = (query, options) => openPageIn(browser, browserName, query, options);
  before(async () => {
    browser = await launch(browserName);
  });
  after(async () => {
    if (browser) await browser.close();
  });
  describe('the page flies the programs exactly', () => {
    const rings = convertedTexture();
    for (const [program, frames, texture] of [['tunnel1', 9], ['tunnel3', 61], ['tunnel5', 23],
      ['tunnel2', 37, rings], ['tunnel4', 113, rings]]) {
      const given = texture ? ` through ${path.basename(texture)}` : '';
      test(`${program} frame ${frames}${given} is the native frame`, async () => {
        const query = texture ? `&texture=fixtures/${path.basename(texture)}` : '';
        const page = await openPage(`?program=${program}&frames=${frames}${query}`);
        const ended = await flightEnded(page);
        assert.equal(ended.state, 'done');
        assert.equal(ended.exitCode, '0');
        assertReport(ended.report, program);
        const native = nativeFlight(program, frames, {texture});
        assert.equal(firstDifference(await canvasPixels(page), native.rgba), null);
        assert.deepEqual(page.problems, []);
        await page.close();
      });
    }
  });

  describe('a free flight', () => {
    test('flies until a key, with the report empty meanwhile; a modifier alone is no key', async () => {
      const page = await openPage('?program=tunnel3');
      await page.waitForFunction(() => document.body.dataset.state === 'flying');
      await new Promise((resolve) => setTimeout(resolve, 300));
      await page.keyboard.press('Shift');
      await new Promise((resolve) => setTimeout(resolve, 200));
      assert.equal(await state(page), 'flying');
      assert.equal(await page.$eval('#report', (e) => e.textContent), '');
      await page.keyboard.press('KeyQ');
      const ended = await flightEnded(page);
      assert.equal(ended.exitCode, '0');
      assertReport(ended.report, 'tunnel3');
      const pixels = await canvasPixels(page);
      assert.ok(pixels.some((v, i) => i % 4 !== 3 && v !== 0), 'the canvas keeps the last frame');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('a key pressed while the page starts is kept: the flight ends after its first frame', async () => {
      const page = await browser.newPage();
      const problems = [];
      page.on('pageerror', (error) => problems.push(String(error)));
      await page.evaluateOnNewDocument(() => {
        document.addEventListener('DOMContentLoaded', () => {
          for (const key of ['Shift', 'q']) {
            document.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true, cancelable: true}));
          }
        });
      });
      await page.goto(`${origin}/?program=tunnel3`);
      const ended = await flightEnded(page);
      assert.equal(ended.exitCode, '0');
      assertReport(ended.report, 'tunnel3');
      assert.equal(firstDifference(await canvasPixels(page), nativeFlight('tunnel3', 1).rgba), null);
      assert.deepEqual(problems, []);
      await page.close();
    });

    test('a tap on the canvas ends it too, and Fly again starts another', async () => {
      const page = await openPage('?program=tunnel1');
      await page.waitForFunction(() => document.body.dataset.state === 'flying');
      await new Promise((resolve) => setTimeout(resolve, 200));
      await page.click('#screen');
      assertReport((await flightEnded(page)).report, 'tunnel1');
      await page.click('#fly');
      await page.waitForFunction(() => document.body.dataset.state === 'flying');
      assert.equal(await page.$eval('#report', (e) => e.textContent), '');
      await page.keyboard.press(' ');
      assertReport((await flightEnded(page)).report, 'tunnel1');
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  });

  describe('the user\'s own texture', () => {
    // The file chosen in the file chooser is flown through, as the native
    // program flies it given --texture.
    const assertChosenFileFlies = async (file, program, frames) => {
      const page = await openPage(`?program=${program}&frames=${frames}`);
      await flightEnded(page);
      await (await page.$('#texture-file')).uploadFile(file);
      const name = path.basename(file);
      await page.waitForFunction((name) => document.getElementById('texture-name').textContent === name, {}, name);
      const ended = await flightEnded(page);
      assert.equal(ended.exitCode, '0', ended.report);
      assert.equal(firstDifference(await canvasPixels(page), nativeFlight(program, frames, {texture: file}).rgba), null);
      assert.deepEqual(page.problems, []);
      await page.close();
    };

    test('a PCX file from the file chooser is flown through as texmap.pcx', async () => {
      const pcx = path.join(fixtures, 'own.pcx');
      writeWhole(pcx, fs.readFileSync(new URL('../fixtures/pcx_imagemagick_64x48.pcx', import.meta.url)));
      await assertChosenFileFlies(pcx, 'tunnel2', 5);
    });

    test('a PNG picture is converted as tunnel-texture converts it', async () => {
      const png = path.join(fixtures, 'picture.png');
      writeWhole(png, encodeRgbPng(333, 250, (x, y) => [
        (x * 255 / 332) | 0, (y * 255 / 249) | 0, ((x ^ y) & 0x20) ? 220 : (x + 2 * y) & 0xff]));
      await assertChosenFileFlies(png, 'tunnel4', 7);
    });

    test('a CMYK JPEG without Adobe\'s marker is the texture tunnel-texture makes of it', async () => {
      const source = path.join(work, 'cmyk-source.png');
      fs.writeFileSync(source, encodeRgbPng(120, 90, (x, y) => [x * 2, (x * y) & 0xff, 255 - y * 2]));
      const jpeg = imageMagick(source, ['-colorspace', 'CMYK'], 'cmyk-adobe.jpg');
      const adobe = jpegSegments(jpeg).find((i) => jpeg[i + 1] === 0xee);
      assert.ok(adobe !== undefined, 'ImageMagick writes the Adobe marker');
      const file = path.join(fixtures, 'cmyk.jpg');
      writeWhole(file, Buffer.concat([jpeg.subarray(0, adobe),
        jpeg.subarray(adobe + 2 + jpeg.readUInt16BE(adobe + 2))]));
      await assertChosenFileFlies(file, 'tunnel4', 7);
    });
  });

  describe('textures that cannot be used', () => {
    // After a texture refused, Fly flies tunnel2's three frames through the
    // bundled texture still in use, as the native program draws them.
    async function fliesTheBundledTextureAgain(page) {
      await page.click('#fly');
      await page.waitForFunction(() => document.body.dataset.state === 'done');
      assertReport((await flightEnded(page)).report, 'tunnel2');
      assert.equal(firstDifference(await canvasPixels(page), nativeFlight('tunnel2', 3).rgba), null);
    }

    test('a truncated texture stops the program with its runtime error; the page stays usable', async () => {
      const truncated = fs.readFileSync(path.join(assets, 'texmap.pcx')).subarray(0, 700);
      writeWhole(path.join(fixtures, 'short.pcx'), truncated);
      const folder = fs.mkdtempSync(path.join(work, 'short-'));
      fs.writeFileSync(path.join(folder, 'texmap.pcx'), truncated);
      const native = nativeFlight('tunnel1', 1, {folder});
      assert.equal(native.lines[0], 'Runtime error 100 at 0002:0008.');

      const page = await openPage('?program=tunnel1&texture=fixtures/short.pcx');
      const ended = await flightEnded(page);
      assert.equal(ended.exitCode, String(native.status));
      assert.deepEqual(ended.report.trimEnd().split('\n'), native.lines);
      await page.click('#bundled');
      await page.waitForFunction(() => document.body.dataset.state === 'flying');
      await page.keyboard.press('Enter');
      assertReport((await flightEnded(page)).report, 'tunnel1');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('a picture the browser cannot decode is refused with the reason; the texture in use stays', async () => {
      const broken = path.join(fixtures, 'broken.png');
      // Cut within its header: no browser makes a picture of it.
      writeWhole(broken, encodeRgbPng(40, 30, () => [10, 20, 30]).subarray(0, 20));
      const page = await openPage('?program=tunnel2&frames=3');
      await flightEnded(page);
      const input = await page.$('#texture-file');
      await input.uploadFile(broken);
      // The last flight's 'done' stands until the conversion begins.
      await page.waitForFunction(() => document.body.dataset.state !== 'done');
      const ended = await flightEnded(page);
      assert.equal(ended.state, 'failed');
      assert.match(ended.report, /^broken\.png: cannot be used as a texture: .+\n$/);
      assert.match(await page.$eval('#texture-name', (e) => e.textContent), /^texmap\.pcx/);
      await fliesTheBundledTextureAgain(page);
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('a scan bomb and a damaged PNG are refused with the native reader\'s sentence; the page stays usable',
      async () => {
        const source = path.join(work, 'bomb-source.png');
        fs.writeFileSync(source, encodeRgbPng(96, 64, (x, y) => [x * 2, (x * y) & 0xff, 255 - y * 4]));
        // A progressive JPEG whose last scan, with the tables before it, is
        // repeated to 150 scans.
        const jpeg = imageMagick(source, ['-colorspace', 'Gray', '-interlace', 'JPEG'], 'bomb-source.jpg');
        const at = jpegSegments(jpeg);
        let from = at.length - 2;
        while (from > 0 && jpeg[at[from - 1] + 1] === 0xc4) --from;
        const scans = at.filter((i) => jpeg[i + 1] === 0xda).length;
        const repeat = jpeg.subarray(at[from], at[at.length - 1]);
        const bomb = Buffer.concat([jpeg.subarray(0, at[at.length - 1]),
          ...Array(150 - scans).fill(repeat), jpeg.subarray(at[at.length - 1])]);
        // The IDAT chunk's CRC made wrong (after the signature and IHDR).
        const damaged = Buffer.from(encodeRgbPng(40, 30, (x, y) => [x * 6, y * 8, 90]));
        damaged[33 + 8 + damaged.readUInt32BE(33)] ^= 0x40;
        const page = await openPage('?program=tunnel2&frames=3');
        await flightEnded(page);
        for (const [name, bytes, says] of [['bomb.jpg', bomb, /more than 100 scans/],
          ['damaged.png', damaged, /^the IDAT chunk is damaged/]]) {
          const sentence = nativeRefusal(bytes, name);
          assert.match(sentence, says);
          await dropFile(page, name, bytes);
          await page.waitForFunction(() => document.body.dataset.state === 'failed');
          assert.equal(await page.$eval('#report', (e) => e.textContent),
            `${name}: cannot be used as a texture: ${sentence}\n`);
          assert.match(await page.$eval('#texture-name', (e) => e.textContent), /^texmap\.pcx/);
          await fliesTheBundledTextureAgain(page);
        }
        assert.deepEqual(page.problems, []);
        await page.close();
      });

    test('a texture that cannot be fetched flies black, as a missing texmap.pcx does', async () => {
      const page = await openPage('?program=tunnel3&frames=4&texture=fixtures/nothing-here.pcx');
      const ended = await flightEnded(page);
      assert.equal(ended.exitCode, '0');
      const lines = ended.report.trimEnd().split('\n');
      assert.equal(lines[0],
        'tunnel3: texmap.pcx not found in the current directory; flying with a black palette');
      assertReport(lines.slice(1).join('\n'), 'tunnel3');
      const pixels = await canvasPixels(page);
      assert.ok(pixels.every((v, i) => v === (i % 4 === 3 ? 255 : 0)), 'every pixel black');
      assert.match(await page.$eval('#notice', (e) => e.hidden ? '' : e.textContent),
        /fixtures\/nothing-here\.pcx cannot be fetched/);
      await page.close();
    });
  });

  describe('a first visit', () => {
    test('flies tunnel3, with a title, the five trades and the report explained', async () => {
      const page = await openPage('');
      await page.waitForFunction(() => document.body.dataset.state === 'flying');
      const seen = await page.evaluate(() => ({
        title: document.querySelector('h1').textContent,
        chosen: document.querySelector('input[name="program"]:checked').value,
        choices: [...document.querySelectorAll('#choices label')].map((label) => label.textContent),
        help: document.getElementById('report-help').textContent,
        fly: document.getElementById('fly').textContent,
        texture: document.getElementById('texture-name').textContent,
      }));
      assert.equal(seen.title, 'tunnel1 … tunnel5');
      assert.equal(seen.chosen, 'tunnel3');
      assert.deepEqual(seen.choices.map((text) => text.slice(0, 7)), programNames);
      assert.ok(seen.choices.every((text) => text.length > 60), 'each program says what it trades');
      assert.match(seen.help, /FRAME RATE/);
      assert.match(seen.help, /test64/);
      assert.equal(seen.fly, 'Start over');
      assert.equal(seen.texture.split('texmap.pcx').length, 2, 'the texture named once');
      await page.keyboard.press('KeyX');
      assertReport((await flightEnded(page)).report, 'tunnel3');
      assert.equal(await page.$eval('#fly', (e) => e.textContent), 'Fly again');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('keys that move the focus or press a control never end a flight', async () => {
      const page = await openPage('?program=tunnel4');
      await page.waitForFunction(() => document.body.dataset.state === 'flying');
      const focused = () => page.evaluate(() => {
        const e = document.activeElement;
        return e.id || e.value || e.tagName;
      });
      // Tab past the modes to the chosen program, Space on it, the arrow choosing another.
      const passed = [];
      while (passed.length < 5 && await focused() !== 'tunnel4') {
        await page.keyboard.press('Tab');
        passed.push(await focused());
      }
      // Firefox stops at the panel too, which scrolls (its keys scroll it).
      assert.deepEqual(passed.filter((id) => id !== 'panel'), ['mode-fly', 'mode-explore', 'tunnel4']);
      await page.keyboard.press(' ');
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      await page.keyboard.press('Tab');
      assert.equal(await state(page), 'flying');
      await page.keyboard.press('ArrowDown');
      await page.waitForFunction(() => new URLSearchParams(location.search).get('program') === 'tunnel5');
      assert.equal(await state(page), 'flying');
      // Tab on to Fly (Start over); Enter presses it: a new flight, not an end.
      while (await focused() !== 'fly') await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.body.dataset.state === 'flying');
      await new Promise((resolve) => setTimeout(resolve, 200));
      assert.equal(await state(page), 'flying');
      assert.equal(await page.$eval('#report', (e) => e.textContent), '');
      await page.keyboard.press('KeyQ');
      assertReport((await flightEnded(page)).report, 'tunnel5');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('a link to a program that does not exist says so and flies tunnel3', async () => {
      const page = await openPage('?program=tunnel9&frames=12');
      const ended = await flightEnded(page);
      assert.equal(ended.exitCode, '0');
      assert.match(await page.$eval('#notice', (e) => e.hidden ? '' : e.textContent), /tunnel9.*tunnel3/);
      assert.equal(await page.$eval('input[name="program"]:checked', (e) => e.value), 'tunnel3');
      assert.equal(firstDifference(await canvasPixels(page), nativeFlight('tunnel3', 12).rgba), null);
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  });

  describe('one layout for a desktop and a phone', () => {
    for (const [name, viewport, phone] of [['1280 × 800', {width: 1280, height: 800}, false],
      ['390 × 844, a phone upright', {width: 390, height: 844}, true]]) for (const [what, link] of [
      ['flying', '?frames=3'], ['exploring', '#explore&frame=9&view=exact&paused'],
      ['exploring side by side', '#explore&frame=9&view=split&overlay=grid&paused']]) {
      const ratio = what.endsWith('side by side') ? 8 / 3 : 4 / 3;
      test(`at ${name}, ${what}: the picture whole and as large as fits, no sideways scroll, no small text`,
        async () => {
          const page = await openPage(link, {viewport, phone});
          if (what === 'flying') await flightEnded(page);
          else await exploring(page);
          const seen = await page.evaluate(() => {
            const box = document.getElementById('screen').getBoundingClientRect();
            const stage = document.getElementById('stage').getBoundingClientRect();
            const sizes = [];
            const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
              const parent = node.parentElement;
              if (!node.textContent.trim() || !parent.checkVisibility()) continue;
              sizes.push([parseFloat(getComputedStyle(parent).fontSize), node.textContent.trim()]);
            }
            return {box: box.toJSON(), stage: stage.toJSON(), sizes,
              rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
              scrollWidth: document.documentElement.scrollWidth,
              width: document.documentElement.clientWidth, height: innerHeight};
          });
          assert.ok(seen.scrollWidth <= seen.width, `scroll width ${seen.scrollWidth}`);
          const {box} = seen;
          assert.ok(box.left >= 0 && box.top >= 0 && box.right <= seen.width && box.bottom <= seen.height,
            `the canvas within the screen: ${JSON.stringify(box)}`);
          assert.ok(Math.abs(box.width / box.height - ratio) < 0.01, `${box.width} × ${box.height}`);
          // As large as its stage allows: it fills the stage's width or its height.
          assert.ok(Math.abs(box.width - seen.stage.width) < 1 || Math.abs(box.height - seen.stage.height) < 1,
            `canvas ${box.width} × ${box.height} in a stage of ${seen.stage.width} × ${seen.stage.height}`);
          assert.ok(box.width >= (phone ? seen.width : 0.6 * seen.width), `width ${box.width}`);
          assert.equal(seen.rendering, 'pixelated');
          const small = seen.sizes.filter(([size]) => size < 14);
          assert.deepEqual(small, []);
          assert.deepEqual(page.problems, []);
          await page.close();
        });
    }
  });

  describe('an app that works offline', () => {
    // Only Chromium hands a test the manifest as it read it.
    test('the manifest names the app and its icons, cut from tunnel3\'s first frame', {skip: browserName !== 'chromium'
      && 'Firefox reads no web app manifest'}, async () => {
      const page = await openPage('?frames=1');
      await flightEnded(page);
      const client = await page.createCDPSession();
      const {errors, data} = await client.send('Page.getAppManifest');
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(data);
      assert.equal(manifest.display, 'standalone');
      assert.ok(manifest.name && manifest.short_name && manifest.theme_color);
      assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ['192x192', '512x512']);
      // The browser decodes each icon; every pixel is the frame pixel under
      // its centre, in a square of the frame's middle as it is seen at 4:3
      // (160 pixels wide, 133⅓ rows high).
      const frame = nativeFlight('tunnel3', 1).rgba;
      for (const icon of manifest.icons) {
        const size = Number(icon.sizes.split('x')[0]);
        const pixels = await page.evaluate(async (src) => {
          const image = new Image();
          image.src = src;
          await image.decode();
          const work = document.createElement('canvas');
          work.width = image.width;
          work.height = image.height;
          const context = work.getContext('2d');
          context.drawImage(image, 0, 0);
          return [...context.getImageData(0, 0, image.width, image.height).data];
        }, icon.src);
        assert.equal(pixels.length, size * size * 4);
        for (let y = 0; y < size; ++y) {
          for (let x = 0; x < size; ++x) {
            const height = 160 * 200 / 240;
            const row = Math.floor((200 - height) / 2 + (y + 0.5) * height / size);
            const from = (row * 320 + 80 + Math.floor((x + 0.5) * 160 / size)) * 4;
            const at = (y * size + x) * 4;
            assert.deepEqual(pixels.slice(at, at + 4), [...frame.subarray(from, from + 4)],
              `${size}-pixel icon at (${x}, ${y})`);
          }
        }
      }
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('after one visit the page loads, flies and explores with the server gone; a new build replaces the cache',
      async () => {
        // A copy of the site on a server of its own, which is then stopped.
        const copy = fs.mkdtempSync(path.join(work, 'site-'));
        fs.cpSync(site, copy, {recursive: true});
        const own = await serve(copy);
        const port = own.address().port;
        const at = `http://127.0.0.1:${port}`;
        const page = await openPage('?program=tunnel2&frames=20', {at});
        await flightEnded(page);
        await page.evaluate(() => navigator.serviceWorker.ready);
        const caches = () => page.evaluate(() => caches.keys());
        const first = await caches();
        assert.equal(first.length, 1);
        await new Promise((resolve) => own.close(resolve));
        own.closeAllConnections();

        await page.reload();
        const ended = await flightEnded(page);
        assert.equal(ended.exitCode, '0');
        assertReport(ended.report, 'tunnel2');
        assert.equal(firstDifference(await canvasPixels(page), nativeFlight('tunnel2', 20).rgba), null);
        // And explores: a link opened with no server, then a key.
        await page.goto(`${at}/#explore&program=5&frame=77&view=heat&paused`);
        await exploring(page);
        await page.keyboard.press('Period');
        await exploring(page);
        const native = nativeExplore(['--program=5', '--frame=78', '--view=heat', '--paused']);
        assert.equal(firstDifference(await picturePixels(page, native), native.frames[0]), null);

        // The files the build's service worker keeps, besides the site's root.
        const kept = fs.readFileSync(path.join(site, 'service_worker.js'), 'utf8')
          .match(/^const FILES = \['\.\/', (.*)\];$/m)[1].split(', ').map((name) => name.slice(1, -1));
        assert.deepEqual(fs.readdirSync(site).filter((name) => name !== 'service_worker.js').sort(),
          [...kept].sort(), 'every file of the site kept, and only those');
        // A new build: one file changed, its service worker written again,
        // served where the old one was.
        fs.appendFileSync(path.join(copy, 'page.css'), '\n/* rebuilt */\n');
        const rewrite = spawnSync('cmake', [`-DSITE_DIR=${copy}`,
          `-DSW_FILES=${kept.join(';')}`,
          `-DSW_TEMPLATE=${path.join(sources, 'web', 'service_worker.js')}`,
          `-DSW_OUT=${path.join(copy, 'service_worker.js')}`,
          '-P', path.join(sources, 'web', 'service_worker.cmake')], {encoding: 'utf8'});
        assert.equal(rewrite.status, 0, rewrite.stderr);
        const again = await serve(copy, port);
        await page.goto(`${at}/?program=tunnel2&frames=20`);
        await page.waitForFunction(async (old) => {
          const names = await caches.keys();
          return names.length === 1 && names[0] !== old;
        }, {timeout: 20000}, first[0]);
        await page.reload();
        assert.match(await page.evaluate(() => fetch('page.css').then((r) => r.text())), /rebuilt/);
        await flightEnded(page);
        assert.deepEqual(page.problems, []);
        await page.close();
        await new Promise((resolve) => again.close(resolve));
        again.closeAllConnections();
      });
  });

  // Pictures decoded by ImageMagick: {width, height, frames: [RGBA…]}, every
  // frame of a GIF at its full size.
  function decodePicture(file) {
    const size = spawnSync('identify', ['-format', '%W %H\n', file], {encoding: 'utf8'});
    assert.equal(size.status, 0, size.stderr);
    const [width, height] = size.stdout.split('\n')[0].split(' ').map(Number);
    const run = spawnSync('convert', [file, '-coalesce', '-depth', '8', 'rgba:-'],
      {maxBuffer: 1 << 30});
    assert.equal(run.status, 0, String(run.stderr));
    const bytes = width * height * 4;
    const frames = [];
    for (let at = 0; at < run.stdout.length; at += bytes) {
      frames.push(new Uint8Array(run.stdout.subarray(at, at + bytes)));
    }
    return {width, height, frames};
  }

  // tunnel-explore's --screenshot of a state given as its options: RGBA.
  function nativeExplore(options) {
    const shot = path.join(fs.mkdtempSync(path.join(work, 'explore-')), 'shot.png');
    const run = spawnSync(path.join(tools, 'tunnel-explore'),
      ['--display=none', '--frames=1', `--screenshot=${shot}`, ...options],
      {cwd: assets, stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8'});
    assert.equal(run.status, 0, run.stderr);
    return decodePicture(shot);
  }

  // tunnel-explore's views, as its refusal of a view that is none lists them.
  function nativeViews() {
    const run = spawnSync(path.join(tools, 'tunnel-explore'), ['--view=?'],
      {stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8'});
    const listed = /--view must be (.*), not '\?'/.exec(run.stderr);
    assert.ok(listed, run.stderr);
    return listed[1].split(/, | or /);
  }

  // tunnel-explore's screenshot of `options` as the page's canvas shows them:
  // at the canvas's own size when the exact trace is traced at its pixels
  // (the canvas then wider than the picture).
  async function nativeAsShown(page, options) {
    const [width, height] = await page.$eval('#screen', (c) => [c.width, c.height]);
    const native = nativeExplore(options);
    return width === native.width ? native : nativeExplore([...options, `--exact-size=${width}x${height}`]);
  }

  // The options saying what a link's fragment says.
  function optionsOf(fragment) {
    return fragment.split('&').filter((word) => word && word !== 'explore').map((word) => `--${word}`);
  }

  // The files downloaded into the page's folder, the ones still being
  // written aside (Chromium's .crdownload, Firefox's .part and the empty file
  // it holds the name with).
  function downloaded(page) {
    const names = fs.readdirSync(page.downloads);
    if (names.some((name) => /\.(crdownload|part)$/.test(name))) return null;
    return names.filter((name) => fs.statSync(path.join(page.downloads, name)).size > 0);
  }

  // download(start) does what starts a download and returns the file's path
  // once it is whole.
  function withDownloads(page) {
    return async (start) => {
      const before = downloaded(page) || [];
      await start();
      for (let waited = 0; ; waited += 50) {
        const now = downloaded(page);
        const fresh = now && now.filter((name) => !before.includes(name));
        if (fresh && fresh.length) return path.join(page.downloads, fresh[0]);
        assert.ok(waited < 30000, 'a download within 30 s');
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    };
  }

  async function exploring(page) {
    await page.waitForFunction(() => document.body.dataset.state === 'exploring'
      && document.getElementById('screen').dataset.shown === location.hash, {timeout: 30000});
  }

  function hashWords(page) {
    return page.evaluate(() => location.hash.slice(1).split('&'));
  }

  describe('the explorer', () => {
    test('a link is a view: the canvas is tunnel-explore\'s screenshot of it, for all five and every view',
      async () => {
        const links = [];
        const views = nativeViews();
        for (let p = 1; p <= 5; ++p) {
          views.forEach((view, k) => links.push(`explore&program=${p}&frame=${37 + 61 * p + 17 * k}&view=${view}&paused`));
        }
        const page = await openPage('#' + links[0]);
        for (const link of links) {
          if (link !== links[0]) await page.evaluate((link) => { location.hash = link; }, link);
          await exploring(page);
          assert.deepEqual(await hashWords(page), link.split('&'));
          const native = await nativeAsShown(page, optionsOf(link));
          const [width, height] = await page.$eval('#screen', (c) => [c.width, c.height]);
          // The exact trace at the canvas's device pixels; the other views at the picture's size.
          if (/view=(exact|split)/.test(link)) {
            assert.notEqual(height, 200, `${link}: ${width} × ${height}`);
            assert.match(await page.$eval('#osd', (e) => e.textContent), /exact at \d+×\d+/, link);
          }
          assert.equal(width, native.width, link);
          // Below a heat map, its legend.
          assert.equal(height, native.height + (link.includes('view=heat') ? 44 : 0), link);
          assert.equal(firstDifference(await picturePixels(page, native), native.frames[0], width), null, link);
        }
        assert.deepEqual(page.problems, []);
        await page.close();
      });

    test('keys and buttons change the state and the address; the overlays lie above the picture', async () => {
      const page = await openPage('#explore&program=3&frame=100&paused');
      await exploring(page);
      const press = async (key) => {
        await page.keyboard.press(key);
        await exploring(page);
      };
      await press('Period');
      assert.deepEqual(await hashWords(page), ['explore', 'program=3', 'frame=101', 'view=program', 'paused']);
      await press('Comma');
      await press('Comma');
      assert.deepEqual((await hashWords(page))[2], 'frame=99');
      await press('ArrowRight');
      assert.deepEqual((await hashWords(page))[2], 'frame=449');
      await press('Digit2');
      await press('KeyE');
      await page.click('#explorer [data-shows="grid"]');
      await exploring(page);
      const link = 'explore&program=2&frame=449&view=heat&overlay=grid&paused';
      assert.deepEqual(await hashWords(page), link.split('&'));
      assert.equal(await page.$eval('[data-shows="heat"]', (b) => b.getAttribute('aria-pressed')), 'true');
      assert.equal(await page.$eval('input[name="program"]:checked', (e) => e.value), 'tunnel2');
      // The canvas is the picture alone, the overlay canvas the grid over it.
      const bare = nativeExplore(optionsOf('explore&program=2&frame=449&view=heat&paused'));
      assert.equal(firstDifference(await picturePixels(page, bare), bare.frames[0]), null);
      const shown = nativeExplore(optionsOf(link)).frames[0];
      const [picture, layer] = [await canvasPixels(page), await canvasPixels(page, 'overlay')];
      const stacked = picture.map((v, i) => layer[i - (i % 4) + 3] ? layer[i] : v).subarray(0, shown.length);
      assert.equal(firstDifference(stacked, shown), null);
      // The buttons step, jump and play.
      await page.click('#explorer [data-key="Home"]');
      await exploring(page);
      assert.equal((await hashWords(page))[2], 'frame=1');
      await page.click('#play');
      await page.waitForFunction(() => !location.hash.includes('paused')
        && Number(/frame=(\d+)/.exec(location.hash)[1]) > 10);
      assert.equal(await page.$eval('#play', (b) => b.textContent), 'Pause');
      await press(' ');
      assert.ok((await hashWords(page)).includes('paused'));
      // The key help, from the key table.
      await press('?');
      assert.match(await page.$eval('#keys-help', (e) => e.hidden ? '' : e.textContent), /one frame back/);
      // Its pages are the browser's to scroll: PageDown is left to it.
      assert.equal(await page.evaluate(() => {
        const key = new KeyboardEvent('keydown', {key: 'PageDown', bubbles: true, cancelable: true});
        document.dispatchEvent(key);
        return key.defaultPrevented;
      }), false);
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('the recipe controls choose an ingredient as its key does, and follow the keys and the link', async () => {
      const page = await openPage('#explore&program=3&frame=100&paused');
      await exploring(page);
      const chosen = () => page.$$eval('#recipe select', (all) => all.map((s) => s.value).join(','));
      assert.deepEqual(await page.$$eval('#recipe label', (all) => all.map((l) => l.firstChild.textContent.trim())),
        ['GRID', 'RAYS', 'CAMERA', 'FILL']);
      const start = await chosen();
      assert.match(await page.$eval('#osd', (e) => e.textContent), new RegExp(`tunnel3 = ${start}`));
      // The other grid: a recipe none of the five has, so the link names it.
      const other = await page.$eval('#recipe select', (s) => s.options[1 - s.selectedIndex].value);
      await page.select('#recipe select', other);
      await exploring(page);
      const recipe = [other, ...start.split(',').slice(1)].join(',');
      assert.deepEqual(await hashWords(page), ['explore', `recipe=${recipe}`, 'frame=100', 'view=program', 'paused']);
      assert.equal(await page.$eval('input[name="program"]:checked', (e) => e.value).catch(() => null), null);
      assert.match(await page.$eval('#osd', (e) => e.textContent), new RegExp(recipe));
      const native = nativeExplore([`--recipe=${recipe}`, '--frame=100']);
      assert.equal(firstDifference(await canvasPixels(page), native.frames[0]), null);
      // G, the grid's key, takes it back, and the controls follow; so they do a link.
      await page.keyboard.press('G');
      await exploring(page);
      assert.equal(await chosen(), start);
      assert.equal((await hashWords(page))[1], 'program=3');
      await page.evaluate((link) => { location.hash = link; }, `explore&recipe=${recipe}&frame=7&paused`);
      await exploring(page);
      assert.equal(await chosen(), recipe);
      // Fly while no program is chosen (the recipe is none of the five) flies the default one.
      await page.click('#mode-fly');
      await page.waitForFunction(() => document.body.dataset.state === 'flying');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('Explore beside Fly: the chosen program opens at frame 1, the pointer inspects, Fly flies again',
      async () => {
        const page = await openPage('?program=tunnel5');
        await page.waitForFunction(() => document.body.dataset.state === 'flying');
        await page.click('#mode-explore');
        await exploring(page);
        assert.deepEqual(await hashWords(page), ['explore', 'program=5', 'frame=1', 'view=program']);
        // A link's fragment without a program takes the query's.
        await page.goto(`${origin}/?program=tunnel4#explore&frame=3&paused`);
        await exploring(page);
        assert.deepEqual(await hashWords(page), ['explore', 'program=4', 'frame=3', 'view=program', 'paused']);
        await page.goto(`${origin}/?program=tunnel5`);
        await page.waitForFunction(() => document.body.dataset.state === 'flying');
        await page.click('#mode-explore');
        await exploring(page);
        await page.keyboard.press(' ');
        await exploring(page);
        // The pointer over pixel (100, 50) of the picture, then a click pinning it.
        const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
        const at = {x: box.x + (100.5 / 320) * box.width, y: box.y + (50.5 / 200) * box.height};
        await page.mouse.move(at.x, at.y);
        await page.waitForFunction(() => /^x 100 y 50 /m.test(document.getElementById('osd').textContent));
        await page.mouse.click(at.x, at.y);
        await page.mouse.move(box.x + 5, box.y + 5);
        await page.mouse.move(Math.max(box.x - 20, 1), Math.max(box.y - 20, 1));
        assert.match(await page.$eval('#osd', (e) => e.textContent), /^pinned x 100 y 50 /m, 'the pinned pixel stays');
        // Chromium lets the test read the clipboard; Firefox keeps reading it to the user.
        if (browserName === 'chromium') {
          await page.browserContext().overridePermissions(origin,
            ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
          await page.click('#copy-link');
          await page.waitForFunction(() => /link copied/.test(document.getElementById('osd').textContent));
          assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
            await page.evaluate(() => location.href));
        } else {
          await page.click('#copy-link');
          await page.waitForFunction(() => /link copied|the link is in the address bar/
            .test(document.getElementById('osd').textContent));
        }
        assert.match(await page.evaluate(() => location.hash), /^#explore&program=5&frame=\d+&view=program&paused$/);
        await page.click('#mode-fly');
        await page.waitForFunction(() => document.body.dataset.state === 'flying');
        assert.equal(await page.evaluate(() => location.hash), '');
        assert.equal(await page.$eval('#screen', (c) => c.width), 320);
        await page.keyboard.press('KeyQ');
        assertReport((await flightEnded(page)).report, 'tunnel5');
        assert.deepEqual(page.problems, []);
        await page.close();
      });

    test('a tap plays and pauses, a sideways drag moves through time, on a phone', async () => {
      const page = await openPage('#explore&program=4&frame=500&paused',
        {viewport: {width: 390, height: 844}, phone: true});
      await exploring(page);
      const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
      const middle = {x: box.x + box.width / 2, y: box.y + box.height / 2};
      await touch(page, [middle]);
      await page.waitForFunction(() => !location.hash.includes('paused'));
      await touch(page, [middle]);
      await page.waitForFunction(() => location.hash.includes('paused'));
      const before = Number(/frame=(\d+)/.exec(await page.evaluate(() => location.hash))[1]);
      await touch(page, [{x: middle.x - 100, y: middle.y}, {x: middle.x - 40, y: middle.y},
        {x: middle.x + 20, y: middle.y}]);
      await exploring(page);
      const after = Number(/frame=(\d+)/.exec(await page.evaluate(() => location.hash))[1]);
      assert.equal(after - before, 120);
      assert.ok((await hashWords(page)).includes('paused'), 'a drag neither plays nor pauses');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('All five: the button shows the all view, through the camera chosen; Save PNG is tunnel-explore\'s all-N.png',
      async () => {
        const page = await openPage('#explore&program=3&frame=930&view=program&paused');
        await exploring(page);
        await page.click('#explorer [data-shows="all"]');
        await exploring(page);
        assert.deepEqual(await hashWords(page), 'explore&program=3&frame=930&view=all&paused'.split('&'));
        assert.equal(await page.$eval('#explorer [data-shows="all"]', (b) => b.getAttribute('aria-pressed')), 'true');
        await page.evaluate(() => { location.hash = 'explore&view=all&frame=444&camera=grow&paused'; });
        await exploring(page);
        const link = await page.evaluate(() => location.hash.slice(1));
        const native = nativeExplore(['--view=all', '--frame=444', '--camera=grow']);
        assert.equal(firstDifference(await canvasPixels(page), native.frames[0], native.width), null, link);
        assert.deepEqual(page.problems, []);
        const download = await withDownloads(page);
        const png = await download(() => page.click('#save-png'));
        assert.equal(path.basename(png), 'all-444.png');
        assert.equal(firstDifference(decodePicture(png).frames[0], native.frames[0], native.width), null);
        assert.deepEqual(page.problems, []);
        await page.close();
      });

    test('Save PNG and Save GIF download what the native programs write', async () => {
      const link = 'explore&program=3&frame=50&view=program&overlay=blocks&paused';
      const page = await openPage('#' + link);
      await exploring(page);
      const download = await withDownloads(page);
      const png = await download(() => page.click('#save-png'));
      assert.equal(path.basename(png), 'tunnel3-50.png');
      assert.equal(firstDifference(decodePicture(png).frames[0], nativeExplore(optionsOf(link)).frames[0]), null);

      await page.click('#explorer [data-shows="blocks"]');
      await exploring(page);
      assert.equal(await page.$eval('#gif-from', (e) => e.value), '50');
      assert.equal(await page.$eval('#gif-to', (e) => e.value), '149');
      await page.$eval('#gif-to', (e) => { e.value = '61'; e.dispatchEvent(new Event('input')); });
      const gif = await download(() => page.click('#save-gif'));
      assert.equal(path.basename(gif), 'tunnel3-50-61.gif');
      const recording = path.join(fs.mkdtempSync(path.join(work, 'record-')), 'native.gif');
      const native = spawnSync(path.join(programs, 'tunnel3'),
        ['--display=none', '--frames=61', '--record-from=50', `--record=${recording}`],
        {cwd: assets, stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8'});
      assert.equal(native.status, 0, native.stderr);
      const [got, want] = [decodePicture(gif), decodePicture(recording)];
      assert.equal(got.frames.length, 12);
      assert.equal(want.frames.length, 12);
      got.frames.forEach((frame, k) => assert.equal(firstDifference(frame, want.frames[k]), null, `frame ${50 + k}`));
      const delays = spawnSync('identify', ['-format', '%T ', gif], {encoding: 'utf8'}).stdout.trim().split(' ');
      assert.deepEqual(new Set(delays), new Set(['2']));
      const bytes = fs.readFileSync(gif);
      const loop = bytes.indexOf('NETSCAPE2.0');
      assert.ok(loop > 0, 'a looping GIF');
      assert.equal(bytes.readUInt16LE(loop + 13), 0, 'looping forever');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    // Save video: frames A..B through WebCodecs into WebM, every frame decoded
    // by FFmpeg equal to the native --record=FILE.webm's; Cancel saves
    // nothing. Firefox takes no 4:4:4 frame: it says it cannot, and saves nothing.
    test('Save video downloads the frames the native .webm holds', async () => {
      const page = await openPage('#explore&program=3&frame=50&view=program&paused');
      await exploring(page);
      await page.$eval('#gif-to', (e) => { e.value = '61'; e.dispatchEvent(new Event('input')); });
      if (page.browserName === 'firefox') {
        await page.click('#save-video');
        await page.waitForFunction(() => !document.getElementById('gif-said').hidden);
        assert.match(await page.$eval('#gif-said', (e) => e.textContent), /cannot encode exact video/);
        assert.equal(downloaded(page) && downloaded(page).length, 0, 'nothing saved');
        await page.close();
        return;
      }
      const download = await withDownloads(page);
      const video = await download(() => page.click('#save-video'));
      assert.equal(path.basename(video), 'tunnel3-50-61.webm');
      const recording = path.join(fs.mkdtempSync(path.join(work, 'record-')), 'native.webm');
      const native = spawnSync(path.join(programs, 'tunnel3'),
        ['--display=none', '--frames=61', '--record-from=50', `--record=${recording}`],
        {cwd: assets, stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8'});
      assert.equal(native.status, 0, native.stderr);
      const decoded = (file) => spawnSync('ffmpeg', ['-v', 'error', '-i', file, '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'],
        {maxBuffer: 1 << 28}).stdout;
      const probe = spawnSync('ffprobe', ['-v', 'error', '-count_frames', '-show_entries',
        'stream=codec_name,pix_fmt,nb_read_frames', '-of', 'csv=p=0', video], {encoding: 'utf8'}).stdout.trim();
      assert.equal(probe, 'vp9,gbrp,12');
      const [got, want] = [decoded(video), decoded(recording)];
      assert.equal(got.length, 12 * 320 * 200 * 3);
      assert.ok(got.equals(want), 'every frame the native recording\'s');

      await page.$eval('#gif-to', (e) => { e.value = '4000'; e.dispatchEvent(new Event('input')); });
      await page.click('#save-video');
      await page.waitForFunction(() => document.querySelector('#video-progress').value > 2);
      await page.click('#video-cancel');
      await page.waitForFunction(() => !document.querySelector('#save-video').disabled);
      assert.deepEqual(downloaded(page), ['tunnel3-50-61.webm'], 'nothing saved after Cancel');
      assert.ok(await page.$eval('#video-progress', (e) => e.hidden));
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('Record screen records what is shown as WebM', async () => {
      const page = await openPage('#explore&program=5&frame=20&view=split');
      await exploring(page);
      const download = await withDownloads(page);
      await page.click('#record');
      await new Promise((resolve) => setTimeout(resolve, 700));
      const video = await download(() => page.click('#record'));
      assert.match(path.basename(video), /^tunnel5-\d+-split\.webm$/);
      const bytes = fs.readFileSync(video);
      assert.deepEqual([...bytes.subarray(0, 4)], [0x1a, 0x45, 0xdf, 0xa3], 'a Matroska (WebM) file');
      assert.ok(bytes.includes('webm'), 'of the WebM kind');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    for (const [link, nearest, said] of [
      ['explore&program=9&frame=40&view=heat', 'explore&program=3&frame=40&view=heat', /program/],
      ['explore&program=2&frame=12&view=hot', 'explore&program=2&frame=12&view=program', /view/],
      ['explore&program=4&frame=7&view=exact&overlay=dots', 'explore&program=4&frame=7&view=exact', /overlay/],
      ['explore&program=5&frame=0&view=split', 'explore&program=5&frame=1&view=split', /frame 0/],
      ['explore&program=1&frame=ten&colour=red', 'explore&program=1&frame=1&view=program', /frame.*colour/s],
    ]) {
      test(`a bad link (${link}) says what was wrong and shows the nearest good view`, async () => {
        const page = await openPage('#' + link + '&paused');
        await exploring(page);
        assert.match(await page.$eval('#notice', (e) => e.hidden ? '' : e.textContent), said);
        const native = await nativeAsShown(page, optionsOf(nearest + '&paused'));
        assert.equal(firstDifference(await picturePixels(page, native), native.frames[0], native.width), null);
        assert.deepEqual(page.problems, []);
        await page.close();
      });
    }

    test('a link whose texture cannot be had says so and explores the bundled one', async () => {
      const page = await openPage('?texture=fixtures/nowhere.pcx#explore&program=2&frame=30&paused');
      await exploring(page);
      assert.match(await page.$eval('#notice', (e) => e.textContent), /nowhere\.pcx.*bundled/);
      const native = nativeExplore(['--program=2', '--frame=30', '--paused']);
      assert.equal(firstDifference(await canvasPixels(page), native.frames[0]), null);
      // Chromium says the file was not found; nothing else is wrong.
      assert.deepEqual(page.problems.filter((problem) => !/status of 404/.test(problem)), []);
      await page.close();
    });
  });
  // What a person sees and presses, in each mode, at a desktop's size and a
  // phone's (with touch).
  const SIZES = [['1280 × 800', {width: 1280, height: 800}, false], ['390 × 844 with touch', {width: 390, height: 844}, true]];

  // The controls a person can see, each marked (data-probe) for pressing.
  function visibleControls(page) {
    return page.evaluate(() => [...document.querySelectorAll('button, input, select, summary, label.button')]
      .filter((e) => e.checkVisibility({opacityProperty: true, visibilityProperty: true, checkOpacity: true,
        checkVisibilityCSS: true}) && e.getBoundingClientRect().width > 1)
      .map((e, n) => {
        e.dataset.probe = String(n);
        return {probe: String(n), tag: e.tagName.toLowerCase(), type: e.type || '', id: e.id,
          name: (e.getAttribute('aria-label') || e.textContent || e.value || '').trim().slice(0, 30),
          explorers: Boolean(e.closest('#explorer')), flyOnly: Boolean(e.closest('.fly-only'))};
      }));
  }

  // Presses a control as a person does: a click, or on a phone a tap.
  async function pressControl(page, probe, phone) {
    const handle = await page.$(`[data-probe="${probe}"]`);
    await handle.evaluate((e) => e.scrollIntoView({block: 'center', behavior: 'instant'}));
    const box = await handle.boundingBox();
    const middle = {x: box.x + box.width / 2, y: box.y + box.height / 2};
    if (phone) await touch(page, [middle]);
    else await page.mouse.click(middle.x, middle.y);
    await handle.dispose();
  }

  const settle = (page) => page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 30)));
  }));

  describe('as a person touches it', () => {
    const rings = convertedTexture();
    for (const [size, viewport, phone] of SIZES) {
      for (const [mode, link] of [['Fly', '?program=tunnel3'], ['Explore', '#explore&program=2&frame=300&paused']]) {
        test(`${mode} at ${size}: only its own controls, and every one safe to press`, async () => {
          const page = await openPage(link, {viewport, phone});
          if (mode === 'Fly') await page.waitForFunction(() => document.body.dataset.state === 'flying');
          else await exploring(page);
          const controls = await visibleControls(page);
          const others = controls.filter((c) => (mode === 'Fly' ? c.explorers : c.flyOnly));
          assert.deepEqual(others, [], `${mode} shows the other mode's controls`);
          assert.ok(controls.length >= (mode === 'Fly' ? 8 : 30), `${controls.length} controls`);
          for (const control of controls) {
            // The modes are pressed below, once the rest are.
            if (control.id.startsWith('mode-')) continue;
            if (control.tag === 'label') {
              // The file chooser's dialog, answered with a texture.
              const [chooser] = await Promise.all([page.waitForFileChooser(),
                pressControl(page, control.probe, phone)]);
              await chooser.accept([rings]);
              await page.waitForFunction(() => document.getElementById('texture-name').textContent === 'rings.pcx');
            } else if (control.tag === 'select') {
              const handle = await page.$(`[data-probe="${control.probe}"]`);
              const [now, other] = await handle.evaluate((e) => [e.value, e.options[(e.selectedIndex + 1) % e.options.length].value]);
              await handle.select(other);
              await settle(page);
              await handle.select(now);
              await handle.dispose();
            } else if (control.type === 'number') {
              await pressControl(page, control.probe, phone);
              await page.keyboard.type('7');
            } else {
              await pressControl(page, control.probe, phone);
              // Recording stops at its second press; fullscreen is left as Esc leaves it.
              if (control.id === 'record') {
                await settle(page);
                await pressControl(page, control.probe, phone);
              }
              if (control.id === 'fullscreen') {
                await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
              }
            }
            await settle(page);
            assert.deepEqual(page.problems, [], `after pressing ${control.id || control.name}`);
          }
          // A GIF begun by Save GIF is given a moment to end (or to be refused with a sentence);
          // one still being saved is cancelled, as a person in a hurry would, before the modes change.
          const gifEnded = () => document.getElementById('gif-cancel').hidden;
          await page.waitForFunction(gifEnded, {timeout: 5000}).catch(async () => {
            const cancel = (await visibleControls(page)).find((c) => c.id === 'gif-cancel');
            if (cancel) await pressControl(page, cancel.probe, phone);
            await page.waitForFunction(gifEnded);
          });
          assert.deepEqual(page.problems, [], 'after Save GIF');
          const other = mode === 'Fly' ? 'explore' : 'fly';
          await pressControl(page, (await visibleControls(page)).find((c) => c.id === `mode-${other}`).probe, phone);
          await page.waitForFunction((other) => document.body.dataset.mode === other
            && ['exploring', 'flying'].includes(document.body.dataset.state), {}, other);
          const then = await visibleControls(page);
          assert.deepEqual(then.filter((c) => (other === 'fly' ? c.explorers : c.flyOnly)), []);
          await settle(page);
          assert.deepEqual(page.problems, []);
          await page.close();
        });
      }

      for (const ending of ['a key', phone ? 'a tap' : 'a click']) {
        test(`at ${size}, a flight ended by ${ending} shows its report where it can be read`, async () => {
          const page = await openPage('?program=tunnel3', {viewport, phone});
          await page.waitForFunction(() => document.body.dataset.state === 'flying');
          if (ending === 'a key') {
            await page.keyboard.press('KeyQ');
          } else {
            const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
            const middle = {x: box.x + box.width / 2, y: box.y + box.height / 2};
            if (phone) await touch(page, [middle]);
            else await page.mouse.click(middle.x, middle.y);
          }
          assertReport((await flightEnded(page)).report, 'tunnel3');
          await page.waitForFunction(() => {
            const box = document.getElementById('report').getBoundingClientRect();
            const seen = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
            return box.top >= 0 && box.bottom <= innerHeight && seen && seen.closest('#report');
          }, {timeout: 5000});
          assert.deepEqual(page.problems, []);
          await page.close();
        });
      }

      test(`at ${size}, the keys' help never covers the figures, says when it scrolls, and lists what the page does`,
        async () => {
          const page = await openPage('#explore&program=3&frame=100&paused&overlay=grid', {viewport, phone});
          await exploring(page);
          await page.keyboard.press('?');
          await page.waitForFunction(() => !document.getElementById('keys-help').hidden);
          await settle(page);
          const seen = await page.evaluate(() => {
            const [osd, help] = ['osd', 'keys-help'].map((id) => document.getElementById(id));
            const [a, b] = [osd.getBoundingClientRect(), help.getBoundingClientRect()];
            return {overlap: a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom,
              osd: a.toJSON(), help: b.toJSON(), scrolls: help.scrollHeight > help.clientHeight + 2,
              more: !document.getElementById('keys-more').hidden, text: help.textContent};
          });
          assert.equal(seen.overlap, false, `figures ${JSON.stringify(seen.osd)}, help ${JSON.stringify(seen.help)}`);
          assert.equal(seen.more, seen.scrolls, 'the line saying more is below shows exactly while it scrolls');
          if (!phone) assert.ok(seen.scrolls, 'at a desktop\'s size the help scrolls in the picture');
          assert.match(seen.text, /pause or play/);
          assert.match(seen.text, /pin the pixel/);
          assert.doesNotMatch(seen.text, /quit|PageDown|PageUp/);
          if (seen.scrolls) {
            await page.$eval('#keys-help', (e) => { e.scrollTop = e.scrollHeight; });
            await page.waitForFunction(() => document.getElementById('keys-more').hidden);
          }
          // The inspector's line makes the figures taller: the help moves below them.
          await page.keyboard.press('i');
          await settle(page);
          assert.equal(await page.evaluate(() => {
            const [a, b] = ['osd', 'keys-help'].map((id) => document.getElementById(id).getBoundingClientRect());
            return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
          }), false);
          assert.deepEqual(page.problems, []);
          await page.close();
        });
    }

    test('a dark colour scheme, for the page, its form controls and its scroll bars', async () => {
      const page = await openPage('#explore&program=1&frame=5&paused', {viewport: {width: 1280, height: 800}});
      await exploring(page);
      const schemes = await page.evaluate(() => ['html', '#panel', '#gif-from', '#recipe select', '#scrubber']
        .map((selector) => getComputedStyle(document.querySelector(selector)).colorScheme));
      assert.deepEqual(schemes, ['dark', 'dark', 'dark', 'dark', 'dark']);
      // Scroll bars drawn dark whatever the browser's theme does with the scheme.
      assert.equal(await page.$eval('#panel', (e) => getComputedStyle(e).scrollbarColor),
        'rgb(85, 85, 85) rgb(17, 17, 17)');
      assert.equal(await page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches
        || document.querySelector('meta[name="color-scheme"]').content), 'dark');
      await page.close();
    });

    test('the figures: the render cost is a mean a coarse clock can give, the scrubber\'s frame the one they show',
      async () => {
        const page = await openPage('#explore&program=4&frame=1000&paused');
        await exploring(page);
        const render = () => page.$eval('#osd', (e) => /render ([^\n]*)$/m.exec(e.textContent)[1].trim());
        assert.match(await render(), /^(< 0\.1 ms|\d+\.\d ms)$/);
        await page.keyboard.press('.');
        await exploring(page);
        assert.match(await render(), /^(< 0\.1 ms|\d+\.\d ms)$/);
        await page.keyboard.press(' ');
        for (let k = 0; k < 12; ++k) {
          const [shown, beside] = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve([
            Number(/^frame (\d+)/m.exec(document.getElementById('osd').textContent)[1]),
            Number(document.getElementById('frame-number').textContent)]))));
          assert.equal(beside, shown, 'the frame beside the scrubber is the figures\' frame');
          await new Promise((resolve) => setTimeout(resolve, 37));
        }
        assert.deepEqual(page.problems, []);
        await page.close();
      });

    // What arrives while the page is still starting: the same answer as once it is ready.
    for (const delay of [0, 5, 20, 40]) {
      test(`a link followed ${delay} ms after the page loads, then a key and a button, are all applied`, async () => {
        const page = await browser.newPage();
        const problems = [];
        page.on('pageerror', (error) => problems.push(String(error)));
        page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
        await page.evaluateOnNewDocument((delay) => {
          addEventListener('unhandledrejection', (event) => console.error('unhandled rejection: ' + event.reason));
          // The key and the button once the page has heard of the link and shows the explorer.
          addEventListener('hashchange', () => setTimeout(() => {
            document.dispatchEvent(new KeyboardEvent('keydown', {key: '.', bubbles: true, cancelable: true}));
            document.querySelector('#explorer [data-key="."]').click();
          }));
          document.addEventListener('DOMContentLoaded', () => setTimeout(() => {
            location.hash = 'explore&program=4&frame=300&view=heat&paused';
          }, delay));
        }, delay);
        await page.goto(`${origin}/?program=tunnel2`);
        await page.waitForFunction(() => document.body.dataset.state === 'exploring'
          && document.getElementById('screen').dataset.shown === location.hash
          && location.hash.includes('frame=302'), {timeout: 10000}).catch(async (error) => {
          throw new Error(`${error.message}: ${await page.evaluate(() => [document.body.dataset.state, location.hash,
            document.getElementById('screen').dataset.shown])}`);
        });
        const native = nativeExplore(['--program=4', '--frame=302', '--view=heat', '--paused']);
        assert.equal(firstDifference(await picturePixels(page, native), native.frames[0]), null);
        assert.deepEqual(problems, []);
        await page.close();
      });
    }

    test('a texture dropped while the page starts is the one flown', async () => {
      const bytes = [...fs.readFileSync(rings)];
      const fresh = await browser.newPage();
      const problems = [];
      fresh.on('pageerror', (error) => problems.push(String(error)));
      await fresh.evaluateOnNewDocument((bytes) => {
        document.addEventListener('DOMContentLoaded', () => {
          const files = new DataTransfer();
          files.items.add(new File([new Uint8Array(bytes)], 'rings.pcx'));
          document.dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));
        });
      }, bytes);
      await fresh.goto(`${origin}/?program=tunnel2&frames=5`);
      await fresh.waitForFunction(() => document.getElementById('texture-name').textContent === 'rings.pcx'
        && document.body.dataset.state === 'done', {timeout: 30000});
      assert.equal(firstDifference(await canvasPixels(fresh), nativeFlight('tunnel2', 5, {texture: rings}).rgba), null);
      assert.deepEqual(problems, []);
      await fresh.close();
    });
  });

  describe('Save GIF, bounded and cancellable', () => {
    test('frames that are not whole frame numbers in range, or too many, are refused with a sentence', async () => {
      const page = await openPage('#explore&program=3&frame=10&paused');
      await exploring(page);
      for (const [from, to, said] of [
        ['1', '100000000', /at most 1000 frames.*100000000 are 100000000/],
        ['1e300', '1e300', /first frame needs to be a whole number from 1 to 100000000, not 1e300/],
        ['9007199254740992', '9007199254740992', /first frame needs to be a whole number/],
        ['2.5', '10', /first frame/],
        ['-3', '4', /first frame/],
        ['5', '', /last frame needs to be a whole number/],
        ['100000001', '100000001', /first frame/],
        ['40', '30', /last frame, 30, comes before its first, 40/],
      ]) {
        await page.$eval('#gif-from', (e, v) => { e.value = v; e.dispatchEvent(new Event('input')); }, from);
        await page.$eval('#gif-to', (e, v) => { e.value = v; e.dispatchEvent(new Event('input')); }, to);
        await page.click('#save-gif');
        await page.waitForFunction(() => !document.getElementById('gif-said').hidden);
        assert.match(await page.$eval('#gif-said', (e) => e.textContent), said, `${from} to ${to}`);
        assert.deepEqual(await page.evaluate(() => [document.getElementById('save-gif').disabled,
          document.getElementById('gif-progress').hidden]), [false, true]);
      }
      assert.deepEqual(downloaded(page), []);
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    for (const how of ['Cancel', 'Esc']) {
      test(`a GIF being saved stops at ${how}, saving nothing, and the page answers meanwhile`, async () => {
        const page = await openPage('#explore&program=2&frame=1&view=split&paused');
        await exploring(page);
        await page.$eval('#gif-to', (e) => { e.value = '1000'; e.dispatchEvent(new Event('input')); });
        await page.click('#save-gif');
        await page.waitForFunction(() => document.getElementById('gif-progress').value > 3);
        // A key while it saves is the explorer's as ever.
        await page.keyboard.press('.');
        await page.waitForFunction(() => location.hash.includes('frame=2&'));
        if (how === 'Cancel') await page.click('#gif-cancel');
        else await page.keyboard.press('Escape');
        await page.waitForFunction(() => document.getElementById('gif-cancel').hidden
          && /not saved: cancelled/.test(document.getElementById('osd').textContent));
        assert.ok(await page.$eval('#gif-progress', (e) => e.value < 1000));
        assert.equal(await page.$eval('#save-gif', (e) => e.disabled), false);
        await new Promise((resolve) => setTimeout(resolve, 300));
        assert.deepEqual(downloaded(page), []);
        assert.deepEqual(page.problems, []);
        await page.close();
      });
    }

    test('the view, program and recipe are those at its start, for its name and every frame', async () => {
      const page = await openPage('#explore&program=3&frame=50&paused');
      await exploring(page);
      const download = withDownloads(page);
      await page.$eval('#gif-to', (e) => { e.value = '129'; e.dispatchEvent(new Event('input')); });
      const gif = await download(async () => {
        await page.click('#save-gif');
        // Side by side, another program and another fill while it saves.
        for (const key of ['v', '5', 'F']) await page.keyboard.press(key);
      });
      assert.equal(path.basename(gif), 'tunnel3-50-129.gif');
      const recording = path.join(fs.mkdtempSync(path.join(work, 'record-')), 'native.gif');
      const native = spawnSync(path.join(programs, 'tunnel3'),
        ['--display=none', '--frames=129', '--record-from=50', `--record=${recording}`],
        {cwd: assets, stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8'});
      assert.equal(native.status, 0, native.stderr);
      const [got, want] = [decodePicture(gif), decodePicture(recording)];
      assert.equal(got.width, 320);
      assert.equal(got.frames.length, 80);
      got.frames.forEach((frame, k) => assert.equal(firstDifference(frame, want.frames[k]), null, `frame ${50 + k}`));
      assert.ok((await hashWords(page)).includes('view=split'), 'the view changed meanwhile');
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  });
}

// The browsers side by side, each running its tests one at a time.
describe('in each browser', {concurrency: true}, () => {
  for (const name of (process.env.TUNNEL_BROWSERS || 'chromium,firefox').split(',')) {
    describe(name, {concurrency: 1}, () => suite(name));
  }
});
