// The page around the programs: it starts a flight of the chosen program as
// a shell would start it (a fresh run of the WebAssembly module each time,
// with texmap.pcx in its current directory), shows what the program prints
// in #report, and turns the user's own pictures into textures.
//
// URL parameters: program=tunnelN (default tunnel1), frames=N (passed on as
// --frames=N), texture=URL (a same-origin file flown through instead of the
// bundled texmap.pcx; one that cannot be fetched leaves texmap.pcx missing,
// so the flight is black as the program's own rule says).
'use strict';

const TRADES = {
  tunnel1: '41 × 26 rays, 8 × 8 blocks, 8.8 coordinates in two 16-bit accumulators; '
    + 'waits for the refresh.',
  tunnel2: '81 × 51 rays, 4 × 4 blocks, whole-texel coordinates with 8.8 steps from '
    + 'wrapped byte differences; waits for the refresh.',
  tunnel3: 'Normalised rays, one packed 32-bit addition per pixel (the depth\'s carry runs '
    + 'into the angle), a swinging camera; as fast as it can.',
  tunnel4: 'As tunnel3 with the depth in the low half and camera angles that grow with '
    + 'time; as fast as it can.',
  tunnel5: 'Packed steps from 32-bit differences (borrows between halves), a swinging '
    + 'camera, a one-line report; as fast as it can.',
};

const params = new URLSearchParams(location.search);
const element = (id) => document.getElementById(id);
const canvas = element('screen');
const report = element('report');

let wasmModule = null;  // compiled once, instantiated for every run
let texture = null;     // {name, bytes}: the file given to a flight as texmap.pcx; bytes null: none
let flight = null;      // the flight in progress: {module, alive}

function setState(state, exitCode) {
  document.body.dataset.state = state;
  if (exitCode === undefined) delete document.body.dataset.exitCode;
  else document.body.dataset.exitCode = String(exitCode);
}

function say(line) {
  report.textContent += line + '\n';
}

// Leaves the flight in progress, if any: its run is never woken again.
function abandonFlight() {
  if (!flight) return;
  flight.alive = false;
  if (flight.module) flight.module.abandon();
  flight = null;
}

// A run of the module, sharing the compiled code.
function instantiate(options) {
  return createTunnel(Object.assign({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance, wasmModule));
      return {};
    },
  }, options));
}

function chosenProgram() {
  return element('program').value;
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
  // Keys are the program's during a flight: none may press a button as well.
  if (document.activeElement) document.activeElement.blur();
  const print = (line) => { if (me.alive) say(line); };
  const ended = (code) => {
    if (!me.alive) return;
    me.alive = false;
    flight = null;
    setState('done', code);
  };
  await instantiate({
    canvas,
    thisProgram: program,
    arguments: args,
    print,
    printErr: print,
    preRun: [(module) => {
      me.module = module;
      if (bytes) module.FS.writeFile('texmap.pcx', bytes);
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
// premultiplied alpha, turned into a PCX file by the project's converter.
async function convertPicture(bytes) {
  const bitmap = await createImageBitmap(new Blob([bytes]),
    {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
  const work = document.createElement('canvas');
  work.width = bitmap.width;
  work.height = bitmap.height;
  const context = work.getContext('2d', {willReadFrequently: true});
  context.drawImage(bitmap, 0, 0);
  const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  bitmap.close();
  const converter = await instantiate({noInitialRun: true});
  const address = converter._malloc(rgba.length);
  if (!address) throw new Error('not enough memory for the picture');
  converter.HEAPU8.set(rgba, address);  // taken over by the converter
  const size = converter._tunnel_convert_picture(address, work.width, work.height);
  if (!size) throw new Error('the picture is too large to convert');
  const pcx = converter._tunnel_converted_pcx();
  return converter.HEAPU8.slice(pcx, pcx + size);
}

function showTexture() {
  element('texture-name').textContent = texture.bytes ? texture.name : texture.name + ' (not found)';
}

// Takes a file's bytes as the texture and flies through it.
async function useTexture(name, bytes) {
  if (isPicture(bytes)) {
    abandonFlight();
    setState('converting');
    report.textContent = '';
    try {
      bytes = await convertPicture(bytes);
    } catch (error) {
      say(name + ': cannot be used as a texture: ' + (error && error.message || error));
      setState('failed');
      return;
    }
  }
  texture = {name, bytes};
  showTexture();
  await fly();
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

async function useTextureAt(address) {
  const bytes = await fetchSameOrigin(address);
  const name = address.split('/').pop() || address;
  if (bytes) return useTexture(name, bytes);
  texture = {name, bytes: null};
  showTexture();
  return fly();
}

function chooseProgram(program) {
  element('program').value = program;
  element('trade').textContent = TRADES[program];
}

function wire() {
  element('program').addEventListener('change', () => {
    const program = chosenProgram();
    chooseProgram(program);
    params.set('program', program);
    history.replaceState(null, '', '?' + params.toString());
    fly();
  });
  element('fly').addEventListener('click', () => fly());
  element('fullscreen').addEventListener('click', () => {
    const stage = element('stage');
    if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  });
  element('bundled').addEventListener('click', () => useTextureAt('texmap.pcx'));
  element('texture-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (file) await useTexture(file.name, new Uint8Array(await file.arrayBuffer()));
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    const file = event.dataTransfer.files[0];
    if (file) await useTexture(file.name, new Uint8Array(await file.arrayBuffer()));
  });
}

async function start() {
  const program = params.get('program') || 'tunnel1';
  if (!(program in TRADES)) {
    say('There is no program called ' + program + ': tunnel1 … tunnel5.');
    setState('failed');
    return;
  }
  chooseProgram(program);
  wire();
  // Compiled from the bytes, so that a server that does not know the
  // WebAssembly type serves it as well.
  try {
    const response = await fetch('tunnel.wasm');
    if (!response.ok) throw new Error('tunnel.wasm: ' + response.status + ' ' + response.statusText);
    wasmModule = await WebAssembly.compile(await response.arrayBuffer());
  } catch (error) {
    say('The programs cannot be loaded: ' + (error && error.message || error));
    setState('failed');
    return;
  }
  await useTextureAt(params.get('texture') || 'texmap.pcx');
}

start();
