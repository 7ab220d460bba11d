// How an element reaches its run (player-run.js): in a worker of its own that draws into
// the element's canvas through an OffscreenCanvas, where the browser offers both (module
// workers, canvas.transferControlToOffscreen) and the player's modules come from a web
// server; else on the page's own thread, as before workers could draw. Either way each call
// answers with a promise of its result, calls run in the order made, and every answer and
// every report of the run passes the run's state to `onState`.

import { PlayerRun } from './player-run.js';

const WORKER_URL = new URL('./player-worker.js', import.meta.url);

// A worker lives as long as its page, whether or not anything can reach it: each ends with
// the element it draws for (a page that puts a new player in place of the last one leaves
// the old one to be collected). The worker only holds its element weakly, so that it can be.
const retire = new FinalizationRegistry((worker) => worker.terminate());

class PageRun {
  constructor(canvas, onState) {
    this.where = 'page';
    this.onState = onState;
    this.run = new PlayerRun(canvas, (state) => this.onState(state));
    this.queue = Promise.resolve();
  }

  call(name, args) {
    const result = this.queue.then(async () => {
      const value = await this.run[name](args);
      const state = this.run.state;
      if (state) this.onState(state);
      return value;
    });
    this.queue = result.catch(() => {});
    return result;
  }
}

class WorkerRun {
  // A run in a worker, or null where the browser cannot load the worker's module (no
  // module workers, another site's script, a page from the file system).
  static async connect(canvas, onState, owner) {
    if (typeof canvas.transferControlToOffscreen !== 'function' || !/^https?:$/.test(WORKER_URL.protocol)) {
      return null;
    }
    let worker;
    try {
      worker = new Worker(WORKER_URL, { type: 'module' });
    } catch {
      return null;
    }
    const up = await new Promise((resolve) => {
      worker.onmessage = ({ data }) => resolve(data === 'up');
      worker.onerror = (event) => {
        event.preventDefault();
        resolve(false);
      };
    });
    if (!up) {
      worker.terminate();
      return null;
    }
    retire.register(owner, worker);
    return new WorkerRun(worker, canvas, onState);
  }

  constructor(worker, canvas, onState) {
    this.where = 'worker';
    this.worker = worker;
    this.onState = onState;
    this.waiting = new Map();
    this.lastId = 0;
    worker.onmessage = ({ data }) => this.answer(data);
    const offscreen = canvas.transferControlToOffscreen();
    worker.postMessage({ call: 'attach', args: offscreen }, [offscreen]);
  }

  call(name, args) {
    const id = ++this.lastId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.worker.postMessage({ id, call: name, args });
    });
  }

  answer({ id, result, error, state }) {
    if (state) this.onState(state);
    const waiting = this.waiting.get(id);
    if (!waiting) return;  // a report, not an answer
    this.waiting.delete(id);
    if (error === undefined) waiting.resolve(result);
    else waiting.reject(new Error(error));
  }
}

// The run for `owner`'s canvas, which it keeps for its life: a canvas handed to a worker
// cannot be drawn on by the page any more. `shown` is the owner's method called with the
// run's state.
export async function connectRun(owner, canvas, shown) {
  const ownerRef = new WeakRef(owner);
  const onState = (state) => ownerRef.deref()?.[shown](state);
  return (await WorkerRun.connect(canvas, onState, owner)) ?? new PageRun(canvas, onState);
}
