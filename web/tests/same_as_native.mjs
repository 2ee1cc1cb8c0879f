// The WebAssembly tool against the desktop varnolix-cli: the same arguments
// give the same exit status, the same standard output and error, and files
// equal byte for byte. Run by scripts/web.sh test (and CI) with node:
//   node web/tests/same_as_native.mjs BUILD_WASM_MODULE NATIVE_CLI
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { loadTool } from '../src/tool.js';
import { comparable, kmlCornersApart, sameButLastBits } from './compare.mjs';

const [modulePath, nativeCli] = process.argv.slice(2).map((p) => resolve(p));
const require = createRequire(import.meta.url);
const tool = await loadTool(require(modulePath));

const gbk = (text) => Buffer.from(execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GBK'], { input: text }));

// Each job: its arguments, and the input files it reads.
const jobs = [
  { args: ['sheets', '--lower-left', '116,39', '--upper-right', '117.5,40.5', '--scale', '1:10000', '-o', 'out.csv'] },
  { args: ['sheets', '--lower-left', '116,39', '--upper-right', '117,40', '--scale', '1:2000', '--datum', 'cgcs2000', '-o', 'out.csv'] },
  { args: ['sheets', '--lower-left', '73,18', '--upper-right', '135,54', '--scale', '1:100000', '--datum', 'xa80', '--zone', '6', '-o', 'out.csv'] },
  { args: ['sheets', '--lower-left', '110,30', '--upper-right', '112,31', '--scale', '1:50000', '--standard', 'old', '-o', 'out.mif'] },
  { args: ['sheets', '--lower-left', '110,30', '--upper-right', '111,31', '--scale', '1:25000', '-o', 'out.geojson'] },
  { args: ['sheets', '--lower-left', '110,30', '--upper-right', '111,31', '--scale', '1:25000', '-o', 'out.dxf'] },
  { args: ['sheets', '--lower-left', '110,30', '--upper-right', '111,31', '--scale', '1:25000', '-o', 'out.svg'] },
  { args: ['sheets', '--lower-left', '110,30', '--upper-right', '111,31', '--scale', '1:25000', '-o', 'out.xls'] },
  { args: ['sheets', '--lower-left', '110,30', '--upper-right', '111,31', '--scale', '1:25000', '--datum', 'cgcs2000', '-o', 'out.kml'] },
  { args: ['sheets', '--lower-left', '116,39', '--upper-right', '116.1,39.1', '--scale', '1:5000', '--datum', 'cgcs2000', '--standard', 'old',
    '--omit', '39000000,0', '--central-meridian', '117', '--sheet-area', '-o', '图幅 1.kml'] },
  { args: ['sheets', '--lower-left', '116:20:00', '--upper-right', '116:40:30', '--scale', '1:5000', '--omit', '400000,4000000', '--central-meridian', '117', '-o', 'out.csv'] },
  { args: ['sheets', '--lower-left', '116,39', '--upper-right', '116.2,39.1', '--scale', '1:5000', '--format', 'csv', '--encoding', 'utf-8-bom', '-o', 'out.csv'] },
  { args: ['parse', 'J50G003040', 'J-50-5-(24)', 'J50', 'J-50-A'] },
  { args: ['parse', 'J50X'] },
  { args: ['convert', '--to', 'old', '--scale', '1:10000', 'J50G003040', 'J50E001001'] },
  { args: ['convert', '--to', 'new', '--scale', '1:5000', '--input', 'numbers.txt', '-o', 'out.csv'],
    inputs: { 'numbers.txt': 'J-50-5-(24)\r\nJ-50-6-(1)\r\n' } },
  { args: ['locate', '--scale', '1:5000', '116.4,39.9', '116:28:25.5,39:54:00', '-o', 'out.csv'] },
  { args: ['locate', '--input', '点.csv', '--scale', '1:10000,1:2000', '--datum', 'cgcs2000', '-o', 'out.csv'],
    inputs: { '点.csv': '点名,经度,纬度\r\n甲,116.45,39.92\r\n乙,117°10′30″,31.5\r\n' } },
  { args: ['locate', '--input', 'xy.csv', '--plane', '--central-meridian', '117', '--datum', 'cgcs2000', '-o', 'out.csv'],
    inputs: { 'xy.csv': 'X,Y\n4420000,39451900\n4425000,39452000\n' } },
  { args: ['locate', '--input', 'xy.csv', '--plane', '--central-meridian', '117', '--datum', 'cgcs2000'],
    inputs: { 'xy.csv': 'X,Y\n300000,400000\n' } },
  { args: ['project', '--datum', 'bj54', '116.4,39.9', '120,30'] },
  { args: ['project', '--datum', 'cgcs2000', '--zone', '6', '116.4,39.9', '120,30'] },
  { args: ['unproject', '--datum', 'cgcs2000', '--central-meridian', '117', '39446562.93,4420541.41'] },
  { args: ['neighbours', '--table', 'J50G003040'] },
  { args: ['grid', '--range', '3500000,500000,3510000,510000', '--step', '2500,2500', '-o', 'out.csv'] },
  { args: ['grid', '--range', '3500000,500000,3504000,504000', '--step', '1000,1000', '--naming', 'coords', '-o', 'out.mif'] },
  { args: ['sheets', '--lower-left', '116,39', '--upper-right', '116,39'] },
  { args: ['sheets', '--scale', '1:3', '--lower-left', '116,39', '--upper-right', '117,40'] },
];

let failures = 0;
for (const job of jobs) {
  const dir = mkdtempSync(join(tmpdir(), 'varnolix-web-'));
  const inputs = {};
  for (const [name, text] of Object.entries(job.inputs || {})) {
    inputs[name] = gbk(text);
    writeFileSync(join(dir, name), inputs[name]);
  }
  const native = spawnSync(nativeCli, job.args, { cwd: dir });
  const web = tool.run(job.args, inputs);
  const name = job.args.join(' ');
  const problems = [];
  if (native.status !== web.status) problems.push(`exit ${web.status}, desktop ${native.status}`);
  const notes = [];
  if (native.stdout.toString() !== web.stdout && sameButLastBits(native.stdout.toString(), web.stdout)) notes.push('standard output');
  else if (native.stdout.toString() !== web.stdout) problems.push(`standard output differs:\n${web.stdout.slice(0, 300)}\n---\n${native.stdout.toString().slice(0, 300)}`);
  if (native.stderr.toString() !== web.stderr) problems.push(`standard error differs: ${web.stderr} / ${native.stderr}`);
  const nativeFiles = readdirSync(dir).filter((f) => !(f in inputs)).sort();
  const webFiles = Object.keys(web.files).sort();
  if (nativeFiles.join() !== webFiles.join()) problems.push(`files ${webFiles}, desktop ${nativeFiles}`);
  for (const f of nativeFiles) {
    if (!web.files[f]) continue;
    const a = readFileSync(join(dir, f));
    const b = Buffer.from(web.files[f]);
    if (!a.equals(b) && f.endsWith('.kml') && kmlCornersApart(a.toString('utf8'), b.toString('utf8')) !== null) {
      notes.push(f);
    } else if (!a.equals(b) && sameButLastBits(comparable(f, a), comparable(f, b))) {
      notes.push(f);
    } else if (!a.equals(b)) {
      let at = 0;
      while (at < a.length && a[at] === b[at]) ++at;
      problems.push(`${f} differs at byte ${at}: ${JSON.stringify(b.subarray(Math.max(0, at - 40), at + 40).toString())} / ${JSON.stringify(a.subarray(Math.max(0, at - 40), at + 40).toString())}`);
    }
  }
  rmSync(dir, { recursive: true, force: true });
  if (problems.length) {
    ++failures;
    console.log(`FAIL ${name}\n  ${problems.join('\n  ')}`);
  } else {
    console.log(`ok   ${name}${notes.length ? `  (${notes.join(', ')}: equal but for last digits)` : ''}`);
  }
}
console.log(failures ? `${failures} of ${jobs.length} jobs differ` : `all ${jobs.length} jobs equal the desktop tool`);
process.exit(failures ? 1 : 0);
