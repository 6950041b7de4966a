// The page around the programs: it starts a flight of the chosen program as
// a shell would start it (a fresh run of the WebAssembly module each time,
// with texmap.pcx in its current directory), shows what the program prints
// in #report, and turns the user's own pictures into textures. In Explore
// mode it hands the picture over to the explorer (explorer.js).
//
// URL parameters: program=tunnelN (default tunnel3), frames=N (passed on as
// --frames=N), texture=URL (a same-origin file flown through instead of the
// bundled texmap.pcx; one that cannot be fetched leaves texmap.pcx missing,
// so the flight is black as the program's own rule says). A fragment
// "#explore&…" opens the explorer at the state it names (web/link.h).
'use strict';

// The programs, each with its trade in plain words and its internals: the
// build writes their table (render/program_table.h) in place of the placeholder.
const PROGRAMS = [/* the programs */];
const NAMES = PROGRAMS.map((program) => program.name);
const DEFAULT_PROGRAM = 'tunnel3';  // its swinging camera keeps looking down the tunnel

const params = new URLSearchParams(location.search);
const element = (id) => document.getElementById(id);
const canvas = element('screen');
const report = element('report');

let wasmModule = null;  // compiled once, instantiated for every run
let compiled = null;    // the promise of wasmModule (null when it cannot be had)
let texture = null;     // {name, bytes, bundled}: the file given to a flight as texmap.pcx; bytes null: none
let flight = null;      // the flight in progress: {module, alive}
let keysBeforeFlight = [];  // the keys pressed while the flight to come was starting
let bundledBytes = null;  // the bundled texture, for the explorer when another cannot be had

const FLY_LABELS = {loading: 'Fly', starting: 'Start over', flying: 'Start over',
  converting: 'Fly', done: 'Fly again', failed: 'Fly again', exploring: 'Fly'};

function setState(state, exitCode) {
  document.body.dataset.state = state;
  if (exitCode === undefined) delete document.body.dataset.exitCode;
  else document.body.dataset.exitCode = String(exitCode);
  const fly = element('fly');
  fly.textContent = FLY_LABELS[state];
  fly.disabled = !wasmModule || state === 'converting';
}

function say(line) {
  report.textContent += line + '\n';
}

// Sentences about what the page could not do as asked (a bad link), shown
// above the controls: one about the program or the explorer's view, one
// about the texture, each until the next choice of its own.
const notices = {view: '', texture: ''};
function notice(sentence, about = 'view') {
  notices[about] = sentence;
  const box = element('notice');
  box.textContent = [notices.view, notices.texture].filter(Boolean).join(' ');
  box.hidden = !box.textContent;
}

// Leaves the flight in progress, if any: its run is never woken again.
function abandonFlight() {
  if (!flight) return;
  flight.alive = false;
  if (flight.module) flight.module.abandon();
  flight = null;
}

// Start-up: the page takes what the user does at once, and does it once
// `started` (true: the module is compiled and the first texture is in;
// false: the programs cannot be had, as the report says). The explorer
// waits for firstTexture.
let textureIsIn;
const firstTexture = new Promise((resolve) => { textureIsIn = resolve; });
let started = null;
function afterStart(handler) {
  return (...args) => started.then((ok) => ok && handler(...args));
}

// A run of the module, sharing the compiled code, once it is compiled.
function instantiate(options) {
  return createTunnel(Object.assign({
    instantiateWasm(imports, receive) {
      compiled.then((module) => module && WebAssembly.instantiate(module, imports)
        .then((instance) => receive(instance, module)))
        .catch((error) => say('The programs cannot be started: ' + (error && error.message || error)));
      return {};
    },
  }, options));
}

// The program chosen; none is while the explorer shows a recipe that is none
// of the five, and then a flight takes the default one.
function chosenProgram() {
  const checked = document.querySelector('input[name="program"]:checked');
  return checked ? checked.value : 'tunnel3';
}

