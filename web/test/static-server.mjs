// A static file server on 127.0.0.1 for the browser tests: each URL prefix maps to a folder.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png',
  '.exe': 'application/octet-stream', '.json': 'application/json', '.webp': 'image/webp',
};

// mounts: { '/': folder, '/fixtures/': folder }; handlers: { '/prefix/': (request, response,
// rest of the path) => ... } answer their URLs before any folder; cors: every origin may read.
// Resolves to { url, close() }.
export function serve(mounts, { handlers = {}, cors = false } = {}) {
  const prefixes = Object.keys(mounts).sort((a, b) => b.length - a.length);
  const server = http.createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (cors) response.setHeader('access-control-allow-origin', '*');
    const handled = Object.keys(handlers).find((p) => pathname.startsWith(p));
    if (handled) return handlers[handled](request, response, pathname.slice(handled.length));
    const prefix = prefixes.find((p) => pathname.startsWith(p));
    const root = path.resolve(mounts[prefix]);
    let file = path.resolve(root, '.' + pathname.slice(prefix.length - 1));
    if (!file.startsWith(root)) file = null;
    if (file && fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    if (!file || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream',
      'cache-control': 'no-store' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}`,
      close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
    }));
  });
}

// A body of `size` bytes generated as it is sent: `head`, then zeros, in 1 MiB pieces as
// fast as the client takes them, ended when it goes away; never held whole, never on disk.
// With `sized`, a Content-Length says the size. `sent` gets the bytes actually written.
export function sendGenerated(response, { size, head = new Uint8Array(0), sized = true, sent = () => {} }) {
  const piece = new Uint8Array(1 << 20);
  let written = 0;
  response.writeHead(200, { 'content-type': 'application/octet-stream', 'cache-control': 'no-store',
    ...(sized ? { 'content-length': String(size) } : {}) });
  const more = () => {
    while (written < size && !response.destroyed) {
      const length = Math.min(piece.length, size - written);
      let chunk = piece.subarray(0, length);
      if (written < head.length) {
        chunk = new Uint8Array(length);
        chunk.set(head.subarray(written, written + length));
      }
      written += length;
      if (!response.write(chunk)) return;  // wait for 'drain'
    }
    if (written >= size) response.end();
  };
  response.on('drain', more);
  response.on('close', () => sent(written));
  more();
}
