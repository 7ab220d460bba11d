// picture-tool gallery's site in headless Chromium: the index with its thumbnails, a file's
// page and its embed page (in a frame of another site) playing frame for frame as natively,
// the oEmbed documents, the single-file player and the offline site opened from the file
// system, the player on a phone-sized touch screen, and axe-core's check of every kind of page.
// Run by tests/web/run-browser-tests.sh:
//   PICTURE_TOOL GALLERY_SRC PLAYER_DIR SINGLE_FILE WORK_DIR INTRO CHROMIUM

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import zlib from 'node:zlib';
import { chromium, devices } from 'playwright-core';
import { serve } from './static-server.mjs';

const env = process.env;
const run = promisify(execFile);
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const work = path.join(env.WORK_DIR, 'gallery');
const site = path.join(work, 'site');
const runs = path.join(work, 'runs');
// The files the folder holds that the gallery shows, by their page's folder under f/.
const SHOWN = ['built-intro.exe', 'intros/SCROLLER.EXE', 'pictures/picture.exe',
  'pictures/16 colours/picture-4.exe', 'pictures/mono <&>.exe'];
const INTRO_PAGE = 'f/intros/SCROLLER.EXE/';
const COMPARED = [1, 60, 150, 300];  // refreshes compared with the native run

let server, otherSite, browser, page;

async function gallery(args) {
  try {
    const { stderr } = await run(env.PICTURE_TOOL, ['gallery', env.GALLERY_SRC, '--player', env.PLAYER_DIR,
      '--verbose', ...args]);
    return { code: 0, stderr };
  } catch (error) {
    if (error.code === undefined) throw error;
    return { code: error.code, stderr: error.stderr };
  }
}

const address = (folder) => folder.split('/').map(encodeURIComponent).join('/');

before(async () => {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(runs, { recursive: true });
  await run(env.INTRO, ['--headless', '--max-frames', String(COMPARED.at(-1) + 1), '--record', `${runs}/`,
    path.join(env.GALLERY_SRC, 'intros/SCROLLER.EXE')]).catch((e) => { if (e.code === undefined || e.code >= 64 && e.code !== 75) throw e; });
  server = await serve({ '/': site, '/runs/': runs });
  // Another origin, whose page frames the embed page.
  otherSite = await serve({ '/': work, '/runs/': runs });
  browser = await chromium.launch({ executablePath: env.CHROMIUM, args: ['--no-sandbox', '--allow-file-access-from-files'] });
  page = await browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
});

after(async () => {
  await browser?.close();
  await server?.close();
  await otherSite?.close();
});

