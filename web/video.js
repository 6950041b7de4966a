// Save video: frames as an exact WebM, encoded through WebCodecs (VP9
// profile 1, 4:4:4 with the identity matrix, quantizer 0: lossless in planar
// G, B, R, as tunnel3 --record=FILE.webm writes it) and muxed with
// webm-muxer, not in real time: every frame is drawn, then encoded, as fast
// as the browser allows. 70 frames a second of video time, one video frame
// per frame. A browser without that encoder (Firefox takes no 4:4:4 frames)
// is told so and nothing is saved.

const kRate = 70;
const kCodec = 'vp09.01.10.08.03';  // profile 1, level 1, 8 bits, 4:4:4
const kQueued = 8;  // frames handed to the encoder and not yet encoded, at most

// The encoder's configuration for pictures of `width` × `height`, or null
// when this browser has none that is exact.
export async function exactVideoConfig(width, height) {
  if (typeof VideoEncoder === 'undefined') return null;
  const config = {codec: kCodec, width, height, bitrateMode: 'quantizer', framerate: kRate};
  try {
    const support = await VideoEncoder.isConfigSupported(config);
    return support.supported ? config : null;
  } catch {
    return null;
  }
}

// Encodes frames `from` to `to`: `draw(n)` gives frame n as RGBA samples
// (width × height × 4), `progress(done)` is told after each frame, and
// `cancelled()` is asked before each. The WebM's bytes, or null when
// cancelled; throws with the reason when the browser has no exact encoder
// or encoding failed.
export async function encodeVideo({from, to, width, height, draw, progress, cancelled}) {
  const config = await exactVideoConfig(width, height);
  if (!config) throw new Error('this browser cannot encode exact video (VP9 4:4:4 through WebCodecs)');
  const {Muxer, ArrayBufferTarget} = await import('./webm-muxer.esm.js');
  const muxer = new Muxer({target: new ArrayBufferTarget(),
    video: {codec: 'V_VP9', width, height, frameRate: kRate}});
  let failure = null;
  const encoder = new VideoEncoder({
    output: (chunk, meta) => muxer.addVideoChunk(chunk, meta),
    error: (error) => { failure = error; },
  });
  encoder.configure(config);
  const pixels = width * height;
  const planes = new Uint8Array(pixels * 3);
  const identity = {matrix: 'rgb', primaries: 'bt709', transfer: 'iec61966-2-1', fullRange: true};
  try {
    for (let n = from; n <= to; ++n) {
      if (cancelled() || failure) break;
      const rgba = draw(n);
      // The planes as the identity matrix orders them: G (as Y), B, R.
      for (let i = 0; i < pixels; ++i) {
        planes[i] = rgba[4 * i + 1];
        planes[pixels + i] = rgba[4 * i + 2];
        planes[2 * pixels + i] = rgba[4 * i];
      }
      let frame;
      try {
        frame = new VideoFrame(planes, {format: 'I444', codedWidth: width, codedHeight: height,
          timestamp: Math.round((n - from) * 1e6 / kRate), duration: Math.round(1e6 / kRate), colorSpace: identity});
      } catch (error) {
        // Firefox takes no 4:4:4 frames: every other frame it takes would be
        // converted to YUV, and the video would not be exact.
        throw new Error(`this browser cannot encode exact video (${error.message})`);
      }
      encoder.encode(frame, {keyFrame: n === from, vp9: {quantizer: 0}});
      frame.close();
      while (encoder.encodeQueueSize > kQueued && !failure) {
        await new Promise((resolve) => encoder.addEventListener('dequeue', resolve, {once: true}));
      }
      progress(n - from + 1);
      await new Promise((resolve) => setTimeout(resolve));  // the page stays responsive
    }
    if (!failure && !cancelled()) await encoder.flush();
  } finally {
    if (encoder.state !== 'closed') encoder.close();
  }
  if (failure) throw new Error('encoding failed: ' + failure.message);
  if (cancelled()) return null;
  muxer.finalize();
  return muxer.target.buffer;
}
