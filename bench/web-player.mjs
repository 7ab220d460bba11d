// The web player in headless Chromium: start-up to the first frame on the canvas, and the
// CPU time the page spends on each second of the built-in intro playing in real time
// (Chromium's performance metrics: TaskDuration, all of the page's main-thread work), and
// the same while a picture waits for its key.
//   node bench/web-player.mjs PLAYER_DIR [SECONDS] [RUNS]
// Build the player first: ./setup.sh web (PLAYER_DIR build-web/player).

import { chromium } from '../web/node_modules/playwright-core/index.mjs';
import { serve } from '../web/test/static-server.mjs';

const [playerDir, seconds = '10', runs = '3'] = process.argv.slice(2);
if (!playerDir) {
  console.error('usage: node bench/web-player.mjs PLAYER_DIR [SECONDS] [RUNS]');
  process.exit(64);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const server = await serve({ '/': playerDir });
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const startups = [], cpuPerSecond = [], speeds = [];
for (let run = 0; run < Number(runs); ++run) {
  const page = await browser.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.goto(`${server.url}/index.html`);
  await page.waitForFunction(() => performance.getEntriesByName('player-first-frame').length > 0);
  startups.push(await page.evaluate(() => performance.getEntriesByName('player-first-frame')[0].startTime));
  const sample = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    const taskSeconds = metrics.find((m) => m.name === 'TaskDuration').value;
    const state = await page.evaluate(() => {
      const core = document.querySelector('intro-player').core;
      return { emulatedMs: core.timeMs, refresh: core.refresh };
    });
    return { taskSeconds, ...state };
  };
  const start = await sample();
  await page.waitForTimeout(Number(seconds) * 1000);
  const end = await sample();
  const emulatedSeconds = (end.emulatedMs - start.emulatedMs) / 1000;
  cpuPerSecond.push((end.taskSeconds - start.taskSeconds) / emulatedSeconds);
  speeds.push(emulatedSeconds / Number(seconds));
  await page.close();
}
// A picture waiting for its key: the page asks for no frames then.
const idlePage = await browser.newPage();
const idleCdp = await idlePage.context().newCDPSession(idlePage);
await idleCdp.send('Performance.enable');
await idlePage.goto(`${server.url}/index.html?program=showpic`);
await idlePage.waitForFunction(() => document.querySelector('showpic-view')?.core?.idle);
const taskSeconds = async () =>
  (await idleCdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
const idleStart = await taskSeconds();
await idlePage.waitForTimeout(Number(seconds) * 1000);
const idleCpu = (await taskSeconds()) - idleStart;
await browser.close();
await server.close();
console.log(`start-up to first frame: ${median(startups).toFixed(0)} ms (median of ${runs}: ${startups.map((v) => v.toFixed(0)).join(', ')})`);
console.log(`CPU time per second of intro: ${(median(cpuPerSecond) * 1000).toFixed(1)} ms ` +
  `(median of ${runs}: ${cpuPerSecond.map((v) => (v * 1000).toFixed(1)).join(', ')}); ` +
  `the intro's clock ran ${median(speeds).toFixed(3)} s a second of wall time`);
console.log(`CPU time per second while a picture waits for its key: ${((idleCpu * 1000) / Number(seconds)).toFixed(2)} ms`);
