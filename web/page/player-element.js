// <intro-player src="DEMO.EXE"> and <showpic-view src="PIC.EXE" machine="ega">: the player
// as one tag an archive page uses without script. Without src the built-in file plays.
// Attributes: src, the page options of page-options.js (showpic-view's machine, mono-tint
// and depth, the built-in picture's), paused
// (start stopped; for tests, which step the run through `debug`), poster (for pages that
// list many files: nothing is fetched or run until the visitor clicks play; a value is the
// address of a picture to show meanwhile), renderer (how frames reach the canvas, read at
// the first frame: webgl, 2d, or by default WebGL where a GPU draws it; frame-view.js). The
// property `file` ({ bytes, name }), set before the element is connected, plays those bytes
// instead of src; a src is read no further than a program loads, and only from the origin it
// names. A player runs only while some of it is on the screen; scrolled away, it stops where
// it is and goes on when it is back. It runs and draws in a worker of its own where the
// browser can (run-client.js), so a page with a player playing has nothing to do a frame.
// For people who cannot see it, the screen is named by the element's aria-label (else the
// program and the file), and its Text button opens what the file shows, in words.

import { PAGE_OPTIONS } from './page-options.js';
import { fetchBytes } from './file-bytes.js';
import { connectRun } from './run-client.js';
import { keyNameOf } from './keyboard.js';

const STYLE = `
:host { display: block; max-width: 960px; font: 14px system-ui, sans-serif; }
.screen { position: relative; aspect-ratio: 4 / 3; background: #000; display: grid;
  place-items: center; overflow: hidden; outline: none; }
.screen:focus-visible { box-shadow: 0 0 0 2px #4a8cff; }
.screen:fullscreen { aspect-ratio: auto; }
canvas { image-rendering: pixelated; image-rendering: crisp-edges; }
.bar { display: flex; flex-wrap: wrap; gap: 4px; margin-top: 4px; }
.bar button { font: inherit; padding: 2px 8px; }
.message { color: #8b0000; background: #fff0f0; border-left: 4px solid #c62828;
  padding: 4px 8px; white-space: pre-wrap; margin: 4px 0; }
.message.warning { color: #5c3b00; background: #fff6e0; border-left-color: #b26a00; }
:host([failed]) .screen, :host([failed]) .bar { display: none; }
.poster { position: absolute; inset: 0; background: #000 center / contain no-repeat;
  border: 0; color: #fff; font: 600 1.3em system-ui, sans-serif; cursor: pointer; }
.poster span { background: rgba(0, 0, 0, 0.7); padding: 8px 16px; border-radius: 4px; }
.output { background: #000; color: #aaa; padding: 4px 8px; margin: 4px 0; overflow-x: auto; }
.words { background: #111; color: #ddd; padding: 4px 8px; margin: 4px 0; white-space: pre-wrap;
  font: inherit; }
[hidden] { display: none !important; }
`;

// Keys a visitor without a PC keyboard can press: the ones the programs answer to.
const SCREEN_KEYS = [['Esc', 'esc'], ['Keypad −', 'kp-minus'], ['Keypad +', 'kp-plus'], ['Enter', 'enter']];

// The largest whole multiple of the frame's height that fits the box at 4:3 and is at
// least as wide as the frame; else the whole box at 4:3.
export function fitCanvas(boxWidth, boxHeight, frameWidth, frameHeight) {
  const fitHeight = Math.min(boxHeight, (boxWidth * 3) / 4);
  for (let factor = Math.floor(fitHeight / frameHeight); factor >= 1; --factor) {
    const height = factor * frameHeight;
    if ((height * 4) / 3 < frameWidth) break;
    return { width: Math.round((height * 4) / 3), height };
  }
  return { width: Math.floor((fitHeight * 4) / 3), height: Math.floor(fitHeight) };
}

class RetroPlayerElement extends HTMLElement {
  static observedAttributes = ['src', ...PAGE_OPTIONS.map((option) => option.attribute)];

  constructor(program) {
    super();
    this.program = program;
    const root = this.attachShadow({ mode: 'open' });
    root.innerHTML = `<style>${STYLE}</style>
      <p class="message" role="alert" hidden></p>
      <div class="screen" tabindex="0" part="screen"><canvas width="320" height="200"></canvas></div>
      <div class="bar" part="bar">
        ${SCREEN_KEYS.map(([label, key]) => `<button data-key="${key}">${label}</button>`).join('')}
        <button class="fullscreen">Fullscreen</button>
        <button class="screenshot">Screenshot</button>
        <button class="show-words" aria-expanded="false" aria-controls="words">Text</button>
      </div>
      <pre class="words" id="words" role="region" aria-label="What the file shows, in words" hidden></pre>
      <pre class="output" hidden></pre>`;
    this.screen = root.querySelector('.screen');
    this.canvas = root.querySelector('canvas');
    this.run = null;  // a promise of the run, made at the first load (run-client.js)
    this.state = null;  // the run's latest state (player-run.js)
    this.playing = false;  // a file opened and started: its frames are shown
    this.messageBox = root.querySelector('.message');
    this.outputBox = root.querySelector('.output');
    this.wordsBox = root.querySelector('.words');
    this.wireControls(root);
    new ResizeObserver(() => this.fit()).observe(this.screen);
    this.loading = null;
    // Seen or not: a player scrolled away costs no CPU.
    this.onScreen = true;
    new IntersectionObserver(([entry]) => {
      this.onScreen = entry.isIntersecting;
      this.send('setOffscreen', !this.onScreen);
      if (this.onScreen && this.playing && !this.hasAttribute('paused')) this.send('start');
    }).observe(this);
  }

