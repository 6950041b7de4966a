// The page's Explore mode: the explorer's room compiled into the module
// (web/explore.cpp), driven by the page. The page turns keys, buttons, the
// pointer and touch into the explorer's input events, tells it the time that
// passed while playing, and shows what it composes: the picture in #screen
// (its own size as the backing store), the grid and block overlays in
// #overlay above it, the on-screen display and the help as HTML. The state
// lives in the address's fragment, e.g.
//   #explore&program=3&frame=173&view=heat&overlay=grid,blocks&paused
'use strict';

// Input event types and key codes as input::Event has them.
const INPUT = {key: 0, move: 1, leave: 2, click: 3, wheel: 4};
const NAMED_KEY = 0x110000;
const KEY_CODES = {Backspace: 0x08, Tab: 0x09, Enter: 0x0d, Escape: 0x1b,
  ArrowLeft: NAMED_KEY, ArrowRight: NAMED_KEY + 1, ArrowUp: NAMED_KEY + 2, ArrowDown: NAMED_KEY + 3,
  Home: NAMED_KEY + 4, End: NAMED_KEY + 5, PageUp: NAMED_KEY + 6, PageDown: NAMED_KEY + 7,
  Insert: NAMED_KEY + 8, Delete: NAMED_KEY + 9};
for (let f = 1; f <= 12; ++f) KEY_CODES['F' + f] = NAMED_KEY + 15 + f;
// What tunnel_explore_input() made of an event.
const IGNORED = -1, APPLIED = 0, SAVE = 1, UNKNOWN = 2;
const PENDING = 3;  // … or will make of it, once its module is in
const SCRUB_FRAMES_PER_PIXEL = 1;  // a sideways drag on the picture: frames per CSS pixel
const LINK_EVERY_MS = 250;  // while playing, the address follows at most this often
const NOTE_MS = 3000;       // a passing message stays this long, as tunnel-explore's
const SHARP_BUDGET_MS = 1000 / 30;  // the exact trace at the canvas's size, while it takes no longer
const GIF_SLICE_MS = 12;    // a GIF is made in slices this long, the page answering between
// A GIF holds at most this many frames (about 14 s of flight): its bytes
// stay in the page until it is downloaded, under 40 MB side by side.
const GIF_MOST_FRAMES = 1000;

// The key code of a KeyboardEvent: the character it types, else its name's code.
function keyCode(key) {
  if ([...key].length === 1) return key.codePointAt(0);
  return KEY_CODES[key] || 0;
}

// A saved file's name before its frames: the program's, or a recipe's words
// when it is none of the five, as tunnel-explore names its files.
function fileStem(s) {
  return s.program ? `tunnel${s.program}` : s.recipe;
}

// A character typed with AltGr (Ctrl and Alt on Windows) is that character:
// the modifiers it is made of are not held with it.
function modifiersOf(event) {
  if ([...event.key].length === 1 && event.getModifierState && event.getModifierState('AltGraph')) return 0;
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey || event.metaKey ? 2 : 0) | (event.altKey ? 4 : 0);
}

