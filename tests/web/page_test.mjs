// The page in a real browser: headless Chromium driven by puppeteer-core,
// the site served from a local server. Every canvas is compared pixel for
// pixel with the native program's screenshot of the same frame.
//
//   TUNNEL_SITE      the site (build/web)
//   TUNNEL_PROGRAMS  the native programs (build/release/apps)
//   TUNNEL_TOOLS     the native texture converter's folder (build/release/tools)
//   TUNNEL_ASSETS    the bundled texture's folder (assets)
//   CHROMIUM         the browser (default /usr/bin/chromium)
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
  const shot = path.join(work, `native-${program}-${frames}.png`);
  fs.rmSync(shot, {force: true});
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

let server, browser, origin;

before(async () => {
  server = await serve();
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(work, 'profile')}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args});
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(work, {recursive: true, force: true});
});

// A fresh page that keeps every console error and warning and every
// uncaught exception; `viewport` is {width, height} and whether it is a
// phone (touch, mobile).
async function openPage(query, {viewport, phone = false, at = origin} = {}) {
  const page = await browser.newPage();
  page.problems = [];
  page.on('console', (message) => {
    if (['error', 'warn', 'warning'].includes(message.type())) page.problems.push(message.text());
  });
  page.on('pageerror', (error) => page.problems.push(String(error)));
  if (viewport) {
    await page.setViewport({...viewport, deviceScaleFactor: 1, isMobile: phone, hasTouch: phone});
  }
  await page.goto(`${at}/${query}`);
  return page;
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

async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
    let text = '';
    for (let i = 0; i < data.length; i += 8192) {
      text += String.fromCharCode(...data.subarray(i, i + 8192));
    }
    return btoa(text);
  });
  return new Uint8Array(Buffer.from(base64, 'base64'));
}

