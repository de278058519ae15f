// The browser host of the game's wasm32-wasi core: no runtime but this file.
// It starts the core, shows its framebuffer on a letterboxed canvas, turns
// touches, the mouse and keys into the core's input events, plays the
// mixer's output through Web Audio, keeps the settings in local storage,
// carries the core's requests to the leaderboard server with fetch() and
// paces frames with requestAnimationFrame.
//
// [SECTION] core and WASI      loading, the WASI calls libc++ makes, memory
// [SECTION] core imports       log, storage, vibration, links
// [SECTION] leaderboard server where it is, requests with fetch()
// [SECTION] canvas             letterbox, presenting, the portrait picture
// [SECTION] input              touch, mouse, keys, the on-screen keyboard
// [SECTION] sound              AudioWorklet, ScriptProcessor fallback
// [SECTION] page state         shown/hidden, fullscreen, screen wake lock
// [SECTION] frame loop         animation frames and the frame-rate target
// [SECTION] watching a link    /watch/PLAYER_ID, /watch/run/RUN_ID
// [SECTION] test hooks         only with the test build of the core
// [SECTION] start
import { sample_ring } from './audio_ring.js';
import { frame_pacer } from './frame_pacer.js';

const STORAGE_KEY = 'parsec-patrol.settings';
const AUDIO_RATE = 44100;
const MAX_AUDIO_CHUNK = 8192;  // the core's limit per pp_audio call

const canvas = document.getElementById('screen');
const typing = document.getElementById('typing');
const message = document.getElementById('message');
const ctx2d = canvas.getContext('2d', { alpha: false });
const encoder = new TextEncoder();
const decoder = new TextDecoder();

let core = null;    // the instance's exports
let memory = null;  // its memory
const log_lines = [];

function log(text) {
  log_lines.push(text);
  console.log(`game: ${text}`);
}

// ============================================================================
// [SECTION] core and WASI
// ============================================================================

const bytes_at = (ptr, length) => new Uint8Array(memory.buffer, ptr, length);

function c_string(ptr) {
  if (!ptr) return '';
  const m = new Uint8Array(memory.buffer);
  let end = ptr;
  while (end < m.length && m[end] !== 0) ++end;
  return decoder.decode(m.subarray(ptr, end));
}

// Hands text to the core (key names, typed text, scene names).
function to_inbox(text) {
  const b = encoder.encode(text);
  const ptr = core.pp_inbox(b.length);
  if (ptr) bytes_at(ptr, b.length).set(b);
}

// The few WASI calls the C and C++ libraries make. Standard output and
// error go to the console a line at a time; the rest has nothing to do in
// a page. Calls this table lacks answer ENOSYS instead of failing to load.
const WASI_ENOSYS = 52, WASI_EBADF = 8, WASI_ESPIPE = 70;

function make_wasi() {
  const pending = { 1: '', 2: '' };
  const view = () => new DataView(memory.buffer);
  return {
    fd_write(fd, iovs, count, written_ptr) {
      if (fd !== 1 && fd !== 2) return WASI_EBADF;
      const v = view();
      let total = 0;
      for (let i = 0; i < count; ++i) {
        const ptr = v.getUint32(iovs + i * 8, true), len = v.getUint32(iovs + i * 8 + 4, true);
        pending[fd] += decoder.decode(bytes_at(ptr, len));
        total += len;
      }
      let nl;
      while ((nl = pending[fd].indexOf('\n')) >= 0) {
        const line = pending[fd].slice(0, nl);
        pending[fd] = pending[fd].slice(nl + 1);
        if (fd === 1) console.log(line); else console.warn(line);
      }
      v.setUint32(written_ptr, total, true);
      return 0;
    },
    fd_close: () => 0,
    fd_seek: () => WASI_ESPIPE,
    fd_fdstat_get: () => WASI_EBADF,
    environ_sizes_get(count_ptr, size_ptr) {
      view().setUint32(count_ptr, 0, true);
      view().setUint32(size_ptr, 0, true);
      return 0;
    },
    environ_get: () => 0,
    args_sizes_get(count_ptr, size_ptr) {
      view().setUint32(count_ptr, 0, true);
      view().setUint32(size_ptr, 0, true);
      return 0;
    },
    args_get: () => 0,
    random_get(ptr, len) {
      crypto.getRandomValues(bytes_at(ptr, len));
      return 0;
    },
    clock_time_get(id, precision, time_ptr) {
      const ns = BigInt(Math.round((id === 0 ? Date.now() : performance.now()) * 1e6));
      view().setBigUint64(time_ptr, ns, true);
      return 0;
    },
    proc_exit(code) {
      throw new Error(`the game stopped (exit ${code})`);
    },
  };
}

// Every import the module names gets a function, so a WASI call added to
// the core later is a log line, not a page that will not load.
function make_imports(module, provided) {
  const imports = {};
  for (const imp of WebAssembly.Module.imports(module)) {
    if (imp.kind !== 'function') continue;
    const table = (imports[imp.module] ??= {});
    const fn = provided[imp.module]?.[imp.name];
    if (fn) {
      table[imp.name] = fn;
    } else {
      let told = false;
      table[imp.name] = () => {
        if (!told) console.warn(`host: ${imp.module}.${imp.name} is not provided`);
        told = true;
        return WASI_ENOSYS;
      };
    }
  }
  return imports;
}

