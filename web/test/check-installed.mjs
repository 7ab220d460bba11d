// Exit 0 when node_modules holds every package of package-lock.json at its locked version.
import fs from 'node:fs';
import path from 'node:path';

const folder = process.argv[2];
const lock = JSON.parse(fs.readFileSync(path.join(folder, 'package-lock.json'), 'utf8'));
for (const [where, entry] of Object.entries(lock.packages)) {
  if (where === '') continue;
  const manifest = path.join(folder, where, 'package.json');
  if (!fs.existsSync(manifest) || JSON.parse(fs.readFileSync(manifest, 'utf8')).version !== entry.version) {
    process.exit(1);
  }
}