async function fly() {
  abandonFlight();
  report.textContent = '';
  const program = chosenProgram();
  const args = params.has('frames') ? ['--frames=' + params.get('frames')] : [];
  const bytes = texture && texture.bytes;
  const me = {module: null, alive: true};
  flight = me;
  setState('starting');
  const print = (line) => { if (me.alive) say(line); };
  const ended = (code) => {
    if (!me.alive) return;
    me.alive = false;
    flight = null;
    setState('done', code);
    // However it ended, the report is where it can be read.
    element('result').scrollIntoView({block: 'nearest'});
  };
  await instantiate({
    canvas,
    thisProgram: program,
    arguments: args,
    print,
    printErr: print,
    preRun: [(module) => {
      me.module = module;
      // Left before it started (another flight, Explore): it never runs.
      if (!me.alive) {
        module.abandon();
        return;
      }
      if (bytes) module.FS.writeFile('texmap.pcx', bytes);
      module.keysWaiting = keysBeforeFlight;
      keysBeforeFlight = [];
      // The program starts in this same task and watches the keys from then on.
      setState('flying');
    }],
    onExit: ended,
    onAbort: (what) => {
      print('The program stopped: ' + what);
      ended(undefined);
    },
  });
}

// The kinds of picture a browser decodes, told by their first bytes; any
// other file is taken as a PCX and loaded by the program itself.
function isPicture(bytes) {
  const starts = (...values) => values.every((v, i) => bytes[i] === v);
  const text = (at, s) => [...s].every((c, i) => bytes[at + i] === c.charCodeAt(0));
  return starts(0x89, 0x50, 0x4e, 0x47)        // PNG
    || starts(0xff, 0xd8, 0xff)                // JPEG
    || text(0, 'GIF8')
    || (text(0, 'RIFF') && text(8, 'WEBP'))
    || text(0, 'BM')
    || (text(4, 'ftyp') && (text(8, 'avif') || text(8, 'avis')));
}