// The loading bar under "Loading…": a fraction of 0 to 1, or null when the
// download's size is unknown (the bar then shows sliding stripes).
function show_progress(fraction) {
  const bar = document.getElementById('progress');
  const fill = document.getElementById('progress_fill');
  if (!bar || !fill) return;
  bar.classList.toggle('unknown', fraction === null);
  if (fraction === null) return;
  const percent = Math.round(Math.min(Math.max(fraction, 0), 1) * 100);
  fill.style.width = `${percent}%`;
  bar.setAttribute('aria-valuenow', String(percent));
}

// How many bytes the download gives once decoded: our server says so; a
// body sent as it is has that length on the wire. 0 when unknown.
function decoded_length(headers) {
  const decoded = Number(headers.get('x-decoded-length'));
  if (decoded > 0) return decoded;
  if (headers.get('content-encoding')) return 0;
  return Number(headers.get('content-length')) || 0;
}

// The core's download (started by the page's head, or here), filling the
// loading bar as the bytes come. It is compiled while it streams in where
// the browser can, from a response of our own type, so any server's
// content type will do; else from the whole download.
async function load_module(download) {
  const { url } = download;
  const response = await download.response;
  if (!(response instanceof Response)) throw new Error(`${url}: the download failed`);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  const total = decoded_length(response.headers);
  show_progress(total ? 0 : null);
  let body = response.body;
  let drain = async () => {};
  if (body && typeof ReadableStream === 'function') {
    const reader = body.getReader();
    // The compiler may stop reading at the module's last byte, before the
    // end of the body: reading on to it ends the download as sent, so it is
    // not cut off when the page goes.
    drain = async () => {
      try {
        while (!(await reader.read()).done) { /* nothing after the module */ }
      } catch (e) {
        // the download broke off: nothing is waiting for it
      }
    };
    let loaded = 0, shown = 0;
    body = new ReadableStream({
      async pull(out) {
        const { done, value } = await reader.read();
        if (done) {
          out.close();
          return;
        }
        loaded += value.byteLength;
        if (total) {
          shown = Math.max(shown, Math.min(loaded / total, 1));  // never back
          show_progress(shown);
        }
        out.enqueue(value);
      },
      cancel: () => drain(),
    });
  }
  const typed = new Response(body ?? (await response.arrayBuffer()), { headers: { 'Content-Type': 'application/wasm' } });
  try {
    const module = WebAssembly.compileStreaming
      ? await WebAssembly.compileStreaming(typed)
      : await WebAssembly.compile(await typed.arrayBuffer());
    await drain();
    return module;
  } catch (e) {
    if (e instanceof WebAssembly.CompileError) throw e;
    throw new Error(`${url}: the download failed`);
  } finally {
    show_progress(1);
  }
}

// ============================================================================
// [SECTION] core imports
// ============================================================================

// Local storage, or null where the browser refuses it (private modes).
function open_local_storage() {
  try {
    const ls = window.localStorage;
    const probe = 'parsec-patrol.probe';
    ls.setItem(probe, '1');
    ls.removeItem(probe);
    return ls;
  } catch (e) {
    return null;
  }
}

// A page watching a run from a link keeps nothing, so it opens no storage.
const storage = watched_run_address() ? null : open_local_storage();
let storage_read_cache = null;
// The core's storage slots: its settings, the local leaderboard's table,
// the last and the best run as replays (base64 text), the leaderboard
// server's sign-in and the run waiting to be posted there (base64).
const STORAGE_KEYS = [STORAGE_KEY, 'parsec-patrol.leaderboard', 'parsec-patrol.last_run', 'parsec-patrol.best_run',
  'parsec-patrol.online_account', 'parsec-patrol.online_post'];
const storage_key_of = (slot) => STORAGE_KEYS[slot] ?? null;

// Damaged stored text is kept beside its item as KEY.damaged-<UTC time>
// (20261225T083012Z); the newest few copies stay, older ones go.
const MAX_DAMAGED_COPIES = 3;
function damaged_copies_of(key) {
  const out = [];
  for (let i = 0; i < storage.length; ++i) {
    const k = storage.key(i);
    if (k && k.startsWith(`${key}.damaged-`)) out.push(k);
  }
  return out.sort();
}
function damaged_copy_key(key) {
  const stamp = new Date().toISOString().replace(/[-:]/g, '').replace(/\.\d+Z$/, 'Z');
  const newest = damaged_copies_of(key).pop();
  // Two in one second get a counter, so the newest always sorts last.
  let copy = `${key}.damaged-${stamp}`;
  for (let n = 2; n < 100 && (storage.getItem(copy) !== null || (newest && newest >= copy)); ++n)
    copy = `${key}.damaged-${stamp}-${String(n).padStart(2, '0')}`;
  return copy;
}
function prune_damaged_copies(key) {
  const copies = damaged_copies_of(key);
  while (copies.length > MAX_DAMAGED_COPIES) storage.removeItem(copies.shift());
}

