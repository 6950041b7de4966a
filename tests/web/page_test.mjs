// The page in a real browser: headless Chromium driven by puppeteer-core,
// the site served from a local server. Every canvas is compared pixel for
// pixel with the native program's screenshot of the same frame.
//
//   TUNNEL_SITE      the site (build/web)
//   TUNNEL_PROGRAMS  the native programs (build/release/apps)
//   TUNNEL_TOOLS     the native tools' folder: tunnel-texture, tunnel-explore (build/release/tools)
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
test('the site stays within 370 KB, and says its gzip size', (t) => {
  const files = fs.readdirSync(site).filter((name) => name !== 'texmap.pcx');
  for (const name of ['index.html', 'page.css', 'page.js', 'tunnel.js', 'tunnel.wasm',
    'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'service_worker.js']) {
    assert.ok(files.includes(name), `${name} is part of the site`);
  }
  const contents = files.map((name) => fs.readFileSync(path.join(site, name)));
  const bytes = contents.reduce((sum, file) => sum + file.length, 0);
  const gzipped = contents.reduce((sum, file) => sum + zlib.gzipSync(file, {level: 9}).length, 0);
  t.diagnostic(`site: ${files.length} files, ${bytes} bytes, ${gzipped} bytes gzipped`);
  assert.ok(bytes <= 370000, `${bytes} bytes`);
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
    // Tab past the modes to the chosen program, Space on it, the arrow choosing another.
    const passed = [];
    while (passed.length < 5 && await focused() !== 'tunnel4') {
      await page.keyboard.press('Tab');
      passed.push(await focused());
    }
    assert.deepEqual(passed, ['mode-fly', 'mode-explore', 'tunnel4']);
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
            scrollWidth: document.documentElement.scrollWidth, width: innerWidth, height: innerHeight};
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
      assert.equal(firstDifference(await canvasPixels(page), native.frames[0]), null);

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
  const shot = path.join(work, 'explore.png');
  fs.rmSync(shot, {force: true});
  const run = spawnSync(path.join(tools, 'tunnel-explore'),
    ['--display=none', '--frames=1', `--screenshot=${shot}`, ...options],
    {cwd: assets, stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8'});
  assert.equal(run.status, 0, run.stderr);
  return decodePicture(shot);
}

// tunnel-explore's screenshot of `options` as the page's canvas shows them:
// at the canvas's own size when the exact trace is traced at its pixels.
async function nativeAsShown(page, options) {
  const [width, height] = await page.$eval('#screen', (c) => [c.width, c.height]);
  return nativeExplore(height === 200 ? options : [...options, `--exact-size=${width}x${height}`]);
}

// The options saying what a link's fragment says.
function optionsOf(fragment) {
  return fragment.split('&').filter((word) => word && word !== 'explore').map((word) => `--${word}`);
}

// A page whose downloads land in a folder of their own; download(start)
// does what starts one and returns the file's path once it is whole.
async function withDownloads(page) {
  const folder = fs.mkdtempSync(path.join(work, 'downloads-'));
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder,
    eventsEnabled: true});
  return async (start) => {
    const done = new Promise((resolve) => client.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed') resolve(event);
    }));
    const [begin] = await Promise.all([
      new Promise((resolve) => client.once('Browser.downloadWillBegin', resolve)), start()]);
    await done;
    return path.join(folder, begin.suggestedFilename);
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
      const views = ['program', 'exact', 'heat', 'split'];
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
        const sharp = /view=(exact|split)/.test(link);
        assert.equal(height !== 200, sharp, `${link}: ${width} × ${height}`);
        if (sharp) assert.match(await page.$eval('#osd', (e) => e.textContent), /exact at \d+×\d+/, link);
        assert.equal(width, native.width, link);
        assert.equal(firstDifference(await canvasPixels(page), native.frames[0], width), null, link);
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
    assert.equal(firstDifference(await canvasPixels(page), bare.frames[0]), null);
    const shown = nativeExplore(optionsOf(link)).frames[0];
    const [picture, layer] = [await canvasPixels(page), await canvasPixels(page, 'overlay')];
    const stacked = picture.map((v, i) => layer[i - (i % 4) + 3] ? layer[i] : v);
    assert.equal(firstDifference(stacked, shown), null);
    // The buttons step, jump and play.
    await page.click('#explorer [data-key="Home"]');
    await exploring(page);
    assert.equal((await hashWords(page))[2], 'frame=1');
    await page.click('#play');
    await page.waitForFunction(() => !location.hash.includes('paused')
      && Number(/frame=(\d+)/.exec(location.hash)[1]) > 10);
    assert.equal(await page.$eval('#play', (b) => b.textContent), 'Pause');
    await press('Space');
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
      await page.keyboard.press('Space');
      await exploring(page);
      // The pointer over pixel (100, 50) of the picture, then a click pinning it.
      const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
      const at = {x: box.x + (100.5 / 320) * box.width, y: box.y + (50.5 / 200) * box.height};
      await page.mouse.move(at.x, at.y);
      await page.waitForFunction(() => /^x 100 y 50 /m.test(document.getElementById('osd').textContent));
      await page.mouse.click(at.x, at.y);
      await page.mouse.move(box.x + 5, box.y + 5);
      await page.mouse.move(box.x - 20, box.y - 20);
      assert.match(await page.$eval('#osd', (e) => e.textContent), /^pinned x 100 y 50 /m, 'the pinned pixel stays');
      await browser.defaultBrowserContext().overridePermissions(origin,
        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      await page.click('#copy-link');
      await page.waitForFunction(() => /link copied/.test(document.getElementById('osd').textContent));
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
        await page.evaluate(() => location.href));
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
    await page.touchscreen.tap(middle.x, middle.y);
    await page.waitForFunction(() => !location.hash.includes('paused'));
    await page.touchscreen.tap(middle.x, middle.y);
    await page.waitForFunction(() => location.hash.includes('paused'));
    const before = Number(/frame=(\d+)/.exec(await page.evaluate(() => location.hash))[1]);
    await page.touchscreen.touchStart(middle.x - 100, middle.y);
    await page.touchscreen.touchMove(middle.x - 40, middle.y);
    await page.touchscreen.touchMove(middle.x + 20, middle.y);
    await page.touchscreen.touchEnd();
    await exploring(page);
    const after = Number(/frame=(\d+)/.exec(await page.evaluate(() => location.hash))[1]);
    assert.equal(after - before, 120);
    assert.ok((await hashWords(page)).includes('paused'), 'a drag neither plays nor pauses');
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
    const recording = path.join(work, 'native.gif');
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

  test('Record video records what is shown as WebM', async () => {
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
      assert.equal(firstDifference(await canvasPixels(page), native.frames[0], native.width), null);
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
    assert.deepEqual(page.problems, ['Failed to load resource: the server responded with a status of 404 (Not Found)']);
    await page.close();
  });
});