  // The run's state as the page last heard it, once a file is open; null before.
  get core() { return this.opened ? this.state : null; }

  // A call to the run, once there is one; answered in the order made.
  send(name, args) {
    return this.run?.then((run) => run.call(name, args));
  }

  connectedCallback() {
    if (this.started) {  // moved within the page: it goes on where it was
      if (this.playing && !this.hasAttribute('paused')) this.send('start');
      return;
    }
    if (this.hasAttribute('poster') && !this.file) return this.showPoster();
    this.started = true;
    this.load(this.file ?? null);
  }

  disconnectedCallback() {
    this.send('stop');
  }

  // Only once it has started: a tag that the page parsed before the element was defined has
  // its attributes reported just before it is connected, which starts it once.
  attributeChangedCallback() {
    if (this.isConnected && this.started) this.load(this.file ?? null);
  }

  // Click to play: a button over the screen, the poster picture behind it.
  showPoster() {
    if (this.posterButton) return;
    const button = document.createElement('button');
    button.className = 'poster';
    const src = this.getAttribute('src');
    const name = src ? decodeURIComponent(new URL(src, document.baseURI).pathname.split('/').pop()) : '';
    button.innerHTML = '<span></span>';
    button.firstChild.textContent = name ? `▶ Play ${name}` : '▶ Play';
    button.setAttribute('aria-label', name ? `Play ${name}` : 'Play');
    const poster = this.getAttribute('poster');
    if (poster) button.style.backgroundImage = `url("${new URL(poster, document.baseURI).href}")`;
    button.addEventListener('click', () => {
      button.remove();
      this.posterButton = null;
      this.started = true;
      this.screen.focus();
      this.load(this.file ?? null);
    });
    this.posterButton = button;
    this.screen.append(button);
  }

  wireControls(root) {
    for (const button of root.querySelectorAll('[data-key]')) {
      button.addEventListener('pointerdown', () => this.press(button.dataset.key, false));
      button.addEventListener('pointerup', () => this.press(button.dataset.key, true));
      button.addEventListener('pointerleave', () => this.press(button.dataset.key, true));
    }
    root.querySelector('.fullscreen').addEventListener('click', () => this.screen.requestFullscreen?.());
    root.querySelector('.screenshot').addEventListener('click', () => this.saveScreenshot());
    const showWords = root.querySelector('.show-words');
    showWords.addEventListener('click', () => {
      this.wordsBox.hidden = !this.wordsBox.hidden;
      showWords.setAttribute('aria-expanded', String(!this.wordsBox.hidden));
    });
    const onKey = (event, released) => {
      const name = keyNameOf(event.code);
      if (!name || event.repeat) return;
      event.preventDefault();
      this.press(name, released);
    };
    this.screen.addEventListener('keydown', (e) => onKey(e, false));
    this.screen.addEventListener('keyup', (e) => onKey(e, true));
    this.screen.addEventListener('pointerdown', () => this.screen.focus());
  }

  press(name, released) {
    if (!this.playing || this.state?.finished) return;
    this.send('press', { name, released });  // a program idle in its key wait goes on
  }

  // The file to play: src fetched, or the bytes given (open a file, drop one), or none.
  async load(file = null) {
    const request = (this.loading = {});
    this.playing = false;
    this.showMessage('');
    this.outputBox.hidden = true;
    let bytes = null, name = '';
    if (!this.run) {
      this.run = connectRun(this, this.canvas, 'shown');
      this.send('setOffscreen', !this.onScreen);
    }
    const run = await this.run;
    this.runsIn = run.where;
    const largestInput = await run.call('create');  // stops the file before
    try {
      if (file) {
        ({ bytes, name } = file);
      } else if (this.getAttribute('src')) {
        ({ bytes, name } = await fetchBytes(this.getAttribute('src'), largestInput));
      }
    } catch (error) {
      if (request === this.loading) this.showMessage(`${this.program}: ${error.message}`);
      return;
    }
    if (request !== this.loading) return;  // a newer load took over
    const settings = {};
    for (const { attribute, programs } of PAGE_OPTIONS) {
      const value = this.getAttribute(attribute);
      if (value && programs.includes(this.program)) settings[attribute] = value;
    }
    const { code, words } = await run.call('open', {
      program: this.program, bytes, name, renderer: this.getAttribute('renderer'),
      options: settings,
    });
    if (request !== this.loading) return;
    this.opened = true;
    this.describe(name, words);
    if (code !== 0) {
      this.showMessage(this.state.messages);
      this.dispatchEvent(new CustomEvent('ended', { detail: { exitCode: code } }));
      return;
    }
    this.playing = true;
    await run.call('begin');
    if (request !== this.loading) return;
    performance.mark('player-first-frame');  // start-up, as bench/web-player.mjs measures it
    if (!this.hasAttribute('paused')) run.call('start');
    this.dispatchEvent(new Event('ready'));
  }