const host_imports = {
  net_send: (...args) => net_send(...args),
  storage_remove(slot) {
    const key = storage_key_of(slot);
    try {
      if (storage && key) storage.removeItem(key);
    } catch (e) {
      // nothing kept, nothing to remove
    }
  },
  log(ptr, len) {
    log(decoder.decode(bytes_at(ptr, len)));
  },
  storage_size(slot) {
    storage_read_cache = null;
    let text = null;
    const key = storage_key_of(slot);
    try {
      text = storage && key ? storage.getItem(key) : null;
    } catch (e) {
      text = null;
    }
    if (text === null) return -1;
    storage_read_cache = encoder.encode(text);
    return storage_read_cache.length;
  },
  storage_read(slot, ptr, capacity) {
    if (!storage_read_cache) return 0;
    const n = Math.min(capacity, storage_read_cache.length);
    bytes_at(ptr, n).set(storage_read_cache.subarray(0, n));
    storage_read_cache = null;
    return n;
  },
  storage_write(slot, ptr, len) {
    const key = storage_key_of(slot);
    if (!storage || !key) return 0;
    try {
      storage.setItem(key, decoder.decode(bytes_at(ptr, len)));
      return 1;
    } catch (e) {
      return 0;  // full, or taken away; the store logs and retries
    }
  },
  storage_keep_aside(slot) {
    const key = storage_key_of(slot);
    if (!storage || !key) return 0;
    try {
      const text = storage.getItem(key);
      if (text === null) return 1;
      const copy = damaged_copy_key(key);
      storage.setItem(copy, text);
      prune_damaged_copies(key);
      log(`storage: kept the damaged '${key}' as '${copy}'`);
      return 1;
    } catch (e) {
      return 0;  // full: the core does not save over the damaged text
    }
  },
  vibrate(ms) {
    try {
      if (navigator.vibrate) navigator.vibrate(ms);
    } catch (e) {
      // no vibration here
    }
  },
  has_clipboard: () => (window.isSecureContext && navigator.clipboard && navigator.clipboard.writeText ? 1 : 0),
  copy_text(ptr, len) {
    const text = decoder.decode(bytes_at(ptr, len));
    try {
      navigator.clipboard.writeText(text).catch((e) => log(`web: the clipboard did not take the text (${e.name})`));
      return 1;
    } catch (e) {
      return 0;
    }
  },
  open_url(ptr, len) {
    const address = decoder.decode(bytes_at(ptr, len));
    const w = window.open(address, '_blank', 'noopener,noreferrer');
    if (w) w.opener = null;
  },
};

// ============================================================================
// [SECTION] canvas
// ============================================================================

let fb_width = 640, fb_height = 360;
let image = null;
let portrait = false;

// Where the canvas sits: as large as fits, keeping its shape, centred, on
// whole device pixels; nearest-neighbour scaling comes from the CSS.
function layout() {
  const vw = window.innerWidth, vh = window.innerHeight;
  portrait = vh > vw;
  let cw = fb_width, ch = fb_height;
  if (portrait) {
    cw = 360;
    ch = Math.min(2048, Math.max(360, Math.round((360 * vh) / vw)));
  }
  if (canvas.width !== cw || canvas.height !== ch || !image) {
    canvas.width = cw;
    canvas.height = ch;
    image = ctx2d.createImageData(cw, ch);
  }
  const dpr = window.devicePixelRatio || 1;
  const scale = Math.min(vw / cw, vh / ch);
  const w = Math.max(1, Math.floor(cw * scale * dpr)) / dpr;
  const h = Math.max(1, Math.floor(ch * scale * dpr)) / dpr;
  canvas.style.width = `${w}px`;
  canvas.style.height = `${h}px`;
  canvas.style.left = `${Math.floor(((vw - w) / 2) * dpr) / dpr}px`;
  canvas.style.top = `${Math.floor(((vh - h) / 2) * dpr) / dpr}px`;
  if (core) {
    if (portrait) show_pixels(core.pp_turn_picture(cw, ch), cw, ch);
    else show_pixels(core.pp_framebuffer(), fb_width, fb_height);
    update_active();
  }
}

function show_pixels(ptr, w, h) {
  if (!ptr || !image || image.width !== w || image.height !== h) return;
  image.data.set(new Uint8ClampedArray(memory.buffer, ptr, w * h * 4));
  ctx2d.putImageData(image, 0, 0);
}

// A frame that drew nothing anew leaves the canvas as it is.
function present() {
  const changed = core.pp_picture_changed();
  if (!portrait && changed) show_pixels(core.pp_framebuffer(), fb_width, fb_height);
}

// ============================================================================
// [SECTION] input
// ============================================================================

const fingers = new Map();  // Touch.identifier -> the core's finger number
let mouse_down = false;
let last_touch_at = -1e9;
const held_keys = new Set();

// Page coordinates to framebuffer pixels; the bars pull to the nearest edge.
function to_framebuffer(client_x, client_y) {
  const r = canvas.getBoundingClientRect();
  if (r.width <= 0 || r.height <= 0) return [0, 0];
  const x = ((client_x - r.left) * fb_width) / r.width;
  const y = ((client_y - r.top) * fb_height) / r.height;
  return [Math.min(Math.max(x, 0), fb_width - 0.01), Math.min(Math.max(y, 0), fb_height - 0.01)];
}

// As a phone numbers them: the smallest free number, 0 held by the mouse.
function finger_number(id) {
  const used = new Set(fingers.values());
  if (mouse_down) used.add(0);
  let n = 0;
  while (used.has(n)) ++n;
  fingers.set(id, n);
  return n;
}

