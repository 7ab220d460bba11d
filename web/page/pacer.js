// Plays a run at the speed of its emulated clock: at every animation frame of the display
// (60 Hz, 144 Hz ...) the run goes on to the last refresh that is due by then, so a 70 Hz
// mode keeps its own speed; a hidden tab gets no animation frames, and so costs nothing
// (nor does a worker's, which has animation frames of its own: player-worker.js).
// A player out of sight asks for none either.
// While the program waits for a key with nothing to change, no frames are asked for at all;
// the emulated clock stands still until the key, as in the native window.

// Further behind than this (a hidden tab, a stall), the clock starts again from now instead
// of rushing through the refreshes it missed.
const MAX_LAG_MS = 250;
// At most this many refreshes an animation frame (a slow machine falls behind, never hangs).
const MAX_STEPS = 64;

export class Pacer {
  // draw: shows the frame; rest: called when the loop stops asking for frames.
  constructor(core, draw, rest = () => {}) {
    this.core = core;
    this.draw = draw;
    this.rest = rest;
    this.request = 0;
    this.origin = null;
    this.endedAt = null;
    this.paused = false;
    this.offscreen = false;  // the player is scrolled out of sight
  }

  // (Re)starts the loop, the clock counting on from the frame shown.
  start() {
    if (this.paused || this.offscreen || this.request !== 0) return;
    this.origin = null;
    this.request = requestAnimationFrame((now) => this.tick(now));
  }

  stop() {
    if (this.request === 0) return;
    cancelAnimationFrame(this.request);
    this.request = 0;
    this.rest();
  }

  tick(now) {
    this.request = 0;
    const core = this.core;
    if (core.finished) {
      this.holdEndScreen(now);
      return;
    }
    if (this.origin === null || now - this.origin - core.timeMs > MAX_LAG_MS) this.origin = now - core.timeMs;
    let dirty = false;
    for (let steps = 0; steps < MAX_STEPS && !core.finished; ++steps) {
      if (core.timeMs + core.periodMs > now - this.origin) break;
      core.step();
      dirty = dirty || core.changed;
    }
    if (dirty) this.draw();
    if (core.finished) this.endedAt = now;
    if (core.idle) {
      this.rest();
      return;
    }
    this.request = requestAnimationFrame((t) => this.tick(t));
  }

  // The end screen as the program left it; a text screen's cursor and blinking go on.
  holdEndScreen(now) {
    const core = this.core;
    if (!core.blinks) {
      this.rest();
      return;
    }
    if (this.endedAt === null) this.endedAt = now;
    this.finalRefresh ??= core.refresh;
    const refresh = this.finalRefresh + Math.floor((now - this.endedAt) / core.periodMs);
    if (core.hold(refresh)) this.draw();
    this.request = requestAnimationFrame((t) => this.tick(t));
  }
}