// The picture as the browser decodes it, without colour management or
// premultiplied alpha, turned into a PCX file by the project's converter;
// refused first, with the native reader's sentence, when the file asks for
// more work than the native reader does (the browser's decoder has no such
// bounds).
async function convertPicture(bytes) {
  const converter = await instantiate({noInitialRun: true});
  const file = converter._malloc(bytes.length);
  if (!file) throw new Error('not enough memory for the picture');
  converter.HEAPU8.set(bytes, file);  // taken over by the check
  const refusal = converter.UTF8ToString(converter._tunnel_picture_refusal(file, bytes.length));
  if (refusal) throw new Error(refusal);
  const bitmap = await createImageBitmap(new Blob([bytes]),
    {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
  const work = document.createElement('canvas');
  work.width = bitmap.width;
  work.height = bitmap.height;
  const context = work.getContext('2d', {willReadFrequently: true});
  context.drawImage(bitmap, 0, 0);
  const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  bitmap.close();
  const address = converter._malloc(rgba.length);
  if (!address) throw new Error('not enough memory for the picture');
  converter.HEAPU8.set(rgba, address);  // taken over by the converter
  const size = converter._tunnel_convert_picture(address, work.width, work.height);
  if (!size) throw new Error('the picture is too large to convert');
  const pcx = converter._tunnel_converted_pcx();
  return converter.HEAPU8.slice(pcx, pcx + size);
}

// Names the texture once: the file's name, and what it is when that says more.
function showTexture() {
  let text = texture.name;
  if (!texture.bytes) text += ' (not found: the flight is black)';
  else if (texture.bundled) text += ', the bundled texture';
  element('texture-name').textContent = text;
  element('bundled').hidden = texture.bundled && Boolean(texture.bytes);
}

// Takes a file's bytes as the texture and flies through it.
async function useTexture(name, bytes, bundled = false) {
  if (isPicture(bytes)) {
    abandonFlight();
    setState('converting');
    report.textContent = '';
    try {
      bytes = await convertPicture(bytes);
    } catch (error) {
      say(name + ': cannot be used as a texture: ' + (error && error.message || error));
      setState('failed');
      textureIsIn();
      return;
    }
  }
  texture = {name, bytes, bundled};
  textureIsIn();
  if (bundled && bytes) bundledBytes = bytes;
  notice('', 'texture');
  showTexture();
  await show();
}

// The page's texture in the mode shown: a new flight, or the explorer's picture.
async function show() {
  if (explorer.active) {
    setState('exploring');
    explorer.loadTexture();
    explorer.refresh(true);
  } else {
    await fly();
  }
}

// Fetches a same-origin file; null when it cannot be had.
async function fetchSameOrigin(address) {
  let url;
  try {
    url = new URL(address, location.href);
  } catch (error) {
    return null;
  }
  if (url.origin !== location.origin) return null;
  try {
    const response = await fetch(url, {credentials: 'same-origin'});
    if (!response.ok) return null;
    return new Uint8Array(await response.arrayBuffer());
  } catch (error) {
    return null;
  }
}

const BUNDLED = 'texmap.pcx';

async function useTextureAt(address) {
  const bytes = await fetchSameOrigin(address);
  const name = address.split('/').pop() || address;
  const bundled = address === BUNDLED;
  if (bytes) return useTexture(name, bytes, bundled);
  texture = {name, bytes: null, bundled};
  textureIsIn();
  showTexture();
  // Exploring says so itself, and explores the bundled texture instead.
  if (!explorer.active) {
    notice(`The texture ${address} cannot be fetched, so the flight is black, `
      + 'as the programs fly without their texture.', 'texture');
  }
  return show();
}

// The chooser: a radio button for each program with its trade in plain
// words; the internals, a click away, from the same table.
function buildChoices() {
  const choices = element('choices');
  const internals = element('internals-list');
  for (const program of PROGRAMS) {
    const label = document.createElement('label');
    label.className = 'choice';
    const input = document.createElement('input');
    input.type = 'radio';
    input.name = 'program';
    input.value = program.name;
    const name = document.createElement('b');
    name.textContent = program.name;
    const plain = document.createElement('span');
    plain.textContent = program.plain;
    label.append(input, name, plain);
    choices.append(label);
    const term = document.createElement('dt');
    term.textContent = program.name;
    const detail = document.createElement('dd');
    detail.textContent = program.internals;
    internals.append(term, detail);
  }
}

function chooseProgram(program) {
  document.querySelector(`input[name="program"][value="${program}"]`).checked = true;
}

// Keys that belong to the page's controls, not to the flight, which never
// hears them: Tab (and Shift+Tab) moves the focus; Enter and Space press a
// focused button, link or summary; Space and the arrows work a radio button;
// a field or list takes every key.
function isThePagesKey(event) {
  if (event.key === 'Tab') return true;
  const target = event.target;
  if (!(target instanceof Element) || target === canvas) return false;
  if (target.matches('select, textarea, input:not([type="radio"])')) return true;
  if (target.matches('input[type="radio"]')) return event.key === ' ' || event.key.startsWith('Arrow');
  return target.matches('button, a[href], summary, label.button')
    && (event.key === 'Enter' || event.key === ' ');
}

function wire() {
  // Before the flight's own listener on the window hears the key. A key for
  // the flight that comes while the page or a flight is still starting
  // waits for that flight, which then ends after its first frame.
  document.addEventListener('keydown', (event) => {
    if (isThePagesKey(event)) {
      event.stopPropagation();
      return;
    }
    const waiting = ['loading', 'starting', 'converting'].includes(document.body.dataset.state);
    if (waiting && !explorer.active) keysBeforeFlight.push(event.key);
  });
  // A control pressed with a pointer keeps no focus, so that the next key,
  // Space and Enter included, goes to the flight: a button loses the focus it
  // took as it was pressed at once (a key the browser hands over before a
  // timer runs would press it again), a radio button its label gives it after
  // the click as soon as the click is done.
  document.addEventListener('pointerup', (event) => {
    const control = event.target instanceof Element && event.target.closest('button, label, summary');
    if (!control) return;
    const unfocus = () => {
      const focused = document.activeElement;
      if (focused && focused.matches('button, input[type="radio"], summary')) focused.blur();
    };
    unfocus();
    setTimeout(unfocus);
  });
  element('choices').addEventListener('change', () => {
    const program = chosenProgram();
    notice('');
    if (explorer.active) {
      explorer.pressKey(program.slice(-1));  // 1 … 5: the program at the same frame
      return;
    }
    params.set('program', program);
    history.replaceState(null, '', '?' + params.toString());
    afterStart(fly)();
  });
  // A mode chosen while the page starts is entered once it has started.
  element('mode-fly').addEventListener('click', afterStart(() => enterMode('fly')));
  element('mode-explore').addEventListener('click', afterStart(() => enterMode('explore')));
  // A link followed while the page starts opens once the explorer's module is in.
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith('#explore')) enterMode('explore', location.hash.slice(1));
  });
  element('fly').addEventListener('click', () => fly());
  element('fullscreen').addEventListener('click', () => {
    const stage = element('stage');
    if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  });
  element('bundled').addEventListener('click', afterStart(() => useTextureAt(BUNDLED)));
  // A file is read at once and used once the page has started.
  const useFile = async (file) => {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (await started) await useTexture(file.name, bytes);
  };
  element('texture-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file) useFile(file);
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    const file = event.dataTransfer.files[0];
    if (file) useFile(file);
  });
}

