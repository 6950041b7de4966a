// The web backend's JavaScript half, called by web.cpp; emcc adds it to the
// module's own JavaScript (--pre-js), so every run of the program has its own.

var tunnelScreen = null;  // the canvas and the input it watches, while the graphics mode lasts
var tunnelAbandoned = false;  // the page has left this run: it is never woken again

// Keys that alone put no key in a PC's keyboard buffer.
var tunnelModifiersAndLocks = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Hyper',
  'Super', 'Fn', 'FnLock', 'CapsLock', 'NumLock', 'ScrollLock'];

function tunnelEnterGraphics() {
  var canvas = Module['canvas'];
  var screen = {
    canvas: canvas,
    context: canvas.getContext('2d', {alpha: false}),
    // A key the page heard before this run could watch the keys is waiting
    // already, as a key typed before a program starts waits in a PC's buffer.
    keyWaiting: (Module['keysWaiting'] || []).some(function(key) {
      return !tunnelModifiersAndLocks.includes(key);
    }),
    wake: null,
    channel: new MessageChannel(),
  };
  screen.onKey = function(event) {
    if (!tunnelModifiersAndLocks.includes(event.key)) screen.keyWaiting = true;
  };
  screen.onPress = function() { screen.keyWaiting = true; };
  screen.channel.port1.onmessage = function() {
    var wake = screen.wake;
    screen.wake = null;
    if (wake) tunnelWake(wake);
  };
  // Heard as the key reaches the window, after the page has kept the keys
  // that work its own controls (moving the focus, pressing a button) from it.
  window.addEventListener('keydown', screen.onKey);
  canvas.addEventListener('pointerdown', screen.onPress);
  tunnelScreen = screen;
}

function tunnelLeaveGraphics() {
  var screen = tunnelScreen;
  if (!screen) return;
  window.removeEventListener('keydown', screen.onKey);
  screen.canvas.removeEventListener('pointerdown', screen.onPress);
  screen.channel.port1.close();
  tunnelScreen = null;
}

// `pixels`: the address of 320 × 200 pixels of red, green, blue, alpha bytes.
function tunnelShow(pixels) {
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, 320 * 200 * 4);
  tunnelScreen.context.putImageData(new ImageData(bytes, 320, 200), 0, 0);
}

// Wakes the program from an Asyncify sleep. What runs next may be the end of
// the program: exit() unwinds the stack with an ExitStatus, which is the
// program's normal end (the page hears of it through onExit), not an error.
function tunnelWake(wake) {
  if (tunnelAbandoned) return;
  try {
    wake();
  } catch (e) {
    if (!(e instanceof ExitStatus)) throw e;
  }
}

// The page leaves this run for good: it stops watching the page's input and
// is never woken again.
Module['abandon'] = function() {
  tunnelAbandoned = true;
  tunnelLeaveGraphics();
};