// The violations axe-core finds of the serious and critical kinds, as "rule: target" lines.
async function seriousViolations(target) {
  await target.addScriptTag({ path: axePath });
  return target.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}`));
  });
}

// In `target` (a page or a frame): the first player, paused, stepped to each refresh of
// COMPARED; what it drew each time against the native run's PNG. Returns what differed.
function compareWithNative(target) {
  return target.evaluate(async (refreshes) => {
    const element = document.querySelector('intro-player, showpic-view');
    if (!element.core) await new Promise((resolve) => element.addEventListener('ready', resolve, { once: true }));
    element.debug.pause();
    const differences = [];
    for (const refresh of refreshes) {
      const reached = await element.debug.stepTo(refresh);
      if (reached !== refresh) return [`the player is at ${reached}, not ${refresh}`];
      const got = await element.debug.pixels();
      const bitmap = await createImageBitmap(await (await fetch(`/runs/${String(refresh).padStart(6, '0')}.png`)).blob(),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      scratch.drawImage(bitmap, 0, 0);
      const want = scratch.getImageData(0, 0, bitmap.width, bitmap.height);
      if (got.width !== want.width || got.height !== want.height) {
        differences.push(`refresh ${refresh}: ${got.width}x${got.height}, natively ${want.width}x${want.height}`);
      } else if (got.data.some((v, i) => v !== want.data[i])) {
        differences.push(`refresh ${refresh}: the frames differ`);
      }
    }
    return differences;
  }, COMPARED);
}

describe('a gallery of a folder', () => {
  before(async () => {
    const made = await gallery(['--out', site]);
    assert.equal(made.code, 65, made.stderr);  // the broken file
    assert.match(made.stderr, /short-intro\.exe: an intro cut short/);
    assert.match(made.stderr, /5 files in the gallery, 5 written/);
  });

  test('the index loads with every thumbnail and an intro\'s preview', async () => {
    await page.goto(`${server.url}/index.html`);
    const images = await page.evaluate(async () => {
      await Promise.all([...document.images].map((image) => image.decode().catch(() => {})));
      return [...document.images].map((image) => ({ src: image.getAttribute('src'), width: image.naturalWidth }));
    });
    for (const folder of SHOWN)
      assert.ok(images.some((image) => image.src === `f/${address(folder)}/thumb.png` && image.width > 0), folder);
    // A preview waits, hidden, until its card is pointed at.
    await page.hover(`a[href="${INTRO_PAGE}index.html"]`);
    const preview = await page.evaluate((src) => {
      const image = document.querySelector(`img[src="${src}"]`);
      return image.decode().then(() => ({ width: image.naturalWidth, visible: getComputedStyle(image).visibility }));
    }, `${INTRO_PAGE}preview.webp`);
    assert.deepEqual(preview, { width: 160, visible: 'visible' });
    assert.equal(await page.locator('.files li').count(), SHOWN.length);
    assert.deepEqual(await seriousViolations(page), []);
  });

  test('a file\'s page plays frame for frame as natively, and says the file in words', async () => {
    await page.goto(`${server.url}/${INTRO_PAGE}index.html`);
    assert.deepEqual(await compareWithNative(page), []);
    const words = await page.locator('dl').innerText();
    assert.match(words, /Welcome to the INTRO PLAYER!/);
    assert.match(words, /thanks for watching!/);
    const download = await page.locator('a[download]').getAttribute('href');
    const bytes = await page.evaluate(async (href) => new Uint8Array(await (await fetch(href)).arrayBuffer()).length, download);
    assert.equal(bytes, fs.statSync(path.join(env.GALLERY_SRC, 'intros/SCROLLER.EXE')).size);
    assert.deepEqual(await seriousViolations(page), []);
  });

  test('the player has a name, opens its words and plays from the keyboard alone', async () => {
    await page.goto(`${server.url}/${INTRO_PAGE}index.html`);
    const screen = page.getByRole('application', { name: 'intro intros/SCROLLER.EXE' });
    await screen.waitFor();
    const words = page.getByRole('region', { name: 'What the file shows, in words' });
    assert.equal(await words.isVisible(), false);
    await page.getByRole('button', { name: 'Text' }).focus();
    await page.keyboard.press('Enter');
    assert.match(await words.innerText(), /^Scroller: Welcome to the INTRO PLAYER!/);
    assert.match(await words.innerText(), /End screen:\n[\s\S]*thanks for watching!/);
    assert.equal(await page.getByRole('button', { name: 'Text' }).getAttribute('aria-expanded'), 'true');
    // Tab reaches the screen; Esc there ends the intro.
    await screen.focus();
    await page.keyboard.press('Escape');
    const state = await page.evaluate(async () => {
      const element = document.querySelector('intro-player');
      element.debug.pause();
      await element.debug.stepTo(element.core.refresh + 1000);
      return element.debug.state;
    });
    assert.equal(state.finished, true);
    assert.deepEqual(await seriousViolations(page), []);
  });

  test('a picture\'s page with a hostile name shows it and its name as text', async () => {
    await page.goto(`${server.url}/f/pictures/${encodeURIComponent('mono <&>.exe')}/index.html`);
    assert.equal(await page.locator('h1').innerText(), 'pictures/mono <&>.exe');
    const state = await page.evaluate(async () => {
      const element = document.querySelector('showpic-view');
      if (!element.core) await new Promise((resolve) => element.addEventListener('ready', resolve, { once: true }));
      return element.debug.state;
    });
    assert.equal(state.messages, '');
    assert.ok(state.width >= 640, `${state.width}x${state.height}`);
    assert.deepEqual(await seriousViolations(page), []);
  });

  test('the embed page plays in a frame of another site', async () => {
    const framing = path.join(work, 'framing.html');
    fs.writeFileSync(framing, `<!doctype html><html lang="en"><title>Framing</title><main>
      <iframe src="${server.url}/${INTRO_PAGE}embed.html" width="640" height="520" title="intro"></iframe></main></html>`);
    await page.goto(`${otherSite.url}/framing.html`);
    const frame = page.frames().find((f) => f.url().endsWith('embed.html'));
    await frame.waitForLoadState();
    assert.notEqual(new URL(frame.url()).origin, new URL(page.url()).origin);
    assert.deepEqual(await compareWithNative(frame), []);
    assert.deepEqual(await seriousViolations(frame), []);
  });

  test('each file\'s page names an oEmbed document that oEmbed readers take', async () => {
    for (const folder of SHOWN) {
      await page.goto(`${server.url}/f/${address(folder)}/index.html`);
      const href = await page.locator('link[rel="alternate"][type="application/json+oembed"]').getAttribute('href');
      const text = await page.evaluate(async (link) => (await fetch(link)).text(), href);
      const document = JSON.parse(text);
      assert.equal(document.version, '1.0', folder);
      assert.equal(document.type, 'rich', folder);
      assert.ok(Number.isInteger(document.width) && Number.isInteger(document.height), folder);
      assert.match(document.html, /^<iframe src="embed\.html"/, folder);
      assert.equal(document.title, folder);
    }
  });

  test('a second run writes only the file that changed', async () => {
    const copy = path.join(work, 'copy');
    fs.cpSync(site, copy, { recursive: true });
    const inodes = (root) => new Map(fs.readdirSync(root, { recursive: true })
      .filter((name) => fs.statSync(path.join(root, name)).isFile())
      .map((name) => [name, fs.statSync(path.join(root, name)).ino]));
    const before = inodes(copy);
    const changed = path.join(env.GALLERY_SRC, 'built-intro.exe');
    const original = fs.readFileSync(changed);
    fs.writeFileSync(changed, Buffer.concat([original, Buffer.from('more')]));
    try {
      const again = await gallery(['--out', copy]);
      assert.match(again.stderr, /5 files in the gallery, 1 written, 4 unchanged, 0 removed/);
    } finally {
      fs.writeFileSync(changed, original);
    }
    const after = inodes(copy);
    const rewritten = [...after].filter(([name, inode]) => before.get(name) !== inode).map(([name]) => name).sort();
    assert.deepEqual(rewritten.filter((name) => !name.startsWith('f/built-intro.exe/')), ['.gallery', 'index.html']);
    assert.ok(rewritten.includes('f/built-intro.exe/download/built-intro.exe'));
  });
});

describe('from the file system, without a server', () => {
  test('the single-file player plays the built-in intro and a file opened in it', async () => {
    const size = zlib.gzipSync(fs.readFileSync(env.SINGLE_FILE), { level: 9 }).length;
    assert.ok(size <= 250 * 1024, `the single file is ${size} bytes compressed`);
    const single = await browser.newPage();
    try {
      await single.goto(pathToFileURL(env.SINGLE_FILE).href);
      await single.waitForFunction(() => document.querySelector('intro-player')?.core?.refresh > 5);
      await single.setInputFiles('#file', path.join(env.GALLERY_SRC, 'intros/SCROLLER.EXE'));
      await single.waitForFunction(() => document.querySelector('intro-player')?.file?.name === 'SCROLLER.EXE');
      await single.evaluate(() => {
        const element = document.querySelector('intro-player');
        return element.core ? null : new Promise((resolve) => element.addEventListener('ready', resolve, { once: true }));
      });
      // The native frames are read from the file system too.
      const differences = await single.evaluate(async ({ refreshes, runsUrl }) => {
        const element = document.querySelector('intro-player');
        element.debug.pause();
        const out = [];
        for (const refresh of refreshes) {
          await element.debug.stepTo(refresh);
          const got = await element.debug.pixels();
          const image = new Image();
          image.src = `${runsUrl}/${String(refresh).padStart(6, '0')}.png`;
          await image.decode();
          const scratch = document.createElement('canvas');
          scratch.width = image.naturalWidth, scratch.height = image.naturalHeight;
          const context = scratch.getContext('2d');
          context.drawImage(image, 0, 0);
          const want = context.getImageData(0, 0, scratch.width, scratch.height);
          if (got.data.some((v, i) => v !== want.data[i])) out.push(`refresh ${refresh}: the frames differ`);
        }
        return out;
      }, { refreshes: COMPARED, runsUrl: pathToFileURL(runs).href });
      assert.deepEqual(differences, []);
      assert.deepEqual(await seriousViolations(single), []);
    } finally {
      await single.close();
    }
  });

  test('an offline gallery\'s page plays from the file system', async () => {
    const offline = path.join(work, 'offline');
    const made = await gallery(['--out', offline, '--offline']);
    assert.equal(made.code, 65, made.stderr);
    const local = await browser.newPage();
    try {
      local.on('pageerror', (error) => console.error('page error:', error.message));
      await local.goto(pathToFileURL(path.join(offline, 'index.html')).href);
      await Promise.all([local.waitForURL(/SCROLLER\.EXE\/index\.html$/), local.click(`a[href="${INTRO_PAGE}index.html"]`)]);
      const state = await local.evaluate(async () => {
        const element = document.querySelector('intro-player');
        if (!element.core) await new Promise((resolve) => element.addEventListener('ready', resolve, { once: true }));
        element.debug.pause();
        await element.debug.stepTo(100);
        return element.debug.state;
      });
      assert.equal(state.refresh, 100);
      assert.equal(state.messages, '');
    } finally {
      await local.close();
    }
  });
});

describe('on a phone', () => {
  test('touch buttons press keys, the screen fits at 4:3 with whole pixels, and fullscreen works', async () => {
    const context = await browser.newContext({ ...devices['Pixel 5'] });
    const phone = await context.newPage();
    try {
      await phone.goto(`${server.url}/${INTRO_PAGE}index.html`);
      await phone.evaluate(async () => {
        const element = document.querySelector('intro-player');
        if (!element.core) await new Promise((resolve) => element.addEventListener('ready', resolve, { once: true }));
        element.debug.pause();
        await element.debug.stepTo(120);
      });
      const fit = await phone.evaluate(() => {
        const element = document.querySelector('intro-player');
        const screen = element.shadowRoot.querySelector('.screen').getBoundingClientRect();
        const canvas = element.shadowRoot.querySelector('canvas');
        const box = canvas.getBoundingClientRect();
        return { viewport: window.innerWidth, screenWidth: screen.width, screenHeight: screen.height,
          width: box.width, height: box.height, rendering: getComputedStyle(canvas).imageRendering };
      });
      assert.ok(fit.screenWidth <= fit.viewport, JSON.stringify(fit));
      assert.ok(Math.abs(fit.screenWidth / fit.screenHeight - 4 / 3) < 0.02, JSON.stringify(fit));
      assert.ok(Math.abs(fit.width / fit.height - 4 / 3) < 0.02, JSON.stringify(fit));
      assert.match(fit.rendering, /^(pixelated|crisp-edges)$/);
      // Esc by touch ends the intro, as the key does.
      await phone.locator('intro-player').locator('button[data-key="esc"]').tap();
      const ended = await phone.evaluate(async () => {
        const element = document.querySelector('intro-player');
        element.debug.pause();
        await element.debug.stepTo(element.core.refresh + 1000);
        return element.debug.state;
      });
      assert.equal(ended.finished, true);
      assert.equal(ended.exitCode, 0);
      await phone.locator('intro-player').locator('button.fullscreen').tap();
      await phone.waitForFunction(() => document.fullscreenElement !== null);
      const full = await phone.evaluate(() => {
        const canvas = document.querySelector('intro-player').shadowRoot.querySelector('canvas').getBoundingClientRect();
        return { width: canvas.width, height: canvas.height, viewport: window.innerWidth };
      });
      assert.ok(full.width <= full.viewport && full.width > 0, JSON.stringify(full));
    } finally {
      await context.close();
    }
  });
});
