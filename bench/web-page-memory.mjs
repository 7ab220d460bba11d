// The web page given a file of 700 MiB: the tab's peak memory and the time to its first
// frame or message, by address (a body the server generates, 700 MiB with a Content-Length)
// and opened from disk (a sparse file), beside the built-in intro alone. The tab's memory is
// the peak resident set (VmHWM, /proc) of the page's renderer processes, each run in a
// fresh headless Chromium so that nothing earlier counts.
//   node bench/web-page-memory.mjs PLAYER_DIR [RUNS] [BEFORE_PLAYER_DIR] [HEAD.EXE]
// HEAD.EXE starts the file (default: nothing, all zeros); a BEFORE_PLAYER_DIR (another
// build's player) is measured the same way, side by side. Build first: ./setup.sh web.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from '../web/node_modules/playwright-core/index.mjs';
import { sendGenerated, serve } from '../web/test/static-server.mjs';
import { descendants } from './process-tree.mjs';

const [playerDir, runs = '3', beforeDir, headFile] = process.argv.slice(2);
if (!playerDir) {
  console.error('usage: node bench/web-page-memory.mjs PLAYER_DIR [RUNS] [BEFORE_PLAYER_DIR] [HEAD.EXE]');
  process.exit(64);
}
const size = 700 * 2 ** 20;
const head = headFile ? fs.readFileSync(headFile) : new Uint8Array(0);
const patienceMs = 60_000;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'web-page-memory-'));
const sparse = path.join(scratch, 'large.exe');
fs.writeFileSync(sparse, head);
fs.truncateSync(sparse, size);

// The peak resident memory of the renderers below `ancestor`, MiB.
function rendererPeakMiB(ancestor) {
  let peak = 0;
  for (const pid of descendants(ancestor)) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      const kib = Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
      peak = Math.max(peak, kib / 1024);
    } catch { /* gone meanwhile */ }
  }
  return peak;
}

async function measure(dir, how) {
  const server = await serve({ '/': dir }, {
    handlers: { '/big/': (request, response) => sendGenerated(response, { size, head }) },
  });
  // Launched, not connected to: a file to open is handed over by its path, as a visitor's is.
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  const page = await browser.newPage();
  const start = Date.now();
  if (how === 'by address') {
    await page.goto(`${server.url}/index.html?file=big/large.exe`);
  } else {
    await page.goto(`${server.url}/index.html`);
  }
  if (how === 'opened') {
    // The page listens once it has started the built-in.
    await page.waitForFunction(() => document.querySelector('#stage > *')?.core?.refresh >= 1);
    await page.setInputFiles('#file', sparse);
  }
  // The first frame of the file's run, or its message.
  const shown = await page.waitForFunction((how) => {
    const e = document.querySelector('#stage > *');
    if (!e) return false;
    if (how === 'opened' && !e.file) return false;
    return e.core?.refresh >= 1 || !e.shadowRoot.querySelector('.message').hidden;
  }, how, { timeout: patienceMs, polling: 50 }).then(() => true, () => false);
  const ms = Date.now() - start;
  const peak = rendererPeakMiB(process.pid);  // the browser is this process's child
  await browser.close();
  await server.close();
  return { peak, ms: shown ? ms : null };
}

const builds = [['this build', playerDir], ...(beforeDir ? [['before', beforeDir]] : [])];
for (const how of ['built-in alone', 'by address', 'opened']) {
  for (const [label, dir] of builds) {
    const results = [];
    for (let run = 0; run < Number(runs); ++run) results.push(await measure(dir, how));
    const peaks = results.map((r) => r.peak);
    const times = results.map((r) => r.ms);
    const shown = times.every((t) => t !== null);
    console.log(`${how}, ${label}: tab peak ${median(peaks).toFixed(0)} MiB (median of ${runs}: ` +
      `${peaks.map((v) => v.toFixed(0)).join(', ')}); ` +
      (shown ? `first frame or message after ${median(times)} ms`
        : `nothing shown within ${patienceMs / 1000} s in ${times.filter((t) => t === null).length} of ${runs}`));
  }
}
fs.rmSync(scratch, { recursive: true, force: true });
