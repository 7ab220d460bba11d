// The worker that runs one element's player and draws into its canvas, handed over as an
// OffscreenCanvas (run-client.js): the emulation, the pacing and the drawing all happen
// here, so the page's own thread does no work a frame. Calls come in as messages and are
// answered, one after another in the order sent, with their result and the run's state.

import { PlayerRun } from './player-run.js';
import { PlayerCore } from './player-core.js';

// What the element may call (player-run.js); anything else is refused.
const CALLS = new Set(['create', 'open', 'begin', 'sync', 'start', 'stop', 'pause', 'resume',
  'setOffscreen', 'press', 'stepTo', 'pixels']);

let run = null;
let queue = Promise.resolve();
// A worker without animation frames of its own would have to play by a timer, which goes on
// in a hidden tab: there the element plays on the page instead.
const usable = typeof requestAnimationFrame === 'function';
// The first player is made while the element hands over its canvas: its WebAssembly loads
// meanwhile. (A failure shows when the element asks for it.)
const firstPlayer = usable ? PlayerCore.create() : null;
firstPlayer?.catch(() => {});

onmessage = ({ data: { id, call, args } }) => {
  queue = queue.then(async () => {
    if (call === 'attach') {
      run = new PlayerRun(args, (state) => postMessage({ state }), firstPlayer);
      return;
    }
    let answer;
    try {
      if (!CALLS.has(call)) throw new Error(`no call ${call}`);
      answer = { id, result: await run[call](args) };
    } catch (error) {
      answer = { id, error: String(error?.message ?? error) };
    }
    answer.state = run.state;
    // A frame read back goes over without a copy.
    postMessage(answer, answer.result instanceof ImageData ? [answer.result.data.buffer] : []);
  });
};

// Loaded: the element hands over its canvas only now, so that a browser that cannot load
// this module (or play in it) keeps it for the page's own drawing.
postMessage(usable ? 'up' : 'unusable');
