// Writes a gzip and a brotli copy beside each file of the browser build
// that compresses well (the wasm, scripts and pages), at the strongest
// settings: built once, served many times. The serve script sends the copy
// a browser accepts. Usage: node scripts/compress_web.mjs DIR...
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const kinds = new Set(['.wasm', '.js', '.html']);

function compress(file) {
  const data = readFileSync(file);
  const br = brotliCompressSync(data, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: data.length,
    },
  });
  writeFileSync(`${file}.gz`, gzipSync(data, { level: 9 }));
  writeFileSync(`${file}.br`, br);
  return { raw: data.length, br: br.length };
}

let raw = 0, br = 0;
for (const dir of process.argv.slice(2)) {
  for (const name of readdirSync(dir)) {
    const file = path.join(dir, name);
    if (!statSync(file).isFile() || !kinds.has(path.extname(name))) continue;
    const sizes = compress(file);
    raw += sizes.raw;
    br += sizes.br;
  }
}
console.log(`compress_web: ${Math.round(raw / 1024)} KiB as ${Math.round(br / 1024)} KiB of brotli`);
