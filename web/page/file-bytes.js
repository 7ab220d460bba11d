// A file's bytes for the player, never more than `limit` (PlayerCore.largestInput: the
// programs read no further either), whatever the file's size or what a server says of it.
// A file chosen or dropped is sliced before it is read; a fetched one is read as a stream
// that stops at the limit.

// A File or Blob.
export async function blobBytes(blob, limit) {
  return new Uint8Array(await blob.slice(0, limit).arrayBuffer());
}

// The file at `url`, { bytes, name }. Throws an Error whose message is the line to show:
// the file's name and why it cannot be had. A file sent on to another origin than the one
// asked (a redirect) is refused: the page's "only files from this site" holds for where the
// bytes come from.
export async function fetchBytes(url, limit) {
  const asked = new URL(url, document.baseURI);
  const name = decodeURIComponent(asked.pathname.split('/').pop() || 'file');
  const response = await fetch(asked);
  if (new URL(response.url).origin !== asked.origin) {
    response.body?.cancel();
    throw new Error(`${name}: only files from this site can be opened by address`);
  }
  if (!response.ok) {
    response.body?.cancel();
    throw new Error(`${name}: cannot fetch (${response.status} ${response.statusText})`);
  }
  return { bytes: await readUpTo(response, limit), name };
}

// The body's first `limit` bytes. Content-Length sizes the buffer, no more: a compressed
// body is longer than it says, and a server may lie.
async function readUpTo(response, limit) {
  const length = Number(response.headers.get('content-length') ?? NaN);
  if (!response.body) return new Uint8Array(0);
  let bytes = new Uint8Array(Number.isSafeInteger(length) && length >= 0 ? Math.min(length, limit) : Math.min(limit, 1 << 16));
  let filled = 0;
  const reader = response.body.getReader();
  while (filled < limit) {
    const { done, value } = await reader.read();
    if (done) break;
    const taken = Math.min(value.length, limit - filled);
    if (filled + taken > bytes.length) {
      const larger = new Uint8Array(Math.min(limit, Math.max(bytes.length * 2, filled + taken)));
      larger.set(bytes.subarray(0, filled));
      bytes = larger;
    }
    bytes.set(value.subarray(0, taken), filled);
    filled += taken;
  }
  reader.cancel();  // the rest of a longer file is never fetched
  return bytes.subarray(0, filled);
}
