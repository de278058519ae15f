// Runs a wasm32-wasi command module (WASI preview1) under node and exits with
// its status: node --no-warnings scripts/run_wasi.mjs prog.wasm [args...]
import { readFile } from 'node:fs/promises';
import { argv, env, exit } from 'node:process';
import { WASI } from 'node:wasi';

const [file, ...args] = argv.slice(2);
if (!file) {
  console.error('usage: run_wasi.mjs <program.wasm> [args...]');
  exit(2);
}

const wasi = new WASI({
  version: 'preview1',
  args: [file, ...args],
  env: { LANG: env.LANG ?? 'C' },
  returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(file));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
exit(wasi.start(instance));
