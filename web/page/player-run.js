// One element's run: its player, the pacer that plays it at its clock and the view that
// draws its frames, wherever they are. In a worker (player-worker.js), which draws into the
// element's canvas handed over as an OffscreenCanvas, the page's own thread does nothing a
// frame; where a browser cannot do that, on the page itself. The element speaks to it
// through calls that answer with the run's state (run-client.js); between calls the run
// tells the element what it must show (`report`): a new frame size, a warning, the end.

import { PlayerCore } from './player-core.js';
import { Pacer } from './pacer.js';
import { createFrameView } from './frame-view.js';

// While frames change, the state the element keeps is brought up to date this often, so that
// a page (or a test) that watches `core.refresh` sees the run go on.
const REPORT_EVERY_MS = 200;

export class PlayerRun {
  // spare: a promise of a player already being made (a worker starts one as it loads).
  constructor(canvas, report, spare = null) {
    this.canvas = canvas;
    this.report = report;
    this.spare = spare;
    this.view = null;  // made at the first frame, as `renderer` says
    this.core = null;
    this.pacer = null;
    this.offscreen = false;
    this.reported = null;
    this.reportedAt = 0;
  }

  // A new player for the next file: it says how much of a file it reads.
  async create() {
    this.pacer?.stop();
    const made = this.spare ?? PlayerCore.create();
    this.spare = null;
    this.next = await made;
    return this.next.largestInput;
  }

  // Opens the file in the player create() made; 0, or the exit code the programs give.
  open({ program, bytes, name, options, renderer }) {
    this.pacer?.stop();  // the file before, started again meanwhile (back on the screen)
    const core = (this.core = this.next);
    this.renderer = renderer;
    const code = core.open(program, bytes, name, options);
    this.pacer = new Pacer(core, () => this.draw(), () => this.tell(true));
    this.pacer.offscreen = this.offscreen;
    return { code, words: core.words };
  }

  // Runs the file opened to its first refresh and shows it.
  begin() {
    this.core.start();
    this.draw();
  }

  // The state now (every answer carries it).
  sync() {}

  start() { this.pacer?.start(); }
  stop() { this.pacer?.stop(); }
  pause() {
    if (!this.pacer) return;
    this.pacer.paused = true;
    this.pacer.stop();
  }
  resume() {
    if (!this.pacer) return;
    this.pacer.paused = false;
    this.pacer.start();
  }
  setOffscreen(offscreen) {
    this.offscreen = offscreen;
    if (!this.pacer) return;
    this.pacer.offscreen = offscreen;
    if (offscreen) this.pacer.stop();
  }

  // A key by its script name; a program idle in its key wait goes on.
  press({ name, released, start = true }) {
    const core = this.core;
    if (!core || core.finished) return false;
    const known = core.press(name, released);
    if (start) this.pacer.start();
    return known;
  }

  // Goes on to refresh `n` (or the end) without the clock, drawing what shows then.
  stepTo(n) {
    const core = this.core;
    while (!core.finished && core.refresh < n) core.step();
    this.draw();
    return core.refresh;
  }

  // The canvas as shown (RGBA, native size), or null before the first frame.
  pixels() { return this.view?.pixels() ?? null; }

  draw() {
    this.view ??= createFrameView(this.canvas, this.renderer);
    this.view.draw(this.core);
    this.tell();
  }

  get state() {
    const core = this.core;
    if (!core) return null;
    const finished = core.finished;
    return {
      refresh: core.refresh, timeMs: core.timeMs, periodMs: core.periodMs, finished, idle: core.idle,
      exitCode: core.exitCode, messages: core.messages, output: finished ? core.outputText : '',
      width: this.canvas.width, height: this.canvas.height, renderer: this.view?.name ?? null,
    };
  }

  // Reports the state when the element must show something new, when the run rests, and
  // now and then besides.
  tell(rests = false) {
    const state = this.state;
    const last = this.reported;
    const now = performance.now();
    const news = !last || state.width !== last.width || state.height !== last.height ||
      state.finished !== last.finished || state.messages !== last.messages || state.idle !== last.idle ||
      state.renderer !== last.renderer;
    if (!news && !rests && now - this.reportedAt < REPORT_EVERY_MS) return;
    this.reported = state;
    this.reportedAt = now;
    this.report(state);
  }
}
