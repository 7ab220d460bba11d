// One run of the WebAssembly player, as plain calls: open a file (or the built-in), start,
// step refresh by refresh, press keys, read the frame. No timing and no page here: the
// element (player-element.js) paces it, the tests step it.

import createPlayerModule from './player.mjs';

export const PROGRAMS = { intro: 0, showpic: 1 };

export class PlayerCore {
  static async create() {
    const core = new PlayerCore();
    core.module = await createPlayerModule();
    return core;
  }

  call(name, ...args) {
    return this.module[`_wp_${name}`](...args);
  }

  text(name) {
    return this.module.UTF8ToString(this.call(name));
  }

  withString(value, use) {
    const m = this.module;
    const size = m.lengthBytesUTF8(value) + 1;
    const at = m._malloc(size);
    m.stringToUTF8(value, at, size);
    try {
      return use(at);
    } finally {
      m._free(at);
    }
  }

  // The most bytes of a file the player takes: the programs read no further.
  get largestInput() { return this.call('largest_input'); }

  // Copies a file's first largestInput bytes into the player, where open and programOf read
  // them (the one copy it keeps); false when there is no memory for them.
  setInput(bytes) {
    const taken = bytes.subarray(0, this.largestInput);
    const at = this.call('input', taken.length);
    if (at === 0) return false;
    this.module.HEAPU8.set(taken, at);
    return true;
  }

  // bytes: a Uint8Array, or null for the built-in file. settings: page options by attribute
  // (page-options.js: { machine: 'ega', depth: '4' }); those not given keep the programs'
  // defaults. Returns 0, or the exit code the programs give for this file (the message is
  // in `messages`).
  open(program, bytes, name, settings = {}) {
    if (bytes) this.setInput(bytes);  // on failure open says "out of memory"
    const lines = Object.entries(settings).map(([attribute, value]) => `${attribute}=${value}\n`).join('');
    return this.withString(name || '', (n) =>
      this.withString(lines, (s) => this.call('open', PROGRAMS[program], bytes ? 1 : 0, n, s)));
  }

  // 'intro' or 'showpic' for a file made for that program, else null.
  programOf(bytes) {
    const kind = this.setInput(bytes) ? this.call('program_of') : -1;
    return Object.keys(PROGRAMS).find((name) => PROGRAMS[name] === kind) ?? null;
  }

  // Runs to the first refresh (or to the end, for a program that shows none).
  start() {
    this.call('start');
  }

  // Goes on to the next refresh, or to the end.
  step() {
    if (!this.finished) this.module.stepRefresh();
  }

  // A key by its script name (esc, enter, a, kp-minus ...): arrives right after the frame
  // shown, as `--keys NAME@REFRESH` would bring it.
  press(key, released = false) {
    return this.withString(key, (k) => this.call('press', k, released ? 1 : 0)) === 1;
  }

  get refresh() { return this.call('refresh'); }
  get timeMs() { return this.call('time_ms'); }
  get periodMs() { return this.call('period_ms'); }
  get changed() { return this.call('changed') === 1; }
  get idle() { return this.call('idle') === 1; }
  get finished() { return this.call('finished') === 1; }
  get blinks() { return this.call('blinks') === 1; }
  get exitCode() { return this.call('exit_code'); }
  get messages() { return this.text('messages'); }
  get outputText() { return this.text('output_text'); }
  // What the file shows, in words, a heading line for each part.
  get words() { return this.text('words'); }

  // After the end: the display at a later refresh; true when it looks different.
  hold(refresh) {
    return this.call('hold', refresh) === 1;
  }

  // The frame shown, native size; 0 x 0 before the first.
  get size() { return { width: this.call('width'), height: this.call('height') }; }

  // The frame shown, native size, RGBA; null before the first.
  // The same object while the frame keeps its size and place (the player's memory grows
  // seldom), so that drawing each frame makes none.
  imageData() {
    const { width, height } = this.size;
    if (width === 0 || height === 0) return null;
    const at = this.call('frame'), buffer = this.module.HEAPU8.buffer;
    const kept = this.kept;
    if (kept?.at !== at || kept.buffer !== buffer || kept.image.width !== width || kept.image.height !== height) {
      const image = new ImageData(new Uint8ClampedArray(buffer, at, width * height * 4), width, height);
      this.kept = { at, buffer, image };
    }
    return this.kept.image;
  }

  // Rows [first, end) of the frame shown as palette indices, a byte a pixel (a view of the
  // player's memory, valid until the next step), and its 256 colours as RGBA.
  indices(first, end) {
    const width = this.call('width');
    return this.module.HEAPU8.subarray(this.call('indices') + first * width, this.call('indices') + end * width);
  }
  palette() {
    const at = this.call('palette');
    return this.module.HEAPU8.subarray(at, at + 256 * 4);
  }

  // What changed in indices() and palette() since the last call: the band of rows
  // [firstRow, endRow), and whether the colours did.
  takeChanges() {
    const at = this.call('take_changes') / 4;
    const [firstRow, endRow, palette] = this.module.HEAP32.subarray(at, at + 3);
    return { firstRow, endRow, palette: palette === 1 };
  }
}