// Fly (a flight of the chosen program, as a shell starts it) or Explore
// (the explorer, from `fragment`: the address's, or the chosen program's
// first frame).
function showMode(mode) {
  document.body.dataset.mode = mode;
  element('mode-fly').setAttribute('aria-pressed', String(mode === 'fly'));
  element('mode-explore').setAttribute('aria-pressed', String(mode === 'explore'));
}

async function enterMode(mode, fragment) {
  showMode(mode);
  notice('');
  if (mode === 'explore') {
    abandonFlight();
    report.textContent = '';
    setState('exploring');
    // The chosen program (program=tunnelN) unless the fragment names a program or recipe.
    let link = fragment === undefined ? 'explore' : fragment;
    if (!/(^|&)(program|recipe)=/.test(link)) link += '&program=' + chosenProgram().slice(-1);
    await explorer.enter(link);
    return;
  }
  explorer.leave();
  document.body.classList.remove('split');
  canvas.width = element('overlay').width = 320;
  canvas.height = 200;  // the explorer may have left it at the screen's pixels
  history.replaceState(null, '', '?' + params.toString());
  await fly();
}

// Installs the service worker that keeps the site for offline use. A
// browser without one (or a page not served securely) works as before.
function keepForOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('service_worker.js').catch(() => {});
}

// The page's first steps. A link to the explorer shows its controls at
// once, and what is pressed or followed meanwhile waits for its module; a
// mode chosen meanwhile is entered once the page has started.
async function start() {
  buildChoices();
  wire();
  wireExplorer();
  let program = params.get('program') || DEFAULT_PROGRAM;
  if (!NAMES.includes(program)) {
    notice(`There is no program called “${program}”; the five are ${NAMES[0]} to ${NAMES[NAMES.length - 1]}, `
      + `so here is ${DEFAULT_PROGRAM}.`);
    program = DEFAULT_PROGRAM;
  }
  chooseProgram(program);
  setState('loading');
  const fragment = location.hash.startsWith('#explore') ? location.hash.slice(1) : null;
  explorer.active = fragment !== null;
  showMode(explorer.active ? 'explore' : 'fly');
  keepForOffline();
  // Compiled from the bytes, so that a server that does not know the
  // WebAssembly type serves it as well.
  compiled = (async () => {
    const response = await fetch('tunnel.wasm');
    if (!response.ok) throw new Error('tunnel.wasm: ' + response.status + ' ' + response.statusText);
    return WebAssembly.compile(await response.arrayBuffer());
  })().catch((error) => {
    say('The programs cannot be loaded: ' + (error && error.message || error));
    return null;
  });
  if (fragment !== null) enterMode('explore', fragment);
  wasmModule = await compiled;
  if (!wasmModule) {
    setState('failed');
    return false;
  }
  bundledBytes = await fetchSameOrigin(BUNDLED);
  await useTextureAt(params.get('texture') || BUNDLED);
  return true;
}

started = start();
