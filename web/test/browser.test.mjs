// The web player in headless Chromium, against the native programs: the same file, options
// and keys give the same frames, refresh by refresh, and a bad file the same message.
// Run by tests/web/run-browser-tests.sh, which names the folders and programs:
//   PLAYER_DIR FILES_DIR WORK_DIR INTRO SHOWPIC CHROMIUM

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';
import { sendGenerated, serve } from './static-server.mjs';

const env = process.env;
const run = promisify(execFile);

let server, otherSite, browser, page;
// A second browser without WebGL, whose canvases cannot be handed to a worker either: the
// player runs on the page and draws into a 2D canvas. (Chromium's switches leave WebGL in
// workers, so the page's own path is the one that meets a browser without it.)
let plainBrowser, plainPage;
const sentBytes = new Map();  // name of a generated body -> bytes the server wrote

// /big/SIZE/HEAD/sized|unsized/NAME: SIZE bytes, the file HEAD of FILES_DIR (- for none) and
// then zeros. /redirect/NAME?to=URL: sent on to URL.
const handlers = {
  '/big/': (request, response, rest) => {
    const [size, head, sized, name] = rest.split('/');
    sendGenerated(response, {
      size: Number(size), sized: sized === 'sized',
      head: head === '-' ? undefined : fs.readFileSync(path.join(env.FILES_DIR, head)),
      sent: (bytes) => sentBytes.set(name, bytes),
    });
  },
  '/redirect/': (request, response) => {
    response.writeHead(302, { location: new URL(request.url, 'http://x').searchParams.get('to') }).end();
  },
};

before(async () => {
  server = await serve({ '/': env.PLAYER_DIR, '/files/': env.FILES_DIR, '/runs/': path.join(env.WORK_DIR, 'runs') },
    { handlers });
  // Another origin on this machine, which lets every site read its files.
  otherSite = await serve({ '/files/': env.FILES_DIR }, { cors: true });
  browser = await chromium.launch({ executablePath: env.CHROMIUM, args: ['--no-sandbox'] });
  page = await browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  plainBrowser = await chromium.launch({ executablePath: env.CHROMIUM, args: ['--no-sandbox', '--disable-webgl'] });
  plainPage = await plainBrowser.newPage();
  await plainPage.addInitScript(() => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; });
  plainPage.on('pageerror', (error) => console.error('page error (no WebGL):', error.message));
});

after(async () => {
  await browser?.close();
  await plainBrowser?.close();
  await server?.close();
  await otherSite?.close();
});

// The native run's frames: one PNG a refresh, the last the display the program left; the
// run's folder name and the refreshes. The same run asked for again is recorded once.
const recorded = new Map();
async function recordNatively(name, program, args) {
  const key = JSON.stringify([program, args]);
  if (recorded.has(key)) return recorded.get(key);
  const folder = path.join(env.WORK_DIR, 'runs', name);
  fs.mkdirSync(folder, { recursive: true });
  await run(program, ['--headless', '--record', `${folder}/`, '--screenshot', `${folder}-shot.png`, ...args]
    .filter((a, i, all) => program === env.SHOWPIC || !(a === '--screenshot' || all[i - 1] === '--screenshot')),
  { cwd: env.FILES_DIR }).catch((e) => { if (e.code === undefined || e.code >= 64) throw e; });
  const refreshes = fs.readdirSync(folder).filter((f) => f.endsWith('.png')).sort().map((f) => Number(f.slice(0, -4)));
  recorded.set(key, { runName: name, refreshes });
  return recorded.get(key);
}