  // What the run reports (and every answer of it): a frame drawn, a new frame size, a
  // warning, the end of the run.
  shown(state) {
    const before = this.state;
    this.state = state;
    if (!this.playing) return;
    if (state.renderer) {  // a frame is on the canvas
      if (this.hasAttribute('failed')) this.removeAttribute('failed');
      this.screenShown = true;
      if (state.width !== before?.width || state.height !== before?.height) this.fit();
    }
    if (state.finished && !this.endShown) {
      this.endShown = true;
      this.outputBox.textContent = state.output;
      this.outputBox.hidden = state.output.trim().length === 0;
      this.showMessage(state.messages, state.exitCode < 64);
      this.dispatchEvent(new CustomEvent('ended', { detail: { exitCode: state.exitCode } }));
    } else if (!state.finished) {
      this.endShown = false;
      if (state.messages) this.showMessage(state.messages, true);
    }
  }

  fit() {
    const box = this.screen.getBoundingClientRect();
    if (box.width === 0 || !this.state?.width) return;
    const { width, height } = fitCanvas(box.width, box.height, this.state.width, this.state.height);
    this.canvas.style.width = `${width}px`;
    this.canvas.style.height = `${height}px`;
  }

  // For screen readers: the screen's name (the page's aria-label, or the program and the
  // file), and the file's words in the panel the Text button opens.
  describe(name, words) {
    const label = this.getAttribute('aria-label') || `${this.program}: ${name || 'the built-in file'}`;
    this.screen.setAttribute('role', 'application');
    this.screen.setAttribute('aria-label', label);
    this.screen.setAttribute('aria-roledescription', 'screen');
    this.wordsBox.textContent = words.trimEnd() || 'The file shows no text.';
    this.screen.setAttribute('aria-describedby', 'words');
  }

  // A failure before anything showed (a bad file, one that cannot be fetched) leaves the
  // message alone, without a black screen and buttons that could do nothing.
  showMessage(text, warning = false) {
    this.messageBox.textContent = text.trimEnd();
    this.messageBox.hidden = text.length === 0;
    this.messageBox.classList.toggle('warning', warning);
    if (text.length === 0) this.screenShown = false;
    this.toggleAttribute('failed', text.length > 0 && !warning && !this.screenShown);
  }

  // The frame as shown, at its native size.
  async saveScreenshot() {
    const image = await this.send('pixels');
    if (!image) return;
    const scratch = new OffscreenCanvas(image.width, image.height);
    scratch.getContext('2d').putImageData(image, 0, 0);
    const blob = await scratch.convertToBlob({ type: 'image/png' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = `screenshot-${this.program}-${this.state?.refresh ?? 0}.png`;
    link.click();
    URL.revokeObjectURL(link.href);
  }

  // For tests: the run refresh by refresh, without the clock. The calls answer with
  // promises; `state` is the run's as of the last answer.
  get debug() {
    const element = this;
    return {
      pause() { return element.send('pause'); },
      resume() { return element.send('resume'); },
      // Goes on to refresh `n` (or the end), drawing what shows then; the refresh reached.
      stepTo(n) { return element.send('stepTo', n); },
      toEnd() { return this.stepTo(Infinity); },
      // A key, arriving right after the frame shown; the run is not started by it.
      press(name, released = false) { return element.send('press', { name, released, start: false }); },
      // The canvas as shown (RGBA, native size), read back from where it is drawn.
      pixels() { return element.send('pixels'); },
      // What draws the canvas, 'webgl2' or '2d', and where: 'worker' or 'page'.
      get renderer() { return element.state?.renderer ?? null; },
      get runsIn() { return element.runsIn ?? null; },
      // The state as of the last answer, and a promise of the state now.
      get state() { return element.state; },
      async current() {
        await element.send('sync');
        return element.state;
      },
    };
  }
}

export class IntroPlayer extends RetroPlayerElement {
  constructor() { super('intro'); }
}
export class ShowpicView extends RetroPlayerElement {
  constructor() { super('showpic'); }
}

if (!customElements.get('intro-player')) customElements.define('intro-player', IntroPlayer);
if (!customElements.get('showpic-view')) customElements.define('showpic-view', ShowpicView);