const explorer = {
  module: null,       // the module's instance the explorer lives in, once the page's first texture is in
  loading: null,      // the promise of module
  pending: [],        // what was asked before the module was in (links, input), to do then, in order
  active: false,
  state: null,        // the state as the explorer last said it
  dirty: true,        // the picture needs composing
  lastTick: 0,
  lastLink: 0,
  shownTimes: [],     // when pictures were shown, over the last second
  recorder: null,
  recordCanvas: null,
  noteTimer: 0,
  looping: false,     // a browser refresh is asked for: playing, or a picture is due
  scrubbing: false,   // the scrubber's thumb is being dragged
  gifChosen: false,   // the user typed the GIF's frames
  pictureWidth: 320,  // the picture's own size (640 split, 976 × 460 all, a heat legend below), whatever the canvas's
  pictureHeight: 200,
  tooSlowAt: '',      // the canvas size the exact trace took too long at, playing
  gif: null,          // the GIF being saved: {cancelled}
  video: null,        // the video being saved: {cancelled}
  linkSaid: '',       // what was wrong with the link, and with its texture
  textureSaid: '',

  call(name, ...args) {
    return this.module['_tunnel_explore_' + name](...args);
  },
  text(name, ...args) {
    return this.module.ccall('tunnel_explore_' + name, 'string', args.map((a) => typeof a === 'string' ? 'string' : 'number'), args);
  },

  // Starts the explorer on the page's texture and the fragment; before its
  // module is in, the fragment waits for it in turn with the input.
  async enter(fragment) {
    this.active = true;
    this.whenIn(() => this.applyLink(fragment));
    if (this.module) return;
    if (!this.loading) {
      this.loading = Promise.all([instantiate({noInitialRun: true, print: () => {}, printErr: () => {}}),
        firstTexture]).then(([module]) => {
        this.module = module;
        this.loadTexture();
        for (const deed of this.pending.splice(0)) deed();
      });
    }
    await this.loading;
  },

  applyLink(fragment) {
    this.linkSaid = this.text('apply_link', fragment).trim();
    this.tell();
    this.dirty = true;
    this.refresh(true);
  },

  // Does `deed` now, or, before the module is in, once it is.
  whenIn(deed) {
    if (this.module) deed();
    else this.pending.push(deed);
  },

  // Asks for browser refreshes until paused with nothing to draw: paused, the
  // page does nothing until the next input.
  wake() {
    if (this.looping || !this.active) return;
    this.looping = true;
    this.lastTick = performance.now();
    requestAnimationFrame((now) => this.frame(now));
  },

  // A passing message on the display ("saved …"), gone after NOTE_MS.
  say(note) {
    this.whenIn(() => {
      this.text('note', note);
      this.dirty = true;
      this.refresh(true);
      this.noteLasts();
    });
  },

  noteLasts() {
    clearTimeout(this.noteTimer);
    this.noteTimer = setTimeout(() => {
      if (!this.module || !this.state) return;
      this.text('note', '');
      this.dirty = true;
      this.refresh(true);
    }, NOTE_MS);
  },

  tell() {
    if (!this.active) return;
    notice(this.linkSaid);
    notice(this.textureSaid, 'texture');
  },

  leave() {
    this.active = false;
    this.stopRecording();
    this.pictureWidth = 320;  // as the page leaves the canvas and the overlay
    this.pictureHeight = 200;
    this.cancelGif();
    this.cancelVideo();
  },

  // The page's texture into the explorer: the bundled one when a texture
  // named cannot be had (a black tunnel explains nothing), saying so.
  loadTexture() {
    if (!this.module) return;
    const fs = this.module.FS;
    let note = '';
    let bytes = texture && texture.bytes;
    if (!bytes && texture && !texture.bundled) note = `the texture ${texture.name} cannot be had`;
    if (bytes) fs.writeFile('texmap.pcx', bytes);
    else if (fs.analyzePath('texmap.pcx').exists) fs.unlink('texmap.pcx');
    let opened = this.call('open');
    if (opened === 2) note = `the texture ${texture.name} cannot be loaded: ${this.text('failure')}`;
    if (opened !== 0 && bundledBytes) {
      fs.writeFile('texmap.pcx', bundledBytes);
      opened = this.call('open');
      if (note) note += '; the bundled texture is shown instead';
    }
    this.text('texture_note', note);
    this.textureSaid = note && note.charAt(0).toUpperCase() + note.slice(1) + '.';
    this.tell();
    this.dirty = true;
  },

  // One input event; returns what the explorer made of it (IGNORED … UNKNOWN).
  // Before the module is in, an event that asks something waits for it
  // (PENDING); the pointer's moving asks nothing.
  input(type, {key = 0, modifiers = 0, x = 0, y = 0, button = 0, wheel = 0} = {}) {
    if (!this.module) {
      if (type === INPUT.move || type === INPUT.leave) return IGNORED;
      this.pending.push(() => this.input(type, {key, modifiers, x, y, button, wheel}));
      return PENDING;
    }
    const verb = this.call('input', type, key, modifiers, x, y, button, wheel);
    if (verb === SAVE) this.savePng();
    if (verb === UNKNOWN) this.noteLasts();
    if (verb !== IGNORED) {
      this.dirty = true;
      this.refresh(true);
    }
    return verb;
  },

  pressKey(name, modifiers = 0) {
    return this.input(INPUT.key, {key: keyCode(name), modifiers});
  },

  // The scrubber's frame, or a drag's.
  goTo(frame) {
    this.whenIn(() => {
      this.call('go_to', frame);
      this.dirty = true;
      this.refresh(true);
    });
  },

  // The picture pixel under a point of the page.
  pixelAt(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((clientX - box.left) / box.width * this.pictureWidth);
    const y = Math.floor((clientY - box.top) / box.height * this.pictureHeight);
    return {x: Math.min(Math.max(x, 0), this.pictureWidth - 1), y: Math.min(Math.max(y, 0), this.pictureHeight - 1)};
  },

  // The canvas's size in device pixels when the exact trace may be traced
  // at it: not while recording (a recording is at the picture's size), nor
  // at a size the browser was too slow for.
  sharpSize() {
    if (this.recorder) return null;
    const box = canvas.getBoundingClientRect();
    const width = Math.round(box.width * devicePixelRatio), height = Math.round(box.height * devicePixelRatio);
    if (width < 1 || height < 1 || width > 7680 || height > 4320) return null;
    const size = `${width}x${height}`;
    return this.tooSlowAt === size ? null : {width, height, size};
  },

  frame(now) {
    if (this.call('tick', (now - this.lastTick) / 1000)) this.dirty = true;
    this.lastTick = now;
    if (this.dirty) this.refresh(false);
    if (!this.active || (this.state.paused && !this.dirty)) {
      this.looping = false;
      return;
    }
    requestAnimationFrame((next) => this.frame(next));
  },

  // Shows the state: the picture when it changed, the text, the controls and
  // the address (at once after a user's action, else at most every
  // LINK_EVERY_MS).
  refresh(byUser) {
    if (!this.module || !this.active) return;
    this.state = JSON.parse(this.text('state'));
    this.wake();
    if (this.dirty) {
      this.dirty = false;
      this.draw();
    }
    const now = performance.now();
    if (byUser || now - this.lastLink >= LINK_EVERY_MS) {
      this.lastLink = now;
      const link = '#' + this.text('link');
      if (location.hash !== link) history.replaceState(null, '', link);
      this.showControls();
      // The address the picture shown is the view of (for tests and tools).
      if (!this.dirty) canvas.dataset.shown = link;
    }
  },

  draw() {
    const width = this.call('compose');
    const height = this.call('height');
    const overlay = element('overlay');
    if (this.pictureWidth !== width || this.pictureHeight !== height) {
      this.pictureWidth = overlay.width = width;
      this.pictureHeight = overlay.height = height;
      document.body.classList.toggle('split', width === 640);
      // Any other size (the all view, a legend below a heat map): its own
      // proportions, each 200 rows as 240 as everywhere.
      const picture = element('picture');
      const ratio = width / (height * 1.2);
      const own = !(height === 200 && (width === 320 || width === 640));
      picture.style.aspectRatio = own ? String(ratio) : '';
      picture.style.width = own ? `min(100cqw, ${(ratio * 100).toFixed(3)}cqh)` : '';
    }
    // The exact trace at the canvas's own pixels, while the browser keeps
    // up with it (a picture in a frame's time at 30 a second), else at the
    // picture's size.
    const sharp = this.sharpSize();
    const start = performance.now();
    let shown = {width, height};
    if (sharp && this.call('sharp', sharp.width, sharp.height)) {
      shown = sharp;
      if (performance.now() - start > SHARP_BUDGET_MS && !this.state.paused) this.tooSlowAt = sharp.size;
    } else {
      this.call('unsharp');
    }
    if (canvas.width !== shown.width || canvas.height !== shown.height) {
      canvas.width = shown.width;
      canvas.height = shown.height;
    }
    const context = canvas.getContext('2d', {alpha: false});
    // The heap as it is now: tracing at the canvas's size may have grown it.
    context.putImageData(new ImageData(new Uint8ClampedArray(this.module.HEAPU8.buffer, this.call('canvas'),
      shown.width * shown.height * 4), shown.width, shown.height), 0, 0);
    const layer = this.call('layer');
    const overlayContext = overlay.getContext('2d');
    overlayContext.clearRect(0, 0, width, height);
    if (layer) {
      overlayContext.putImageData(new ImageData(new Uint8ClampedArray(this.module.HEAPU8.buffer, layer,
        width * height * 4), width, height), 0, 0);
    }
    if (this.recorder) this.recordFrame();
    const now = performance.now();
    this.shownTimes.push(now);
    while (this.shownTimes[0] < now - 1000) this.shownTimes.shift();
    const osd = element('osd');
    const lines = this.text('status', this.shownTimes.length);
    osd.textContent = lines;
    osd.hidden = !lines;
    this.showFrame();
    const help = element('keys-help');
    help.hidden = !this.state.help;
    if (this.state.help && !element('keys-list').rows.length) this.showKeys();
    this.placeHelp();
  },

  // The frame beside the scrubber: the one the picture and the figures show.
  showFrame() {
    const frame = this.state.frame;
    element('frame-number').textContent = String(frame);
    const scrubber = element('scrubber');
    if (document.activeElement !== scrubber || !this.scrubbing) {
      scrubber.max = String(Math.max(42000, Math.ceil(frame * 1.5 / 4200) * 4200));
      scrubber.value = String(frame);
    }
  },

  // The help over the picture begins below the figures and says when more
  // of it is below.
  placeHelp() {
    const help = element('keys-help');
    if (help.hidden) return;
    const osd = element('osd');
    const over = getComputedStyle(help).position === 'absolute';
    help.style.top = over && !osd.hidden ? `${osd.offsetTop + osd.offsetHeight + 6}px` : '';
    this.showMore();
  },

  showMore() {
    const help = element('keys-help');
    element('keys-more').hidden = help.scrollHeight - help.scrollTop - help.clientHeight < 2;
  },

  // The key table's help as a table: keys, and what they do.
  showKeys() {
    const table = element('keys-list');
    for (const line of this.text('help').split('\n').filter(Boolean)) {
      const [keys, does] = line.split(/ {2,}/);
      const row = table.insertRow();
      const head = document.createElement('th');
      head.scope = 'row';
      head.textContent = keys;
      row.append(head);
      row.insertCell().textContent = does;
    }
  },

  showControls() {
    const s = this.state;
    for (const button of document.querySelectorAll('#explorer [data-shows]')) {
      const shows = button.dataset.shows;
      // A view's button (web/view_buttons.cpp) is pressed while its view is
      // shown, the heat map's also while the all view's tiles show it; any
      // other while its part of the state is on.
      const on = shows === 'heat' && s.view === 'all' ? s.heatTiles : s.view === shows || s[shows] === true;
      button.setAttribute('aria-pressed', String(Boolean(on)));
    }
    element('play').textContent = s.paused ? 'Play' : 'Pause';
    element('speed').textContent = String(Math.round(s.speed * 100) / 100);
    // The GIF's frames: the frame shown and the 99 after it, until the user
    // types others.
    if (!this.gifChosen) {
      element('gif-from').value = String(s.frame);
      element('gif-to').value = String(s.frame + 99);
    }
    // A select an ingredient, made from the native words once, following the recipe.
    const group = element('recipe');
    if (!group.firstChild) {
      this.text('words').trim().split('\n').forEach((line, n) => {
        const [name, ...words] = line.split(' ');
        const label = document.createElement('label');
        const select = document.createElement('select');
        select.append(...words.map((word) => new Option(word)));
        select.addEventListener('change', () => {
          this.call('choose', n, select.selectedIndex);
          this.dirty = true;
          this.refresh(true);
        });
        label.append(name + ' ', select);
        group.append(label);
      });
    }
    s.recipe.split(',').forEach((word, n) => { group.querySelectorAll('select')[n].value = word; });
    // A recipe that is none of the five (program null) checks no program.
    const chosen = document.querySelector(`input[name="program"][value="tunnel${s.program}"]`);
    if (chosen && !chosen.checked) chosen.checked = true;
    if (!chosen) {
      for (const input of document.querySelectorAll('input[name="program"]')) input.checked = false;
    }
  },

  // Downloads a file made in the page.
  download(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  },

  // What is shown (the overlays too, never the text), as `s` saves it.
  savePng() {
    const width = this.call('compose');
    const height = this.state.height;
    const shown = this.call('shown');  // first: it may grow the module's memory, and with it HEAPU8
    const pixels = new Uint8ClampedArray(this.module.HEAPU8.buffer, shown, width * height * 4).slice();
    const work = document.createElement('canvas');
    work.width = width;
    work.height = height;
    work.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    const name = this.text('save_name');
    work.toBlob((blob) => {
      this.download(name, blob);
      this.say('saved ' + name);
    }, 'image/png');
  },

  // Frames A to B of the program and view shown when it begins, as a GIF
  // that loops forever at 2 cs a frame, every frame with its own exact
  // colours. Made in slices, with the page answering between them; a range
  // the explorer refuses is said beside the button; Cancel (or Esc) stops it.
  saveGif() {
    this.whenIn(() => this.makeGif());
  },

  // The frames typed for a GIF (or a video: `what`, of at most `most`
  // frames), or the sentence saying what is wrong with them.
  gifRange(what = 'GIF', most = GIF_MOST_FRAMES) {
    const last = this.state.last;
    const frame = (id, which) => {
      const text = element(id).value.trim();
      const number = /^[0-9]{1,12}$/.test(text) ? Number(text) : NaN;
      if (number >= 1 && number <= last) return number;
      throw new RangeError(`The ${what}'s ${which} frame needs to be a whole number from 1 to ${last}`
        + (text ? `, not ${text}.` : '.'));
    };
    const from = frame('gif-from', 'first'), to = frame('gif-to', 'last');
    if (to < from) throw new RangeError(`The ${what}'s last frame, ${to}, comes before its first, ${from}.`);
    if (to - from + 1 > most) {
      throw new RangeError(`A ${what} holds at most ${most} frames here; `
        + `frames ${from} to ${to} are ${to - from + 1}.`);
    }
    return {from, to};
  },

  // gifRange's frames, its sentence shown beside the button instead when
  // they will not do (then null).
  savedRange(what, most) {
    const said = element('gif-said');
    try {
      const range = this.gifRange(what, most);
      said.hidden = true;
      return range;
    } catch (error) {
      said.textContent = error.message;
      said.hidden = false;
      return null;
    }
  },

  async makeGif() {
    if (this.gif) return;
    const range = this.savedRange();
    if (!range) return;
    const {from, to} = range;
    // The state the GIF is of, fixed here.
    this.call('gif_begin');
    const s = this.state;
    const [width, height] = [s.width, s.height];
    const name = `${fileStem(s)}-${from}-${to}${s.viewSuffix}.gif`;
    const job = {cancelled: false};
    this.gif = job;
    const progress = element('gif-progress');
    element('save-gif').disabled = true;
    element('gif-cancel').hidden = false;
    progress.hidden = false;
    progress.max = to - from + 1;
    progress.value = 0;
    const {GIFEncoder, quantize, applyPalette} = await import('./gifenc.esm.js');
    // Each frame's bytes as soon as it is encoded: no buffer grows and is copied.
    const gif = GIFEncoder({auto: false});
    gif.writeHeader();
    const parts = [gif.bytes()];
    let reduced = 0;
    let deadline = performance.now() + GIF_SLICE_MS;
    for (let frame = from; frame <= to && !job.cancelled; ++frame) {
      const colours = this.call('gif_frame', frame);
      const heap = this.module.HEAPU8;
      let indices, palette;
      if (colours) {
        indices = heap.slice(this.call('gif_indices'), this.call('gif_indices') + width * height);
        const rgb = heap.subarray(this.call('gif_colours'), this.call('gif_colours') + colours * 3);
        palette = [];
        for (let c = 0; c < colours; ++c) palette.push([rgb[3 * c], rgb[3 * c + 1], rgb[3 * c + 2]]);
      } else {
        // More colours than a GIF frame holds: the nearest 256.
        const shown = this.call('shown');  // before reading the memory, which it may grow
        const rgba = this.module.HEAPU8.slice(shown, shown + width * height * 4);
        palette = quantize(rgba, 256);
        indices = applyPalette(rgba, palette);
        ++reduced;
      }
      gif.stream.reset();
      gif.writeFrame(indices, width, height, {palette, delay: 20, repeat: 0, first: frame === from});
      parts.push(gif.bytes());
      progress.value = frame - from + 1;
      if (performance.now() > deadline) {
        await new Promise((resolve) => setTimeout(resolve));
        deadline = performance.now() + GIF_SLICE_MS;
      }
    }
    this.gif = null;
    element('save-gif').disabled = false;
    element('gif-cancel').hidden = true;
    progress.hidden = true;
    if (job.cancelled) {
      this.say(name + ' not saved: cancelled');
      return;
    }
    gif.stream.reset();
    gif.finish();
    parts.push(gif.bytes());
    this.download(name, new Blob(parts, {type: 'image/gif'}));
    this.say('saved ' + name + (reduced ? ` (${reduced} frames had more than 256 colours and were reduced to 256)` : ''));
  },

  cancelGif() {
    if (this.gif) this.gif.cancelled = true;
  },

  // Frames A to B of the program and view shown as exact video (video.js):
  // WebM, lossless, 70 frames a second, not in real time; a range the
  // explorer refuses, or a browser that cannot encode exact video, is said
  // beside the buttons; Cancel stops it and saves nothing.
  saveVideo() {
    this.whenIn(() => this.makeVideo());
  },

  async makeVideo() {
    if (this.video) return;
    const range = this.savedRange('video', Infinity);
    if (!range) return;
    const {from, to} = range;
    this.call('gif_begin');  // the state the video is of, fixed here
    const s = this.state;
    const width = s.width;
    const name = `${fileStem(s)}-${from}-${to}${s.viewSuffix}.webm`;
    const job = {cancelled: false};
    this.video = job;
    const button = element('save-video');
    const cancel = element('video-cancel');
    const progress = element('video-progress');
    button.disabled = true;
    cancel.hidden = false;
    progress.hidden = false;
    progress.max = to - from + 1;
    progress.value = 0;
    try {
      const {encodeVideo} = await import('./video.js');
      const bytes = await encodeVideo({from, to, width, height: 200,
        draw: (frame) => {
          this.call('gif_frame', frame);
          const shown = this.call('shown');
          return this.module.HEAPU8.subarray(shown, shown + width * 800);
        },
        progress: (done) => { progress.value = done; },
        cancelled: () => job.cancelled});
      if (bytes) {
        this.download(name, new Blob([bytes], {type: 'video/webm'}));
        this.say('saved ' + name);
      } else {
        this.say(name + ' not saved: cancelled');
      }
    } catch (error) {
      const said = element('gif-said');
      said.textContent = name + ' not saved: ' + error.message + '.';
      said.hidden = false;
    } finally {
      this.video = null;
      button.disabled = false;
      cancel.hidden = true;
      progress.hidden = true;
    }
  },

  cancelVideo() {
    if (this.video) this.video.cancelled = true;
  },

  // What is shown, overlays included, at the picture's own size, as WebM,
  // in real time: a recording of the screen.
  toggleRecording() {
    if (!this.module) return this.whenIn(() => this.toggleRecording());
    if (this.recorder) {
      this.stopRecording();
      return;
    }
    const work = document.createElement('canvas');
    work.width = this.pictureWidth;
    work.height = this.pictureHeight;
    this.recordCanvas = work;
    this.recordFrame();
    const stream = work.captureStream(60);
    const type = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm']
      .find((t) => MediaRecorder.isTypeSupported(t));
    const recorder = new MediaRecorder(stream, {mimeType: type});
    const chunks = [];
    const s = this.state;
    const name = `${fileStem(s)}-${s.frame}${s.viewSuffix}.webm`;
    recorder.ondataavailable = (event) => { if (event.data.size) chunks.push(event.data); };
    recorder.onstop = () => this.download(name, new Blob(chunks, {type: 'video/webm'}));
    recorder.start(250);
    this.recorder = recorder;
    element('record').textContent = 'Stop recording';
  },

  recordFrame() {
    const work = this.recordCanvas;
    if (work.width !== this.pictureWidth || work.height !== this.pictureHeight) return this.stopRecording();
    const context = work.getContext('2d');
    context.drawImage(canvas, 0, 0, work.width, work.height);
    context.drawImage(element('overlay'), 0, 0);
  },

  stopRecording() {
    if (!this.recorder) return;
    this.recorder.stop();
    this.recorder = null;
    element('record').textContent = 'Record screen';
  },
};