function send_touch(kind, finger, client_x, client_y) {
  if (!core || !active) return;
  const [x, y] = to_framebuffer(client_x, client_y);
  core.pp_touch(kind, finger, x, y);
}

function on_touch(e) {
  // No mouse events, scrolling, zooming or callouts (a touchcancel cannot
  // be prevented, and asking for it only makes the browser complain).
  if (e.cancelable) e.preventDefault();
  last_touch_at = performance.now();
  for (const t of e.changedTouches) {
    if (e.type === 'touchstart') {
      if (!fingers.has(t.identifier)) send_touch(0, finger_number(t.identifier), t.clientX, t.clientY);
    } else if (fingers.has(t.identifier)) {
      const n = fingers.get(t.identifier);
      if (e.type === 'touchmove') {
        send_touch(1, n, t.clientX, t.clientY);
      } else {
        // A cancelled touch (the system took it) lets go without pressing.
        send_touch(e.type === 'touchcancel' ? 3 : 2, n, t.clientX, t.clientY);
        fingers.delete(t.identifier);
      }
    }
  }
  // The end of a touch, not its start, is what lets a page start sound
  // or go full screen.
  if (e.type === 'touchend') {
    first_gesture(true);
    raise_keyboard_if_wanted();
  }
}

// A mouse is a finger; the mouse events a browser makes up after a touch
// are dropped in case preventDefault did not stop them.
const from_touch = () => performance.now() - last_touch_at < 1000;

function on_mouse_down(e) {
  if (e.button !== 0 || from_touch()) return;
  e.preventDefault();  // keeps the on-screen keyboard's field focused
  first_gesture(false);
  mouse_down = true;
  send_touch(0, 0, e.clientX, e.clientY);
}

function on_mouse_move(e) {
  if (mouse_down && !from_touch()) send_touch(1, 0, e.clientX, e.clientY);
}

function on_mouse_up(e) {
  if (e.button !== 0 || !mouse_down) return;
  mouse_down = false;
  send_touch(2, 0, e.clientX, e.clientY);
  raise_keyboard_if_wanted();
}

function send_key(name, down) {
  if (!core) return false;
  to_inbox(name);
  const known = core.pp_key(down ? 1 : 0) === 1;
  if (known) {
    if (down) held_keys.add(name);
    else held_keys.delete(name);
  }
  return known;
}

function on_key(e) {
  if (e.ctrlKey || e.metaKey || e.altKey) return;  // the browser's own shortcuts
  const down = e.type === 'keydown';
  if (down) first_gesture(false);
  if (!active) return;
  const known = send_key(e.key, down);
  // Printable keys still reach a focused text field as typed text.
  const typed_here = document.activeElement === typing && e.key.length === 1;
  if (known && !typed_here) e.preventDefault();
}

// Gamepads, through the Gamepad API where the browser has one: nothing is
// polled until a pad says it is there. Buttons go to the core by their
// standard-mapping index (its bindings name them), the left stick as is.
let pads_on = false;
const pad_held = new Set();
let pad_stick = [0, 0];

function stick_axis(v) {
  const mag = Math.abs(v);
  return mag < 0.2 ? 0 : Math.sign(v) * Math.min(1, (mag - 0.2) / 0.8);  // the window's dead zone
}

function poll_pads() {
  if (!pads_on || !navigator.getGamepads) return;
  const seen = new Set();
  let stick = [0, 0];
  for (const pad of navigator.getGamepads()) {
    if (!pad || pad.mapping !== 'standard') continue;
    pad.buttons.forEach((b, i) => {
      if (i < 16 && b.pressed) seen.add(i);
    });
    if (stick[0] === 0 && stick[1] === 0) stick = [stick_axis(pad.axes[0] || 0), stick_axis(pad.axes[1] || 0)];
  }
  for (const i of seen) if (!pad_held.has(i)) core.pp_pad(i, 1);
  for (const i of pad_held) if (!seen.has(i)) core.pp_pad(i, 0);
  pad_held.clear();
  for (const i of seen) pad_held.add(i);
  if (stick[0] !== pad_stick[0] || stick[1] !== pad_stick[1]) core.pp_stick(stick[0], stick[1]);
  pad_stick = stick;
}

// Lets go of every finger, the mouse and the keys (the page lost them).
function release_all() {
  for (const n of fingers.values()) core.pp_touch(3, n, 0, 0);
  fingers.clear();
  if (mouse_down) core.pp_touch(3, 0, 0, 0);
  mouse_down = false;
  for (const name of [...held_keys]) send_key(name, false);
  for (const i of pad_held) core.pp_pad(i, 0);
  pad_held.clear();
}

// The on-screen keyboard: a hidden field that holds one space, so that
// even a keyboard that sends no key codes reports a backspace.
const TYPING_REST = ' ';

function reset_typing() {
  typing.value = TYPING_REST;
  try {
    typing.setSelectionRange(TYPING_REST.length, TYPING_REST.length);
  } catch (e) {
    // some field types keep no selection
  }
}

function send_text(text) {
  if (!core || !active || !text) return;
  to_inbox(text);
  core.pp_text();
}

function on_typing_input(e) {
  if (e.isComposing) return;
  // A Backspace key the game knows never gets here (its default is
  // prevented); this is a keyboard that sends no key codes.
  if (e.inputType === 'deleteContentBackward') {
    send_key('Backspace', true);
    send_key('Backspace', false);
  } else if (e.data) {
    send_text(e.data);
  }
  reset_typing();
}