// Plays `markup` (one element) paused, and steps it through every refresh the native run
// recorded, pressing the keys at theirs; every canvas is compared with the native PNG.
// Returns what differed, the player's state at the end and what drew its canvas.
async function playAndCompare(markup, runName, refreshes, keys, on = page) {
  await on.goto(`${server.url}/index.html?paused`);
  return on.evaluate(async ({ markup, runName, refreshes, keys }) => {
    const stage = document.getElementById('stage');
    stage.innerHTML = markup;
    const element = stage.firstElementChild;
    await new Promise((resolve) => element.addEventListener('ready', resolve, { once: true }));
    const debug = element.debug;
    const shown = () => debug.pixels();
    const expected = async (url) => {
      const bitmap = await createImageBitmap(await (await fetch(url)).blob(),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      scratch.drawImage(bitmap, 0, 0);
      return scratch.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const differences = [];
    let screenshotCompared = null;
    for (const refresh of refreshes) {
      const reached = await debug.stepTo(refresh);
      const finalFrame = refresh === refreshes[refreshes.length - 1];
      if (reached !== refresh || debug.state.finished !== finalFrame) {
        differences.push(`refresh ${refresh}: the player is at ${reached}, finished ${debug.state.finished}`);
        break;
      }
      const want = await expected(`/runs/${runName}/${String(refresh).padStart(6, '0')}.png`);
      const got = await shown();
      if (got.width !== want.width || got.height !== want.height) {
        differences.push(`refresh ${refresh}: ${got.width}x${got.height}, natively ${want.width}x${want.height}`);
      } else {
        const at = got.data.findIndex((v, i) => v !== want.data[i]);
        if (at >= 0) differences.push(`refresh ${refresh}: pixel ${Math.floor(at / 4)} differs`);
      }
      if (differences.length >= 5) break;
      if (debug.state.idle && screenshotCompared === null && runName.startsWith('showpic')) {
        const shot = await expected(`/runs/${runName}-shot.png`);
        screenshotCompared = shot.data.every((v, i) => v === got.data[i]) ? 'same' : `differs at refresh ${refresh}`;
      }
      for (const { key, at } of keys) {
        if (at === refresh) debug.press(key);
        if (at + 2 === refresh) debug.press(key, true);
      }
    }
    return { differences, state: debug.state, screenshotCompared, renderer: debug.renderer, runsIn: debug.runsIn };
  }, { markup, runName, refreshes, keys });
}

const keyArgs = (keys) => (keys.length ? ['--keys', keys.map(({ key, at }) => `${key}@${at}`).join(',')] : []);

describe('intros play frame for frame as natively', () => {
  // plain: in the browser without WebGL, drawn into a 2D canvas on the page; else in a
  // worker, through WebGL or, asked so, a 2D canvas.
  const cases = [
    { name: 'intro-built-in', file: null, keys: [{ key: 'esc', at: 300 }] },
    { name: 'intro-builder-made', file: 'built-intro.exe', keys: [{ key: 'kp-plus', at: 200 }] },
    { name: 'intro-built-in-no-webgl', file: null, keys: [{ key: 'esc', at: 300 }], plain: true },
    { name: 'intro-built-in-2d', file: null, keys: [{ key: 'esc', at: 300 }], renderer: '2d' },
  ];
  for (const { name, file, keys, plain = false, renderer = 'webgl' } of cases) {
    test(name, async () => {
      const { runName, refreshes } = await recordNatively(name, env.INTRO, [...keyArgs(keys), ...(file ? [file] : [])]);
      assert.ok(refreshes.length > 300, `the native run recorded ${refreshes.length} frames`);
      const src = file ? ` src="/files/${file}"` : '';
      // WebGL asked for: drawn so even where the CPU draws it (here); without WebGL, the 2D canvas.
      const result = await playAndCompare(`<intro-player paused renderer="${renderer}"${src}></intro-player>`, runName,
        refreshes, keys, plain ? plainPage : page);
      assert.equal(result.renderer, plain || renderer === '2d' ? '2d' : 'webgl2');
      assert.equal(result.runsIn, plain ? 'page' : 'worker');
      assert.deepEqual(result.differences, []);
      assert.equal(result.state.exitCode, 0);
      assert.equal(result.state.messages, '');
    });
  }
});

describe('built-in pictures show on every machine as natively', () => {
  const cases = [
    { machine: 'vga', depth: 8, exitCode: 0 },
    { machine: 'vga', depth: 4, exitCode: 0 },
    { machine: 'ega', depth: 4, exitCode: 0 },
    { machine: 'cga', depth: 1, exitCode: 0 },
    { machine: 'hercules', depth: 1, tint: 'amber', exitCode: 0 },
    { machine: 'ega', depth: 8, exitCode: 2 },        // Inappropriate video card.
    { machine: 'vga-mono', depth: 1, exitCode: 1 },   // no graphics card
    { machine: 'ega-mono', depth: 1, exitCode: 1 },
    { machine: 'ega', depth: 4, exitCode: 0, plain: true },
    { machine: 'cga', depth: 1, exitCode: 0, plain: true },
  ];
  for (const { machine, depth, tint = 'white', exitCode, plain = false } of cases) {
    const name = `showpic-${machine}-${depth}-${tint}${plain ? '-no-webgl' : ''}`;
    test(name, async () => {
      const keys = [{ key: 'enter', at: 150 }];
      const { runName, refreshes } = await recordNatively(name, env.SHOWPIC,
        ['--machine', machine, '--depth', String(depth), '--mono-tint', tint, ...keyArgs(keys)]);
      const markup = `<showpic-view paused renderer="webgl" machine="${machine}" depth="${depth}" mono-tint="${tint}"></showpic-view>`;
      const result = await playAndCompare(markup, runName, refreshes, keys, plain ? plainPage : page);
      assert.equal(result.renderer, plain ? '2d' : 'webgl2');
      assert.equal(result.runsIn, plain ? 'page' : 'worker');
      assert.deepEqual(result.differences, []);
      assert.equal(result.state.exitCode, exitCode);
      if (exitCode === 0) assert.equal(result.screenshotCompared, 'same');
    });
  }
});

// The WCAG contrast ratio of an element's text against its background.
async function contrastOf(locator) {
  return locator.evaluate((element) => {
    const rgb = (text) => text.match(/[\d.]+/g).slice(0, 3).map(Number);
    const luminance = (text) => {
      const [r, g, b] = rgb(text).map((v) => {
        const c = v / 255;
        return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const style = getComputedStyle(element);
    const [a, b] = [luminance(style.color), luminance(style.backgroundColor)].sort((x, y) => y - x);
    return (a + 0.05) / (b + 0.05);
  });
}

describe('a bad file shows the message the native program prints', () => {
  const cases = [
    ['intro', 'not-a-program.exe'],
    ['intro', 'short-intro.exe'],
    ['intro', 'picture.exe'],
    ['showpic', 'built-intro.exe'],
    ['showpic', 'not-a-program.exe'],
  ];
  for (const [program, file] of cases) {
    test(`${program} ${file}`, async () => {
      const native = await run(program === 'intro' ? env.INTRO : env.SHOWPIC, ['--headless', file],
        { cwd: env.FILES_DIR }).then(() => null, (e) => e);
      assert.ok(native && native.code === 65, `natively exit ${native?.code}`);
      // Opened by address, as a link to the page would.
      await page.goto(`${server.url}/index.html?program=${program}&file=files/${file}`);
      const player = page.locator(program === 'intro' ? 'intro-player' : 'showpic-view');
      const message = player.locator('.message');
      await message.waitFor({ state: 'visible' });
      assert.equal(await message.textContent(), native.stderr.trim());
      // The message alone: no black screen, no buttons that could do nothing; legible.
      assert.equal(await player.locator('.screen').isVisible(), false);
      assert.equal(await player.locator('.bar').isVisible(), false);
      assert.ok(await contrastOf(message) >= 4.5, `contrast ${await contrastOf(message)}`);
    });
  }
});

// How often the page asked for a file whose address ends so, while `action` ran.
async function requestsFor(ending, action) {
  let count = 0;
  const onRequest = (request) => { if (new URL(request.url()).pathname.endsWith(ending)) ++count; };
  page.on('request', onRequest);
  try {
    await action();
  } finally {
    page.off('request', onRequest);
  }
  return count;
}

test('by default the frames go through WebGL only where a GPU draws it, else through a 2D canvas', async () => {
  // Headless Chromium draws WebGL with SwiftShader, on the CPU.
  const rendererOf = async (on, markup) => {
    await on.goto(`${server.url}/index.html?paused`);
    return on.evaluate(async (markup) => {
      const stage = document.getElementById('stage');
      stage.innerHTML = markup;
      const element = stage.firstElementChild;
      await new Promise((resolve) => element.addEventListener('ready', resolve, { once: true }));
      return element.debug.renderer;
    }, markup);
  };
  assert.equal(await rendererOf(page, '<intro-player paused></intro-player>'), '2d');
  assert.equal(await rendererOf(page, '<intro-player paused renderer="2d"></intro-player>'), '2d');
  assert.equal(await rendererOf(page, '<intro-player paused renderer="webgl"></intro-player>'), 'webgl2');
  assert.equal(await rendererOf(plainPage, '<intro-player paused renderer="webgl"></intro-player>'), '2d');
});

test('a picture by address plays in the viewer without being told so', async () => {
  const fetched = await requestsFor('/files/picture.exe', async () => {
    await page.goto(`${server.url}/index.html?file=files/picture.exe`);
    await page.waitForFunction(() => document.querySelector('showpic-view')?.core?.refresh >= 1);
  });
  assert.equal(fetched, 1, 'the file is fetched once');
  assert.equal(await page.locator('intro-player').count(), 0);
  assert.equal(await page.locator('showpic-view .message').isVisible(), false);
});

test('a file from another site is not opened by address', async () => {
  await page.goto(`${server.url}/index.html?file=${encodeURIComponent('http://example.invalid/DEMO.EXE')}`);
  const message = page.locator('intro-player .message');
  await message.waitFor({ state: 'visible' });
  assert.match(await message.textContent(), /only files from this site/);
});

test('an archive page embeds a player with the tag alone, and it plays at its clock', async () => {
  fs.writeFileSync(path.join(env.FILES_DIR, 'archive.html'), `<!doctype html>
    <script type="module" src="/player-element.js"></script>
    <intro-player src="built-intro.exe"></intro-player>`);
  const fetched = await requestsFor('/files/built-intro.exe', async () => {
    await page.goto(`${server.url}/files/archive.html`);
    await page.waitForFunction(() => document.querySelector('intro-player').core?.refresh >= 10);
  });
  assert.equal(fetched, 1, 'the file is fetched once');
  // Paced by the emulated clock: no further on than the wall time since the first frame
  // (which shows at one refresh period), give or take the timing of the animation frames
  // (their time stamps are when a frame began, up to a display refresh or two before).
  const { timeMs, wallMs } = await page.evaluate(() => {
    const core = document.querySelector('intro-player').core;
    const firstFrame = performance.getEntriesByName('player-first-frame')[0].startTime;
    return { timeMs: core.timeMs - core.periodMs, wallMs: performance.now() - firstFrame + 50 };
  });
  assert.ok(timeMs <= wallMs, `${timeMs} ms of emulated time after ${wallMs} ms`);
});

test('the viewer\'s choices are out of the way while an intro plays', async () => {
  await page.goto(`${server.url}/index.html`);
  await page.waitForFunction(() => document.querySelector('intro-player')?.core?.refresh >= 1);
  assert.equal(await page.locator('#picture-options').isVisible(), false);
  assert.equal(await page.locator('#picture-options').evaluate((f) => f.disabled), true);
  await page.selectOption('#program', 'showpic');
  await page.waitForFunction(() => document.querySelector('showpic-view')?.core?.refresh >= 1);
  assert.equal(await page.locator('#picture-options').evaluate((f) => f.disabled), false);
  assert.equal(await page.locator('#not-started').count(), 0, 'the started page says nothing of starting');
});

test('the page offers each page option of the option table at its default, and the player takes every choice', async () => {
  const { PAGE_OPTIONS } = await import(pathToFileURL(path.join(env.PLAYER_DIR, 'page-options.js')).href);
  assert.ok(PAGE_OPTIONS.length > 0);
  await page.goto(`${server.url}/index.html`);
  await page.waitForFunction(() => document.querySelector('intro-player')?.core?.refresh >= 1);
  for (const { attribute, choices, default: value } of PAGE_OPTIONS) {
    const select = page.locator(`select#${attribute}`);
    assert.deepEqual(await select.evaluate((s) => [...s.options].map((o) => o.value)), choices, attribute);
    assert.equal(await select.inputValue(), value, attribute);
  }
  const opened = await page.evaluate(async (options) => {
    const { PlayerCore } = await import('/player-core.js');
    const core = await PlayerCore.create();
    const codes = options.flatMap(({ attribute, programs, choices }) => programs.flatMap((program) =>
      choices.map((choice) => `${program} ${attribute}=${choice}: ${core.open(program, null, '', { [attribute]: choice })}`)));
    const unknown = core.open('showpic', null, '', { colour: 'red' });
    return { codes, unknown, message: core.messages };
  }, PAGE_OPTIONS);
  for (const line of opened.codes) assert.match(line, /: 0$/);
  assert.equal(opened.unknown, 64);
  assert.equal(opened.message, 'showpic: no page option is called "colour"');
});

test('a player put in place of another leaves no worker behind', async () => {
  await page.goto(`${server.url}/index.html`);
  const playing = () => page.waitForFunction(() => document.querySelector('#stage > *')?.core?.refresh >= 1);
  await playing();
  for (const program of ['showpic', 'intro', 'showpic']) {
    await page.selectOption('#program', program);
    await playing();
  }
  // Each element has had a worker; those of the three taken away end once they are collected.
  const cdp = await page.context().newCDPSession(page);
  for (let tries = 0; page.workers().length > 1 && tries < 50; ++tries) {
    await cdp.send('HeapProfiler.collectGarbage');
    await page.waitForTimeout(100);
  }
  assert.equal(page.workers().length, 1);
  await cdp.detach();
});

test('opened as a file, the page says how to serve it', async () => {
  await page.goto(`file://${path.resolve(env.PLAYER_DIR)}/index.html`);
  const notice = page.locator('#not-started');
  await notice.waitFor({ state: 'visible', timeout: 5000 });
  assert.match(await notice.textContent(), /python3 -m http\.server/);
  assert.ok(await contrastOf(notice) >= 4.5);
});

test('a page of many players runs only those on the screen, and a poster waits for a click', async () => {
  fs.writeFileSync(path.join(env.FILES_DIR, 'many.html'), `<!doctype html>
    <script type="module" src="/player-element.js"></script>
    <intro-player id="first" src="built-intro.exe"></intro-player>
    <div style="height: 4000px"></div>
    <intro-player id="below" src="built-intro.exe"></intro-player>
    <intro-player id="poster" poster src="built-intro.exe"></intro-player>`);
  await page.goto(`${server.url}/files/many.html`);
  await page.waitForFunction(() => document.querySelector('#first').core?.refresh >= 30);
  const refreshOf = (id) => page.evaluate((id) => document.getElementById(id).core?.refresh ?? null, id);
  assert.ok((await refreshOf('below')) <= 1, `out of sight, it went on to ${await refreshOf('below')}`);
  assert.equal(await refreshOf('poster'), null, 'nothing runs before the click');
  await page.locator('#below').scrollIntoViewIfNeeded();
  await page.waitForFunction(() => document.querySelector('#below').core?.refresh >= 10);
  const first = await refreshOf('first');
  await page.waitForTimeout(300);
  assert.equal(await refreshOf('first'), first, 'scrolled away, it stands still');
  await page.locator('#poster .poster').click();
  await page.waitForFunction(() => document.querySelector('#poster').core?.refresh >= 10);
});

// A file of `size` bytes on disk that takes none: HEAD (a file of FILES_DIR, or nothing), then
// a hole of zeros. The native programs read it as the page gets the generated body.
function sparseFile(name, size, head) {
  const folder = path.join(env.WORK_DIR, 'sparse');
  fs.mkdirSync(folder, { recursive: true });
  const file = path.join(folder, name);
  fs.writeFileSync(file, head ? fs.readFileSync(path.join(env.FILES_DIR, head)) : new Uint8Array(0));
  fs.truncateSync(file, size);
  return file;
}

async function runNatively(program, file) {
  const keys = program === 'intro' ? ['--keys', 'esc@2'] : [];
  const native = await run(program === 'intro' ? env.INTRO : env.SHOWPIC, ['--headless', ...keys, path.basename(file)],
    { cwd: path.dirname(file) }).then(() => ({ code: 0, stderr: '' }), (e) => e);
  if (typeof native.code !== 'number') throw native;  // not run at all
  return { code: native.code, line: native.stderr.trim() };
}

// Once the player has played its first refresh or given its message: the message ('' for
// none), whether it plays, and its exit code (-1 while it plays, null when it got no file).
async function outcome(tag) {
  const element = page.locator(tag);
  await page.waitForFunction((tag) => {
    const e = document.querySelector(tag);
    return e && (e.core?.refresh >= 1 || !e.shadowRoot.querySelector('.message').hidden);
  }, tag);
  const message = element.locator('.message');
  return {
    line: (await message.isVisible()) ? await message.textContent() : '',
    plays: await element.evaluate((e) => e.core?.refresh >= 1 && e.core.exitCode === -1),
    exitCode: await element.evaluate((e) => e.core?.exitCode ?? null),
  };
}

// What the page shows for a file the native program played (exit 0) or refused.
const asNatively = ({ code, line }) => (code === 0 ? { line: '', plays: true, exitCode: -1 }
  : { line, plays: false, exitCode: code });

const GiB = 2 ** 30;

describe('a file too large or empty gets what the native program gives it, read no further than it reads', () => {
  const cases = [
    // By address without &program=: the page fetches it and tells its kind.
    { name: 'huge-picture.exe', program: 'showpic', size: 3 * GiB, head: 'picture.exe', sized: true, told: false },
    { name: 'unsized-picture.exe', program: 'showpic', size: 3 * GiB, head: 'picture.exe', sized: false, told: false },
    // With &program=: the element fetches it.
    { name: 'huge-intro.exe', program: 'intro', size: 700 * 2 ** 20, head: 'built-intro.exe', sized: true, told: true },
    { name: 'zeros.exe', program: 'intro', size: 2 * GiB + 1, sized: true, told: true },
    { name: 'empty.exe', program: 'showpic', size: 0, sized: true, told: true },
  ];
  for (const { name, program, size, head, sized, told } of cases) {
    test(name, async () => {
      const native = await runNatively(program, sparseFile(name, size, head));
      sentBytes.delete(name);
      const where = `big/${size}/${head ?? '-'}/${sized ? 'sized' : 'unsized'}/${name}`;
      await page.goto(`${server.url}/index.html?${told ? `program=${program}&` : ''}file=${where}`);
      const shown = await outcome(program === 'intro' ? 'intro-player' : 'showpic-view');
      assert.deepEqual(shown, asNatively(native));
      // Fetched no further than the programs read, give or take what was in flight.
      await page.goto('about:blank');
      while (!sentBytes.has(name)) await new Promise((done) => setTimeout(done, 20));
      assert.ok(sentBytes.get(name) < 64 * 2 ** 20, `${sentBytes.get(name)} bytes sent`);
    });
  }
});

describe('a large file opened or dropped is read no further than a program loads', () => {
  const cases = [
    { how: 'opened', name: 'opened-picture.exe', size: 3 * GiB, head: 'picture.exe' },
    { how: 'dropped', name: 'dropped-picture.exe', size: 3 * GiB, head: 'picture.exe' },
    { how: 'dropped', name: 'dropped-zeros.exe', size: 2 * GiB + 1 },
  ];
  for (const { how, name, size, head } of cases) {
    test(`${how} ${name}`, async () => {
      const file = sparseFile(name, size, head);
      const native = await runNatively('showpic', file);
      await page.goto(`${server.url}/index.html?program=showpic`);
      await page.waitForFunction(() => document.querySelector('showpic-view')?.core?.refresh >= 1);
      if (how === 'opened') {
        await page.setInputFiles('#file', file);
      } else {
        // A file input of its own gives the File that a drop would carry.
        const input = await page.evaluateHandle(() => document.body.appendChild(Object.assign(
          document.createElement('input'), { type: 'file', hidden: true })));
        await input.setInputFiles(file);
        await input.evaluate((input) => {
          const dropped = new DataTransfer();
          dropped.items.add(input.files[0]);
          document.dispatchEvent(new DragEvent('drop', { dataTransfer: dropped, cancelable: true }));
        });
      }
      await page.waitForFunction((name) => document.querySelector('#stage > *')?.file?.name === name, name);
      const shown = await outcome('showpic-view');
      assert.deepEqual(shown, asNatively(native));
    });
  }
});

describe('only files from this site are opened by address, wherever a redirect leads', () => {
  const cases = [
    // Not told the program, the page shows its message in the intro player it starts with.
    { name: 'to another site', to: () => `${otherSite.url}/files/picture.exe`, told: false,
      tag: 'intro-player', line: 'intro: picture.exe: only files from this site can be opened by address' },
    { name: 'to another site, program given', to: () => `${otherSite.url}/files/picture.exe`, told: true,
      tag: 'showpic-view', line: 'showpic: picture.exe: only files from this site can be opened by address' },
    { name: 'within the site', to: () => '/files/picture.exe', told: false, tag: 'showpic-view', line: '' },
  ];
  for (const { name, to, told, tag, line } of cases) {
    test(name, async () => {
      const where = `redirect/picture.exe?to=${encodeURIComponent(to())}`;
      await page.goto(`${server.url}/index.html?${told ? 'program=showpic&' : ''}file=${encodeURIComponent(where)}`);
      // Refused before the player gets a file: no exit code.
      assert.deepEqual(await outcome(tag), { line, plays: line === '', exitCode: line === '' ? -1 : null });
    });
  }
});