// The first pixel that differs, or null.
function firstDifference(got, want) {
  assert.equal(got.length, want.length);
  for (let i = 0; i < got.length; i += 4) {
    for (let c = 0; c < 4; ++c) {
      if (got[i + c] !== want[i + c]) {
        const p = i / 4;
        return `pixel (${p % 320}, ${Math.floor(p / 320)}): page ${got.slice(i, i + 4)}, `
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
test('the site stays within 350 KB, and says its gzip size', (t) => {
  const files = fs.readdirSync(site).filter((name) => name !== 'texmap.pcx');
  for (const name of ['index.html', 'page.css', 'page.js', 'tunnel.js', 'tunnel.wasm',
    'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'service_worker.js']) {
    assert.ok(files.includes(name), `${name} is part of the site`);
  }
  const contents = files.map((name) => fs.readFileSync(path.join(site, name)));
  const bytes = contents.reduce((sum, file) => sum + file.length, 0);
  const gzipped = contents.reduce((sum, file) => sum + zlib.gzipSync(file, {level: 9}).length, 0);
  t.diagnostic(`site: ${files.length} files, ${bytes} bytes, ${gzipped} bytes gzipped`);
  assert.ok(bytes <= 350000, `${bytes} bytes`);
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

  test('a tap on the canvas ends it too, and Fly again starts another', async () => {
    const page = await openPage('?program=tunnel1');
    await page.waitForFunction(() => document.body.dataset.state === 'flying');
    await new Promise((resolve) => setTimeout(resolve, 200));
    await page.click('#screen');
    assertReport((await flightEnded(page)).report, 'tunnel1');
    await page.click('#fly');
    await page.waitForFunction(() => document.body.dataset.state === 'flying');
    assert.equal(await page.$eval('#report', (e) => e.textContent), '');
    await page.keyboard.press('Space');
    assertReport((await flightEnded(page)).report, 'tunnel1');
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

describe('the user\'s own texture', () => {
  test('a PCX file from the file chooser is flown through as texmap.pcx', async () => {
    const pcx = path.join(fixtures, 'own.pcx');
    fs.copyFileSync(new URL('../fixtures/pcx_imagemagick_64x48.pcx', import.meta.url), pcx);
    const page = await openPage('?program=tunnel2&frames=5');
    await flightEnded(page);
    const input = await page.$('#texture-file');
    await input.uploadFile(pcx);
    await page.waitForFunction(() => document.getElementById('texture-name').textContent === 'own.pcx');
    const ended = await flightEnded(page);
    assert.equal(ended.exitCode, '0');
    assert.equal(firstDifference(await canvasPixels(page), nativeFlight('tunnel2', 5, {texture: pcx}).rgba), null);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('a PNG picture is converted as tunnel-texture converts it', async () => {
    const png = path.join(fixtures, 'picture.png');
    fs.writeFileSync(png, encodeRgbPng(333, 250, (x, y) => [
      (x * 255 / 332) | 0, (y * 255 / 249) | 0, ((x ^ y) & 0x20) ? 220 : (x + 2 * y) & 0xff]));
    const page = await openPage('?program=tunnel4&frames=7');
    await flightEnded(page);
    const input = await page.$('#texture-file');
    await input.uploadFile(png);
    await page.waitForFunction(() => document.getElementById('texture-name').textContent === 'picture.png');
    const ended = await flightEnded(page);
    assert.equal(ended.exitCode, '0');
    assert.equal(firstDifference(await canvasPixels(page), nativeFlight('tunnel4', 7, {texture: png}).rgba), null);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

describe('textures that cannot be used', () => {
  test('a truncated texture stops the program with its runtime error; the page stays usable', async () => {
    const truncated = fs.readFileSync(path.join(assets, 'texmap.pcx')).subarray(0, 700);
    fs.writeFileSync(path.join(fixtures, 'short.pcx'), truncated);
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
    fs.writeFileSync(broken, encodeRgbPng(40, 30, () => [10, 20, 30]).subarray(0, 60));
    const page = await openPage('?program=tunnel2&frames=3');
    await flightEnded(page);
    const input = await page.$('#texture-file');
    await input.uploadFile(broken);
    const ended = await flightEnded(page);
    assert.equal(ended.state, 'failed');
    assert.match(ended.report, /^broken\.png: cannot be used as a texture: .+\n$/);
    assert.match(await page.$eval('#texture-name', (e) => e.textContent), /^texmap\.pcx/);
    await page.click('#fly');
    await page.waitForFunction(() => document.body.dataset.state === 'done');
    assertReport((await flightEnded(page)).report, 'tunnel2');
    assert.equal(firstDifference(await canvasPixels(page), nativeFlight('tunnel2', 3).rgba), null);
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
    assert.deepEqual(seen.choices.map((text) => text.slice(0, 7)),
      ['tunnel1', 'tunnel2', 'tunnel3', 'tunnel4', 'tunnel5']);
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
    // Tab to the chosen program, Space on it, the arrow choosing another.
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'tunnel4');
    await page.keyboard.press('Space');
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
    ['390 × 844, a phone upright', {width: 390, height: 844}, true]]) {
    test(`at ${name}: the picture whole and as large as fits at 4:3, no sideways scroll, no small text`,
      async () => {
        const page = await openPage('?frames=3', {viewport, phone});
        await flightEnded(page);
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
            scrollWidth: document.documentElement.scrollWidth, width: innerWidth, height: innerHeight};
        });
        assert.ok(seen.scrollWidth <= seen.width, `scroll width ${seen.scrollWidth}`);
        const {box} = seen;
        assert.ok(box.left >= 0 && box.top >= 0 && box.right <= seen.width && box.bottom <= seen.height,
          `the canvas within the screen: ${JSON.stringify(box)}`);
        assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `4:3: ${box.width} × ${box.height}`);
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
  test('the manifest names the app and its icons, cut from tunnel3\'s first frame', async () => {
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

  test('after one visit the page loads and flies with the server gone; a new build replaces the cache',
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
      await page.reload();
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
