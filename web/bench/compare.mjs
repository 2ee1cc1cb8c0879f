// The core natively and in WebAssembly, one thread each, side by side:
//   node web/bench/compare.mjs ROOT
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';

const root = process.argv[2];
const nativeBinary = join(root, 'build-wasm/bench-native');
execFileSync('c++', ['-O2', '-std=c++20', '-ffp-contract=off', '-I', root, join(root, 'web/bench/bench_core.cpp'),
  ...['angles', 'projection', 'sheets', 'gauss_kruger', 'datum', 'errors', 'numtext', 'scales', 'snap', 'float_charconv', 'shortest_digits', 'plane_system', 'datum_transform', 'transform']
    .map((f) => join(root, 'core', `${f}.cpp`)).filter((f) => true), '-lGeographicLib', '-o', nativeBinary], { stdio: 'inherit' });
const parse = (text) => Object.fromEntries(text.trim().split('\n').map((l) => { const [k, v] = l.split('\t'); return [k, parseFloat(v)]; }));
const native = parse(execFileSync(nativeBinary).toString());
const wasm = parse(execFileSync('node', [join(root, 'build-wasm/web/varnolix-web-bench.js')]).toString());
console.log('| job | native (ns) | WebAssembly (ns) | ratio |\n|---|---|---|---|');
for (const k of Object.keys(native)) console.log(`| ${k} | ${native[k].toFixed(1)} | ${wasm[k].toFixed(1)} | ${(wasm[k] / native[k]).toFixed(2)}× |`);
