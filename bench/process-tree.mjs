// The processes below a process, by the parent links of /proc: what a browser the benchmarks
// start runs as (its renderers, GPU process and the rest).

import fs from 'node:fs';

// Every process below `pid`, without `pid` itself.
export function descendants(pid) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone meanwhile */ }
  }
  const found = [];
  for (const [child] of parents) {
    for (let at = parents.get(child); at; at = parents.get(at)) {
      if (at === pid) { found.push(child); break; }
    }
  }
  return found;
}
