// The web player as one file, for a browser that loads nothing beside a page opened from a
// file system (no modules, no fetch): every module of the player in one classic script, the
// WebAssembly inside it in base64.
//   node make-single-file.mjs PLAYER_DIR OUT.html
// writes PLAYER_DIR/player-offline.js (the elements, for the gallery's offline pages) and
// OUT.html (the player's page with its style and scripts inside, beside PLAYER_DIR).
// Modules are taken in the order their imports need, each in a function scope of its own:
// their top-level names cannot meet.

import fs from 'node:fs';
import path from 'node:path';

const [playerDir, outHtml] = process.argv.slice(2);
if (!playerDir || !outHtml) {
  console.error('usage: make-single-file.mjs PLAYER_DIR OUT.html');
  process.exit(64);
}
const read = (name) => fs.readFileSync(path.join(playerDir, name), 'utf8');
const IMPORT = /^import\s+(?:(\{[^}]*\}|[\w$]+)\s+from\s+)?'\.\/([\w.-]+)';?\s*$/gm;
const EXPORT_DECLARATION = /^export\s+((?:async\s+)?function\*?|class|const|let|var)\s+([\w$]+)/gm;
const EXPORT_DEFAULT = /^export\s+default\s+([\w$]+);?\s*$/gm;

// One module as a function that returns what it exports; its imports first.
function bundle(entry, done = new Map()) {
  if (done.has(entry)) return '';
  done.set(entry, true);
  let source = read(entry);
  let before = '';
  source = source.replace(IMPORT, (all, names, from) => {
    before += bundle(from, done);
    if (!names) return '';
    return names.startsWith('{')
      ? `const ${names.replace(/\s+as\s+/g, ': ')} = modules[${JSON.stringify(from)}];`
      : `const ${names} = modules[${JSON.stringify(from)}].default;`;
  });
  const exported = [];
  source = source.replace(EXPORT_DECLARATION, (all, kind, name) => {
    exported.push(name);
    return `${kind} ${name}`;
  });
  source = source.replace(EXPORT_DEFAULT, (all, name) => {
    exported.push(`default: ${name}`);
    return '';
  });
  // A classic script has no import.meta: the page's own address stands for the module's.
  source = source.replaceAll('import.meta.url', 'document.baseURI');
  if (entry === 'player.mjs') {
    // The WebAssembly is in this script: nothing is fetched.
    exported.push('default: (options = {}) => createPlayerModule({ wasmBinary: wasmBytes(), ...options })');
    exported.splice(exported.indexOf('default: createPlayerModule'), 1);
  }
  return `${before}modules[${JSON.stringify(entry)}] = (() => {\n${source}\nreturn { ${exported.join(', ')} };\n})();\n`;
}

const wasm = fs.readFileSync(path.join(playerDir, 'player.wasm')).toString('base64');
const prelude = `const modules = {};
const wasmBytes = () => Uint8Array.from(atob(${JSON.stringify(wasm)}), (c) => c.charCodeAt(0));
`;
const elements = `(() => {\n${prelude}${bundle('player-element.js')}})();\n`;
fs.writeFileSync(path.join(playerDir, 'player-offline.js'),
  `// The web player in one classic script (web/single-file/make-single-file.mjs).\n${elements}`);

// The page: its modules (the page's own last, at the end of the body, where the document is
// there to find), its style inline, and the links that lead beside it into the player's folder.
const done = new Map();
const modulesOfPage = bundle('page.js', done).replace(
  /modules\["page\.js"\] = \(\(\) => \{\n([\s\S]*)\nreturn \{ {2}\};\n\}\)\(\);\n$/,
  (all, body) => `(async () => {\n${body}\n})();\n`);
const scriptText = `(() => {\n${prelude}${modulesOfPage}})();\n`.replaceAll('</script', '<\\/script');
let html = read('index.html');
html = html.replace(/<link rel="stylesheet" href="page\.css">/, () => `<style>\n${read('page.css')}</style>`);
html = html.replace(/<script type="module" src="page\.js"><\/script>\n?/, '');
html = html.replace(/<p class="not-started"[\s\S]*?<\/p>\n?/, '');
html = html.replace(/href="SOURCE\.txt"/, `href="${path.basename(playerDir)}/SOURCE.txt"`);
html = html.replace('</body>', () => `<script>\n${scriptText}</script>\n</body>`);
fs.writeFileSync(outHtml, html);
