// The web player in headless Chromium: start-up to the first frame on the canvas, and the
// CPU time each second of the built-in intro playing in real time costs: the page's main
// thread (Chromium's performance metrics: TaskDuration, all its work, and ScriptDuration,
// the part in script and WebAssembly) and the whole browser (user + system time of every
// Chromium process, from /proc), with how the whole splits by process and, within the
// page's process, between its main thread and its worker threads (where a player that runs
// in a worker does its work); the same while a picture waits for its key. Beside them the
// floor: a page that only changes one canvas row a frame, from the page's own thread and from
// a worker. Each player folder given is measured the same way, in turn, with each way of
// drawing (the element's renderer attribute: webgl, 2d) in two browsers:
// headless Chromium as it comes, which composites the page on the CPU (software
// compositing) and draws WebGL with SwiftShader, and one told to composite on its GPU,
// SwiftShader again (Vulkan), which stands in for a machine with a GPU: there the GPU
// process's time is work a real GPU does, and the page's own time is what it would be.
//   node bench/web-player.mjs [--trace] PLAYER_DIR [SECONDS] [RUNS] [OTHER_PLAYER_DIR...]
// --trace: also a Chromium trace of one run, its main-thread time (and its workers') split
// by task and event.
// Build the player first: ./setup.sh web (PLAYER_DIR build-web/player).

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from '../web/node_modules/playwright-core/index.mjs';
import { serve } from '../web/test/static-server.mjs';
import { descendants } from './process-tree.mjs';

