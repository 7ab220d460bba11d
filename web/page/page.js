// The page: one player for the file chosen, dropped or named in the address
// (?file=NAME, from this site; &program=showpic, and the page options by attribute:
// &machine=..., &mono-tint=..., &depth=...),
// the built-in intro when nothing is given.

import './player-element.js';
import { PlayerCore } from './player-core.js';
import { PAGE_OPTIONS } from './page-options.js';
import { blobBytes, fetchBytes } from './file-bytes.js';

const $ = (id) => document.getElementById(id);
const params = new URLSearchParams(location.search);

let core = null;  // for the names and for telling a file's kind
let lastFile = null;

// A choice for each page option, from the programs' option table (page-options.js), at its
// default: the viewer's own ones together, out of the way while an intro plays.
const optionIds = PAGE_OPTIONS.map((option) => option.attribute);
function makeChoices() {
  for (const { attribute, label, programs, choices } of PAGE_OPTIONS) {
    const select = document.createElement('select');
    select.id = attribute;
    for (const choice of choices) select.append(new Option(choice, choice));
    const box = document.createElement('label');
    box.append(`${label} `, select);
    const viewers = programs.length === 1 && programs[0] === 'showpic';
    (viewers ? $('picture-options') : $('controls')).append(box);
  }
}

async function fillChoices() {
  core = await PlayerCore.create();
  for (const { attribute, default: value } of PAGE_OPTIONS) $(attribute).value = value;
  for (const id of ['program', ...optionIds]) if (params.has(id)) $(id).value = params.get(id);
}

function player() {
  return $('stage').firstElementChild;
}

// A new element for every choice: the element plays what its attributes say.
function show({ src = null, file = null } = {}) {
  const tag = $('program').value === 'showpic' ? 'showpic-view' : 'intro-player';
  const element = document.createElement(tag);
  if (src) element.setAttribute('src', src);
  for (const { attribute, programs } of PAGE_OPTIONS) {
    if (programs.includes($('program').value)) element.setAttribute(attribute, $(attribute).value);
  }
  if (params.has('paused')) element.setAttribute('paused', '');
  // The machine, its tint and the built-in picture's depth are the viewer's: out of the way
  // while an intro plays.
  $('picture-options').hidden = $('picture-options').disabled = tag !== 'showpic-view';
  if (file) {
    element.file = file;  // given bytes, the element does not fetch
    element.addEventListener('ready', () => element.screen.focus(), { once: true });
  }
  $('stage').replaceChildren(element);
}

function openBytes(bytes, name) {
  const kind = core.programOf(bytes);
  if (kind) $('program').value = kind;
  lastFile = { bytes, name };
  show({ file: lastFile });
}

// A file chosen or dropped: only as much as a program can load is read, whatever its size.
async function openFile(file) {
  openBytes(await blobBytes(file, core.largestInput), file.name);
}

// A file by address plays in the program its bytes are made for, unless &program= says;
// one that cannot be fetched goes to the element, which says why.
async function openAddress(src) {
  if (params.has('program')) return show({ src });
  try {
    openBytes((await fetchBytes(src, core.largestInput)).bytes, params.get('file'));
  } catch {
    show({ src });
  }
}

function fileFromAddress() {
  const name = params.get('file');
  if (!name) return null;
  const url = new URL(name, location.href);
  return url.origin === location.origin ? url.href : null;
}

makeChoices();
await fillChoices();
const src = fileFromAddress();
if (params.has('file') && !src) {
  show();
  player().showMessage(`${$('program').value}: ${params.get('file')}: only files from this site can be opened by address`);
} else if (src) {
  await openAddress(src);
} else {
  show();
}
$('file').addEventListener('change', () => $('file').files[0] && openFile($('file').files[0]));
$('program').addEventListener('change', () => show(lastFile ? { file: lastFile } : { src }));
for (const { attribute, programs } of PAGE_OPTIONS) {
  $(attribute).addEventListener('change', () => {
    if (!programs.includes($('program').value)) return;
    show(lastFile ? { file: lastFile } : { src });
  });
}
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dragging');
  const file = event.dataTransfer.files[0];
  if (file) openFile(file);
});