// Keys, buttons, pointer and touch, wired once.
function wireExplorer() {
  document.addEventListener('keydown', (event) => {
    if (!explorer.active) return;
    // Esc stops a GIF or a video being saved, wherever the focus is.
    if (event.key === 'Escape' && (explorer.gif || explorer.video)) {
      explorer.cancelGif();
      explorer.cancelVideo();
      event.preventDefault();
      return;
    }
    if (isThePagesKey(event)) return;
    const verb = explorer.pressKey(event.key, modifiersOf(event));
    // A key that waits is the explorer's unless held with Ctrl, Alt or Meta.
    const waits = verb === PENDING && !(event.ctrlKey || event.altKey || event.metaKey);
    if (verb === APPLIED || verb === SAVE || waits) event.preventDefault();
  });
  for (const button of document.querySelectorAll('#explorer [data-key]')) {
    button.addEventListener('click', () => explorer.pressKey(button.dataset.key));
  }
  element('copy-link').addEventListener('click', async () => {
    let said = 'link copied';
    try {
      await navigator.clipboard.writeText(location.href);
    } catch (error) {
      said = 'the link is in the address bar (the browser did not allow copying)';
    }
    explorer.say(said);
  });
  element('save-gif').addEventListener('click', () => explorer.saveGif());
  element('gif-cancel').addEventListener('click', () => explorer.cancelGif());
  element('keys-help').addEventListener('scroll', () => explorer.showMore());
  window.addEventListener('resize', () => explorer.placeHelp());
  for (const id of ['gif-from', 'gif-to']) {
    element(id).addEventListener('input', () => { explorer.gifChosen = true; });
  }
  element('record').addEventListener('click', () => explorer.toggleRecording());
  element('save-video').addEventListener('click', () => explorer.saveVideo());
  element('video-cancel').addEventListener('click', () => explorer.cancelVideo());
  const scrubber = element('scrubber');
  scrubber.addEventListener('input', () => {
    explorer.scrubbing = true;
    explorer.goTo(Number(scrubber.value));
  });
  scrubber.addEventListener('change', () => { explorer.scrubbing = false; });

  // A mouse inspects and pins; a touch taps (play or pause, and the
  // inspector follows it) or drags sideways (time).
  let touch = null;
  canvas.addEventListener('pointermove', (event) => {
    if (!explorer.active) return;
    if (event.pointerType === 'mouse') {
      explorer.input(INPUT.move, explorer.pixelAt(event.clientX, event.clientY));
    } else if (touch && touch.id === event.pointerId) {
      const dx = event.clientX - touch.x;
      if (Math.abs(dx) > 8) touch.dragged = true;
      if (touch.dragged) explorer.goTo(touch.frame + Math.round(dx * SCRUB_FRAMES_PER_PIXEL));
    }
  });
  canvas.addEventListener('pointerleave', (event) => {
    if (explorer.active && event.pointerType === 'mouse') explorer.input(INPUT.leave);
  });
  canvas.addEventListener('pointerdown', (event) => {
    if (!explorer.active) return;
    if (event.pointerType === 'mouse') {
      if (event.button === 0) explorer.input(INPUT.click, {...explorer.pixelAt(event.clientX, event.clientY), button: 1});
      return;
    }
    touch = {id: event.pointerId, x: event.clientX, frame: explorer.state ? explorer.state.frame : 1, dragged: false};
    canvas.setPointerCapture(event.pointerId);
  });
  canvas.addEventListener('pointerup', (event) => {
    if (!explorer.active || !touch || touch.id !== event.pointerId) return;
    if (!touch.dragged) {
      explorer.input(INPUT.move, explorer.pixelAt(event.clientX, event.clientY));
      explorer.pressKey(' ');
    }
    touch = null;
  });
  canvas.addEventListener('pointercancel', () => { touch = null; });
  canvas.addEventListener('wheel', (event) => {
    if (!explorer.active || !event.deltaY) return;
    event.preventDefault();
    explorer.input(INPUT.wheel, {...explorer.pixelAt(event.clientX, event.clientY), wheel: event.deltaY < 0 ? 1 : -1,
      modifiers: modifiersOf(event)});
  }, {passive: false});
}