function raise_keyboard_if_wanted() {
  if (core && core.pp_wants_text() && document.activeElement !== typing) {
    reset_typing();
    typing.focus({ preventScroll: true });
  }
}

function follow_text_focus() {
  const wants = core.pp_wants_text() === 1;
  if (wants && document.activeElement !== typing) raise_keyboard_if_wanted();
  else if (!wants && document.activeElement === typing) typing.blur();
}

function listen_for_input() {
  const opts = { passive: false };
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
    document.addEventListener(type, on_touch, opts);
  document.addEventListener('mousedown', on_mouse_down, opts);
  window.addEventListener('mousemove', on_mouse_move);
  window.addEventListener('mouseup', on_mouse_up);
  window.addEventListener('keydown', on_key, opts);
  window.addEventListener('keyup', on_key, opts);
  window.addEventListener('gamepadconnected', () => { pads_on = true; });
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('dblclick', (e) => e.preventDefault());
  document.addEventListener('wheel', (e) => e.ctrlKey && e.preventDefault(), opts);
  for (const type of ['gesturestart', 'gesturechange']) document.addEventListener(type, (e) => e.preventDefault(), opts);
  typing.addEventListener('input', on_typing_input);
  typing.addEventListener('compositionend', (e) => {
    send_text(e.data);
    reset_typing();
  });
}

// ============================================================================
// [SECTION] sound
// ============================================================================

// The mixer runs on the page's frame loop; each frame tops the output's
// queue up to a little more than what plays before the next frame.
class sound_output {
  constructor() {
    this.ctx = null;
    this.mode = 'none';  // 'worklet', 'script' or 'none'
    this.carry = 0;
    this.sent = 0;
    this.report = { queued: 0, received: 0, at: 0 };
  }

  // Must run inside a tap or key press, as browsers require.
  start() {
    if (this.ctx) {
      this.resume();
      return;
    }
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) {
      log('web: this browser has no Web Audio; playing silently');
      return;
    }
    try {
      this.ctx = new AC({ sampleRate: AUDIO_RATE, latencyHint: 'interactive' });
    } catch (e) {
      try {
        this.ctx = new AC();
      } catch (e2) {
        log('web: no sound output; playing silently');
        return;
      }
    }
    this.step = AUDIO_RATE / this.ctx.sampleRate;
    this.resume();
    if (this.ctx.audioWorklet && typeof AudioWorkletNode !== 'undefined') {
      this.ctx.audioWorklet.addModule('audio_worklet.js').then(
        () => this.use_worklet(),
        () => this.use_script_processor());
    } else {
      this.use_script_processor();
    }
  }

  use_worklet() {
    try {
      this.node = new AudioWorkletNode(this.ctx, 'pp-stream', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
        processorOptions: { capacity: AUDIO_RATE / 2, step: this.step },
      });
    } catch (e) {
      this.use_script_processor();
      return;
    }
    this.node.port.onmessage = (e) => {
      this.report = { queued: e.data.queued, received: e.data.received, at: performance.now() };
    };
    this.node.connect(this.ctx.destination);
    this.target = Math.round(AUDIO_RATE * 0.08);  // a janky frame or two
    this.mode = 'worklet';
  }

  use_script_processor() {
    const size = 2048;
    this.ring = new sample_ring(AUDIO_RATE / 2);
    this.node = this.ctx.createScriptProcessor(size, 0, 2);
    this.node.onaudioprocess = (e) => {
      const out = e.outputBuffer;
      this.ring.pull(out.getChannelData(0), out.getChannelData(out.numberOfChannels > 1 ? 1 : 0), this.step);
    };
    this.node.connect(this.ctx.destination);
    this.target = Math.ceil(size * this.step) + Math.round(AUDIO_RATE * 0.05);
    this.mode = 'script';
  }

  resume() {
    if (this.ctx && this.ctx.state !== 'running' && this.ctx.state !== 'closed') this.ctx.resume().catch(() => {});
  }

  queued() {
    if (this.mode === 'script') return this.ring.queued;
    const in_flight = this.sent - this.report.received;
    const played = ((performance.now() - this.report.at) / 1000) * AUDIO_RATE;
    return Math.max(0, this.report.queued - played) + in_flight;
  }

  // After each frame of dt seconds while the game runs.
  feed(dt) {
    if (this.mode === 'none' || this.ctx.state !== 'running') {
      // Nothing plays yet: still run the mixer at real speed so its voices end.
      this.carry += Math.min(Math.max(dt, 0), 0.25) * AUDIO_RATE;
      let frames = Math.floor(this.carry);
      this.carry -= frames;
      while (frames > 0) {
        const n = Math.min(frames, MAX_AUDIO_CHUNK);
        core.pp_audio(n);
        frames -= n;
      }
      return;
    }
    const need = Math.min(MAX_AUDIO_CHUNK, Math.ceil(this.target - this.queued()));
    if (need <= 0) return;
    const ptr = core.pp_audio(need);
    const chunk = new Float32Array(memory.buffer, ptr, need * 2).slice();
    if (this.mode === 'worklet') {
      this.node.port.postMessage({ samples: chunk }, [chunk.buffer]);
      this.sent += need;
    } else {
      this.ring.push(chunk);
    }
  }

  // Hidden page: silence at once; what was queued is dropped.
  hide() {
    if (!this.ctx) return;
    this.ctx.suspend().catch(() => {});
    if (this.mode === 'worklet') this.node.port.postMessage({ flush: true });
    if (this.mode === 'script') this.ring.clear();
    this.report = { queued: 0, received: this.sent, at: performance.now() };
  }

  show() {
    this.resume();
  }

  describe() {
    return { state: this.ctx ? this.ctx.state : 'none', mode: this.mode,
             rate: this.ctx ? this.ctx.sampleRate : 0 };
  }
}