const args = process.argv.slice(2);
const trace = args[0] === '--trace' && args.shift() !== undefined;
const [playerDir, seconds = '10', runs = '3', ...others] = args;
if (!playerDir) {
  console.error('usage: node bench/web-player.mjs [--trace] PLAYER_DIR [SECONDS] [RUNS] [OTHER_PLAYER_DIR...]');
  process.exit(64);
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ticksPerSecond = 100;  // USER_HZ, as /proc counts

// CPU seconds so far of the renderer processes' threads: the main thread, and dedicated
// workers (Chromium names their threads so).
function rendererThreads() {
  const threads = { main: 0, workers: 0 };
  for (const p of processTree(process.pid)) {
    try {
      if (!fs.readFileSync(`/proc/${p}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      for (const tid of fs.readdirSync(`/proc/${p}/task`)) {
        const stat = fs.readFileSync(`/proc/${p}/task/${tid}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        const seconds = (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
        if (tid === String(p)) threads.main += seconds;
        else if (/DedicatedWorker/.test(name)) threads.workers += seconds;
      }
    } catch { /* gone meanwhile */ }
  }
  return threads;
}

// Every process below `pid` and itself.
function processTree(pid) {
  return [pid, ...descendants(pid)];
}

// CPU seconds of each kind of Chromium process below this one so far (the one browser that
// runs; processes that ended are lost, so the figures are taken while the page runs).
function browserCpu() {
  const byKind = {};
  for (const p of processTree(process.pid)) {
    try {
      const cmdline = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8');
      if (!cmdline.includes('chromium')) continue;
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const kind = /--type=([a-z-]+)/.exec(cmdline)?.[1] ?? 'browser';
      byKind[kind] = (byKind[kind] ?? 0) + (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
    } catch { /* gone meanwhile */ }
  }
  return byKind;
}
const total = (byKind) => Object.values(byKind).reduce((a, b) => a + b, 0);

// A thread's time in a trace (the page's main thread, CrRendererMain, or its workers,
// DedicatedWorker thread) by top-level task and by the events within, ms.
function traceBreakdown(events, perSecondDivisor, threadName = 'CrRendererMain') {
  const threads = events.filter((e) => e.name === 'thread_name' && e.args?.name === threadName)
    .map((e) => `${e.pid}/${e.tid}`);
  const own = events.filter((e) => threads.includes(`${e.pid}/${e.tid}`) && e.ph === 'X' && e.dur);
  const sums = new Map();
  for (const e of own) sums.set(e.name, (sums.get(e.name) ?? 0) + e.dur / 1000);
  return [...sums].sort((a, b) => b[1] - a[1]).slice(0, 18)
    .map(([name, ms]) => `    ${(ms / perSecondDivisor).toFixed(2).padStart(7)} ms/s  ${name}`).join('\n');
}

const BROWSERS = {
  'software compositing': [],
  'GPU compositing': ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--enable-features=Vulkan', '--use-vulkan=swiftshader'],
};
// A page of one player, drawing as `renderer` says.
const pages = fs.mkdtempSync(path.join(os.tmpdir(), 'web-player-bench-'));
for (const renderer of ['webgl', '2d']) {
  for (const tag of ['intro-player', 'showpic-view']) {
    fs.writeFileSync(path.join(pages, `${tag}-${renderer}.html`), `<!doctype html><meta charset="utf-8">
<script type="module" src="/player-element.js"></script><${tag} renderer="${renderer}"></${tag}>`);
  }
}

// What both floors do with their canvas's context: one row changed at every animation frame.
const changeOneRowEveryFrame = `const row = new ImageData(320, 1);
let y = 0;
const tick = () => {
  row.data.fill(y & 255);
  context.putImageData(row, 0, y);
  y = (y + 1) % 200;
  requestAnimationFrame(tick);
};
requestAnimationFrame(tick);`;
// The floor: a page that only changes one row of a 320x200 canvas at every animation frame,
// scaled up as the player's is. Any page that shows a new picture at every frame costs this.
fs.writeFileSync(path.join(pages, 'floor.html'), `<!doctype html><meta charset="utf-8">
<canvas width="320" height="200" style="width: 960px; height: 600px; image-rendering: pixelated"></canvas>
<script>
const context = document.querySelector('canvas').getContext('2d');
${changeOneRowEveryFrame}
</script>`);
// The same drawn by a worker into the canvas handed to it: the page's own thread does nothing
// a frame. Any player that runs and draws in a worker costs this.
fs.writeFileSync(path.join(pages, 'floor-worker.html'), `<!doctype html><meta charset="utf-8">
<canvas width="320" height="200" style="width: 960px; height: 600px; image-rendering: pixelated"></canvas>
<script>
const canvas = document.querySelector('canvas').transferControlToOffscreen();
new Worker('floor-worker.js', { type: 'module' }).postMessage(canvas, [canvas]);
</script>`);
fs.writeFileSync(path.join(pages, 'floor-worker.js'), `onmessage = ({ data: canvas }) => {
  const context = canvas.getContext('2d', { alpha: false });
  ${changeOneRowEveryFrame}
};`);

async function measureFloor(browserName, floorPage, label) {
  const server = await serve({ '/bench/': pages, '/': pages });
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', ...BROWSERS[browserName]] });
  const task = [], whole = [], workers = [];
  for (let run = 0; run < Number(runs); ++run) {
    const page = await browser.newPage();
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.goto(`${server.url}/bench/${floorPage}`);
    await page.waitForTimeout(500);
    const taskSeconds = async () =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const startTask = await taskSeconds(), startWhole = total(browserCpu()), startThreads = rendererThreads();
    await page.waitForTimeout(Number(seconds) * 1000);
    task.push(((await taskSeconds()) - startTask) / Number(seconds));
    whole.push((total(browserCpu()) - startWhole) / Number(seconds));
    const endThreads = rendererThreads();
    workers.push((endThreads.workers - startThreads.workers) / Number(seconds));
    await page.close();
  }
  await browser.close();
  await server.close();
  console.log(`floor (one canvas row a frame${label}), ${browserName}: main thread ${(median(task) * 1000).toFixed(1)} ms a second, ` +
    `whole browser ${(median(whole) * 1000).toFixed(1)} ms, worker threads ${(median(workers) * 1000).toFixed(1)} ms`);
}

async function measure(dir, browserName, renderer) {
  const server = await serve({ '/': dir, '/bench/': pages });
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', ...BROWSERS[browserName]] });
  const startups = [], taskPerSecond = [], scriptPerSecond = [], wholePerSecond = [], speeds = [], splits = [];
  const mainThreadPerSecond = [], workersPerSecond = [];
  let drawnBy = '';
  for (let run = 0; run < Number(runs); ++run) {
    const page = await browser.newPage();
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.goto(`${server.url}/bench/intro-player-${renderer}.html`);
    await page.waitForFunction(() => performance.getEntriesByName('player-first-frame').length > 0);
    startups.push(await page.evaluate(() => performance.getEntriesByName('player-first-frame')[0].startTime));
    // Where it runs: a player that can say so (a worker, or the page); else on the page.
    drawnBy = await page.evaluate(() => {
      const debug = document.querySelector('intro-player').debug;
      return `${debug.renderer ?? '2d canvas'}, in the ${debug.runsIn ?? 'page'}`;
    });
    await page.waitForTimeout(500);  // past the start-up's own work
    const sample = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      const metric = (name) => metrics.find((m) => m.name === name).value;
      // A player in a worker is asked for its clock; one on the page has it at hand.
      const state = await page.evaluate(async () => {
        const element = document.querySelector('intro-player');
        return element.debug.current ? (await element.debug.current()).timeMs : element.core.timeMs;
      });
      return { task: metric('TaskDuration'), script: metric('ScriptDuration'), cpu: browserCpu(), threads: rendererThreads(),
        emulatedMs: state };
    };
    const tracing = trace && run === 0;
    if (tracing) await browser.startTracing(page, { categories: ['devtools.timeline', 'blink', 'cc', 'gpu', 'toplevel', 'v8'] });
    const start = await sample();
    await page.waitForTimeout(Number(seconds) * 1000);
    const end = await sample();
    const emulatedSeconds = (end.emulatedMs - start.emulatedMs) / 1000;
    if (tracing) {
      const events = JSON.parse((await browser.stopTracing()).toString()).traceEvents;
      console.log(`  trace of one run (${browserName}, ${renderer}), the page's main thread per emulated second:`);
      console.log(traceBreakdown(events, emulatedSeconds));
      const worker = traceBreakdown(events, emulatedSeconds, 'DedicatedWorker thread');
      if (worker) console.log(`  and its worker threads:\n${worker}`);
    }
    taskPerSecond.push((end.task - start.task) / emulatedSeconds);
    scriptPerSecond.push((end.script - start.script) / emulatedSeconds);
    wholePerSecond.push((total(end.cpu) - total(start.cpu)) / emulatedSeconds);
    mainThreadPerSecond.push((end.threads.main - start.threads.main) / emulatedSeconds);
    workersPerSecond.push((end.threads.workers - start.threads.workers) / emulatedSeconds);
    splits.push(Object.keys(end.cpu).map((k) => [k, (end.cpu[k] - (start.cpu[k] ?? 0)) / emulatedSeconds]));
    speeds.push(emulatedSeconds / Number(seconds));
    await page.close();
  }
  // A picture waiting for its key: the page asks for no frames then.
  const idlePage = await browser.newPage();
  const idleCdp = await idlePage.context().newCDPSession(idlePage);
  await idleCdp.send('Performance.enable');
  await idlePage.goto(`${server.url}/bench/showpic-view-${renderer}.html`);
  await idlePage.waitForFunction(() => document.querySelector('showpic-view')?.core?.idle);
  const taskSeconds = async () =>
    (await idleCdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await idlePage.waitForTimeout(500);
  const idleStart = await taskSeconds(), idleWholeStart = total(browserCpu());
  await idlePage.waitForTimeout(Number(seconds) * 1000);
  const idleCpu = (await taskSeconds()) - idleStart, idleWhole = total(browserCpu()) - idleWholeStart;
  await browser.close();
  await server.close();
  const ms = (v) => (v * 1000).toFixed(1);
  const list = (values) => values.map(ms).join(', ');
  const middle = splits[wholePerSecond.indexOf(median(wholePerSecond))];
  console.log(`${dir}, ${browserName}, renderer="${renderer}" (drawn by: ${drawnBy})`);
  console.log(`  start-up to first frame: ${median(startups).toFixed(0)} ms (${startups.map((v) => v.toFixed(0)).join(', ')})`);
  console.log(`  CPU per second of intro: main thread ${ms(median(taskPerSecond))} ms (${list(taskPerSecond)}), ` +
    `of it script and WebAssembly ${ms(median(scriptPerSecond))} ms; whole browser ${ms(median(wholePerSecond))} ms ` +
    `(${list(wholePerSecond)}: ${middle.map(([k, v]) => `${k} ${ms(v)}`).join(', ')}); ` +
    `the intro's clock ran ${median(speeds).toFixed(3)} s a second`);
  console.log(`  the page's process by thread (from /proc): main thread ${ms(median(mainThreadPerSecond))} ms, ` +
    `worker threads ${ms(median(workersPerSecond))} ms`);
  console.log(`  CPU per second while a picture waits for its key: main thread ${((idleCpu * 1000) / Number(seconds)).toFixed(2)} ms, ` +
    `whole browser ${((idleWhole * 1000) / Number(seconds)).toFixed(2)} ms`);
}

for (const browserName of Object.keys(BROWSERS)) {
  await measureFloor(browserName, 'floor.html', '');
  await measureFloor(browserName, 'floor-worker.html', ', drawn by a worker');
  for (const dir of [playerDir, ...others]) {
    // A player that draws one way only (no frame-view.js) is measured once.
    const renderers = fs.existsSync(path.join(dir, 'frame-view.js')) ? ['webgl', '2d'] : ['2d'];
    for (const renderer of renderers) await measure(dir, browserName, renderer);
  }
}
fs.rmSync(pages, { recursive: true });