const sound = new sound_output();

// ============================================================================
// [SECTION] page state
// ============================================================================

let active = false;  // the game runs: started, page shown, held sideways
let started = false;
let ever_active = false;  // the game starts focused; only changes are told
let window_focused = true;  // likewise: only a blur or focus event changes it
let gestured = false;
const pacer = new frame_pacer();

function update_active() {
  const now_active = started && !document.hidden && !portrait;
  if (now_active === active) return;
  active = now_active;
  if (ever_active) core.pp_visible(active ? 1 : 0);
  ever_active = true;
  if (!active) {
    release_all();
    core.pp_frame(0);  // the game sees the pause now, and saves what changed
    sound.hide();
  } else {
    pacer.reset();
    if (window_focused) sound.show();
    else core.pp_focus(0);  // shown again under another window
  }
}

// Another window or a notification over the shown page: the game loses its
// focus (a level opens its pause panel) and goes on drawing, silent, as the
// desktop window does. A hidden page has told the game already.
function set_window_focus(on) {
  if (on === window_focused) return;
  window_focused = on;
  if (!active) return;
  core.pp_focus(on ? 1 : 0);
  if (on) {
    sound.show();
  } else {
    release_all();
    sound.hide();
  }
}

function request_fullscreen() {
  const el = document.documentElement;
  const request = el.requestFullscreen || el.webkitRequestFullscreen;
  if (!request || document.fullscreenElement || document.webkitFullscreenElement) return;
  if (document.fullscreenEnabled === false) return;
  const lock = () => {
    try {
      const p = screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape');
      if (p && p.catch) p.catch(() => {});
    } catch (e) {
      // no orientation lock here
    }
  };
  try {
    const p = request.call(el, { navigationUI: 'hide' });
    if (p && p.then) p.then(lock, () => {});
  } catch (e) {
    // not allowed here
  }
}

// The first tap starts the sound and, on touch screens, goes full screen.
function first_gesture(touch) {
  sound.start();
  if (gestured) return;
  gestured = true;
  if (touch) request_fullscreen();
}

// Keeps the screen on while the game asks for it.
const wake = { lock: null, pending: false, refused: false };

function follow_wake_lock() {
  const want = active && core.pp_keep_awake() === 1;
  if (want && !wake.lock && !wake.pending && !wake.refused && navigator.wakeLock) {
    wake.pending = true;
    navigator.wakeLock.request('screen').then(
      (l) => {
        wake.lock = l;
        l.addEventListener('release', () => { wake.lock = null; });
      },
      () => { wake.refused = true; }).finally(() => { wake.pending = false; });
  } else if (!want && wake.lock) {
    wake.lock.release().catch(() => {});
    wake.lock = null;
  }
}

function listen_for_page_state() {
  document.addEventListener('visibilitychange', () => {
    wake.refused = false;
    update_active();
  });
  window.addEventListener('blur', () => set_window_focus(false));
  window.addEventListener('focus', () => set_window_focus(true));
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
}

// ============================================================================
// [SECTION] frame loop
// ============================================================================

let frames_run = 0;
let manual = false;  // test builds: frames only when a test steps them
const timing = { frames: 0, frame_ms: 0, core_ms: 0 };  // for the benchmark

function run_frame(dt) {
  const t0 = performance.now();
  poll_pads();
  core.pp_frame(dt);
  const t1 = performance.now();
  if (watching && core.pp_watching() !== 1) leave_watch();
  ++frames_run;
  sound.feed(dt);
  present();
  follow_text_focus();
  follow_wake_lock();
  ++timing.frames;
  timing.core_ms += t1 - t0;
  timing.frame_ms += performance.now() - t0;
}

// Game frames on animation frames, paced to the game's target (see
// frame_pacer.js). The core caps a long gap (a tab woken after minutes).
function on_animation_frame(now) {
  requestAnimationFrame(on_animation_frame);
  if (!active || manual) {
    pacer.reset();
    return;
  }
  const dt = pacer.tick(now, core.pp_target_fps());
  if (dt !== null) run_frame(dt);
}

// ============================================================================
// [SECTION] leaderboard server
// ============================================================================

// Where the leaderboard server is: the page's build-time setting, the meta
// tag "parsec-patrol-server" that build_web.sh fills in (PP_SERVER_URL).
// Empty means the page's own origin, "local" the leaderboard kept in this
// browser, anything else an http or https address. Only the test build
// also takes ?server=ADDRESS. Null: the local leaderboard.
function server_address(params, test) {
  let setting = document.querySelector('meta[name="parsec-patrol-server"]')?.content ?? '';
  if (test && params.has('server')) setting = params.get('server');
  setting = setting.trim();
  if (setting === 'local') return null;
  if (setting === '') return location.origin === 'null' ? null : location.origin;
  try {
    const u = new URL(setting);
    const web = u.protocol === 'http:' || u.protocol === 'https:';
    if (web && !u.username && !u.password && !u.search && !u.hash) return (u.origin + u.pathname).replace(/\/+$/, '');
  } catch (e) {
    // not an address: said below
  }
  log(`web: the leaderboard server "${setting}" is not an http or https address; using the local leaderboard`);
  return null;
}

let server_origin = null;  // requests go here and nowhere else
const MAX_ANSWER_BYTES = 4 << 20;  // board pages and replays are far smaller

// A request of the core's online clients. Its answer goes back by id
// whenever it comes; the core hands it to the game on its next frame. The
// token in the headers reaches the configured server only: any other
// address is refused here, redirects are not followed, and no cookie or
// referrer goes along. Headers and bodies are never logged.
function net_send(id, m_ptr, m_len, u_ptr, u_len, h_ptr, h_len, b_ptr, b_len, timeout_ms) {
  const method = decoder.decode(bytes_at(m_ptr, m_len));
  const url = decoder.decode(bytes_at(u_ptr, u_len));
  const headers = new Headers();
  for (const line of decoder.decode(bytes_at(h_ptr, h_len)).split('\n')) {
    const colon = line.indexOf(':');
    if (colon > 0) headers.set(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
  }
  const body = b_len > 0 ? bytes_at(b_ptr, b_len).slice() : undefined;  // a copy: memory may grow
  let target = null;
  try {
    target = new URL(url);
  } catch (e) {
    target = null;
  }
  if (!server_origin || !target || target.origin !== server_origin) {
    queueMicrotask(() => net_answer(id, 0, encoder.encode('not the configured server')));
    return;
  }
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), Math.max(1, timeout_ms));
  fetch(target, {
    method, headers, body, signal: abort.signal,
    mode: 'cors', redirect: 'error', credentials: 'omit', cache: 'no-store', referrerPolicy: 'no-referrer',
  })
    .then(async (r) => {
      const answer = new Uint8Array(await r.arrayBuffer());
      if (answer.length > MAX_ANSWER_BYTES) net_answer(id, 0, encoder.encode('answer too large'));
      else net_answer(id, r.status, answer);
    })
    .catch(() => net_answer(id, 0, encoder.encode(abort.signal.aborted ? 'timed out' : 'server unreachable')))
    .finally(() => clearTimeout(timer));
}

// Status 0: no answer came, and the bytes say why.
function net_answer(id, status, bytes) {
  const ptr = core.pp_net_inbox(bytes.length);
  if (ptr) bytes_at(ptr, bytes.length).set(bytes);
  core.pp_net_answer(id, status);
}

// ============================================================================
// [SECTION] watching a link
// ============================================================================

// The server serves this page at /watch/PLAYER_ID (that player's best run)
// and /watch/run/RUN_ID (one stored run); the run comes from the same
// origin. Null for the page played as a game.
function watched_run_address() {
  const m = /^\/watch\/(?:([0-9a-f]{32})|run\/([0-9a-f]{64}))$/.exec(location.pathname);
  if (!m) return null;
  return m[1] ? `/v1/replays/${m[1]}` : `/v1/runs/${m[2]}`;
}

let watching = false;

// The run's replay file, or an Error saying why there is none.
async function fetch_watched_run(address) {
  try {
    const r = await fetch(address, { credentials: 'omit', cache: 'no-store', redirect: 'error', referrerPolicy: 'no-referrer' });
    if (r.status === 404) return new Error('This run is no longer on the board.');
    if (!r.ok) return new Error(`The server could not give this run (${r.status}).`);
    const bytes = new Uint8Array(await r.arrayBuffer());
    if (bytes.length > MAX_ANSWER_BYTES) return new Error('This run is larger than any run can be.');
    return bytes;
  } catch (e) {
    return new Error('The server could not be reached.');
  }
}

// Hands the run to the core, which plays it on a session that stores
// nothing; false (and the reason shown) when it cannot be watched.
function start_watch(seed, run) {
  if (run instanceof Error) return say_unwatchable(run.message);
  const ptr = core.pp_net_inbox(run.length);
  if (ptr) bytes_at(ptr, run.length).set(run);
  if (core.pp_watch(seed) !== 1) return say_unwatchable('This run cannot be watched with this version of the game.');
  watching = true;
  return true;
}

function say_unwatchable(why) {
  message.textContent = `${why}\n`;
  const back = document.createElement('a');
  back.href = '/';
  back.textContent = 'Back to the boards';
  back.style.color = '#ffd140';
  message.append(back);
  return false;
}

// The run is over or the viewer left it: back to the boards.
function leave_watch() {
  watching = false;
  location.assign('/');
}

// ============================================================================
// [SECTION] test hooks
// ============================================================================

// The test build's core exports pp_test_*; only then does the page take
// its test parameters and expose window.pp_test.
function install_test_hooks(params) {
  if (!core.pp_test_scene) return;
  manual = params.has('manual');
  window.pp_test = {
    logs: log_lines,
    storage_key: STORAGE_KEY,
    leaderboard_key: STORAGE_KEYS[1],
    scene: () => c_string(core.pp_test_scene()),
    leaderboard: () => c_string(core.pp_test_leaderboard()),
    start_scene: () => c_string(core.pp_test_start_scene()),
    scene_names: () => c_string(core.pp_test_scene_names()).split('\n').filter(Boolean),
    load_scene(name) {
      to_inbox(name);
      return core.pp_test_load_scene() === 1;
    },
    ship: () => ({ x: core.pp_test_ship_x(), y: core.pp_test_ship_y() }),
    // Page coordinates of a world point, for scripted touches.
    client_of(x, y) {
      const fx = core.pp_test_screen_x(x, y), fy = core.pp_test_screen_y(x, y);
      const r = canvas.getBoundingClientRect();
      return { x: r.left + (fx * r.width) / fb_width, y: r.top + (fy * r.height) / fb_height };
    },
    // Page coordinates of the middle of a named interface element.
    ui_client_of(name) {
      to_inbox(name);
      const fx = core.pp_test_ui_x(), fy = core.pp_test_ui_y();
      if (!Number.isFinite(fx)) return null;
      const r = canvas.getBoundingClientRect();
      return { x: r.left + (fx * r.width) / fb_width, y: r.top + (fy * r.height) / fb_height };
    },
    // Page coordinates of a framebuffer pixel.
    client_of_pixel(fx, fy) {
      const r = canvas.getBoundingClientRect();
      return { x: r.left + (fx * r.width) / fb_width, y: r.top + (fy * r.height) / fb_height };
    },
    ui_shown(name) {
      to_inbox(name);
      return core.pp_test_ui_shown() === 1;
    },
    // The kept run being watched: { paused, speed, frames }, or null.
    watch() {
      const parts = c_string(core.pp_test_watch()).split(' ').map(Number);
      return parts.length === 3 ? { paused: parts[0] === 1, speed: parts[1], frames: parts[2] } : null;
    },
    run_keys: { last: STORAGE_KEYS[2], best: STORAGE_KEYS[3] },
    game_time: () => core.pp_test_game_time(),
    frames: () => frames_run,
    // Back to (or away from) frames paced by the page itself.
    set_manual(on) {
      manual = !!on;
    },
    timing: () => ({ ...timing }),
    step(count, dt) {
      for (let i = 0; i < count; ++i) run_frame(dt);
      return frames_run;
    },
    set_int(key, value) {
      to_inbox(key);
      core.pp_test_set_int(value);
    },
    get_int(key, fallback) {
      to_inbox(key);
      return core.pp_test_get_int(fallback);
    },
    get_string(key) {
      to_inbox(key);
      return c_string(core.pp_test_get_string());
    },
    set_string(key, value) {
      to_inbox(`${key}=${value}`);
      core.pp_test_set_string();
    },
    // The text of the active text label named so, null without one.
    text(name) {
      to_inbox(name);
      return core.pp_test_has_text() ? c_string(core.pp_test_text()) : null;
    },
    active_named(name) {
      to_inbox(name);
      return core.pp_test_active_named() === 1;
    },
    online_key: STORAGE_KEYS[5],
    typing_focused: () => document.activeElement === typing,
    audio: () => sound.describe(),
    open_url(address) {
      to_inbox(address);
      core.pp_test_open_url();
    },
    vibrate: () => core.pp_test_vibrate(),
    active: () => active,
    portrait: () => portrait,
    canvas_png: () => canvas.toDataURL('image/png'),
  };
}

// ============================================================================
// [SECTION] start
// ============================================================================

// The page's head has started the core's download (the build without wasm
// SIMD for browsers that lack it, slower to start), where there is fetch.
function core_download() {
  if (!window.pp_core_download) throw new Error('this browser lacks WebAssembly or fetch');
  return window.pp_core_download;
}

async function start() {
  const download = core_download();
  const { simd } = download;
  const watch_address = watched_run_address();
  // Fetched while the core downloads.
  const watched_run = watch_address ? fetch_watched_run(watch_address) : null;
  const module = await load_module(download);
  const imports = make_imports(module, { wasi_snapshot_preview1: make_wasi(), pp_host: host_imports });
  const instance = await WebAssembly.instantiate(module, imports);
  core = instance.exports;
  memory = core.memory;
  core._initialize();

  const params = new URLSearchParams(location.search);
  const test = !!core.pp_test_scene;
  let seed = crypto.getRandomValues(new Uint32Array(1))[0];
  const server = watched_run ? null : server_address(params, test);
  if (server) {
    server_origin = new URL(server).origin;
    to_inbox(server);
    core.pp_use_server();
    to_inbox('');
  }
  if (test) {
    seed = Number(params.get('seed') ?? 1) >>> 0;
    if (params.get('scene')) to_inbox(params.get('scene'));
  }
  if (watched_run) {
    if (!start_watch(seed, await watched_run)) return;
  } else {
    core.pp_start(seed, storage ? 1 : 0);
  }
  log(`web: started in ${Math.round(performance.now())} ms${simd ? '' : ' (without SIMD)'}`);
  fb_width = core.pp_framebuffer_width();
  fb_height = core.pp_framebuffer_height();
  install_test_hooks(params);

  listen_for_input();
  listen_for_page_state();
  reset_typing();
  message.remove();
  started = true;
  layout();
  requestAnimationFrame(on_animation_frame);
}

start().catch((e) => {
  message.textContent = `The game could not start in this browser.\n${e.message}`;
  console.error('host: the game could not start:', e);
});
