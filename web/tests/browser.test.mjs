// The page in Debian's Chromium, driven as a user drives it: clicks and keys,
// then what it shows and the files it downloads against the desktop
// varnolix-cli for the same job.
//   node web/tests/browser.test.mjs BUILD_WEB_DIR NATIVE_CLI [SCREENSHOT_DIR]
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';
import { comparable, kmlCornersApart, sameButLastBits } from './compare.mjs';

const [webDir, nativeCli, screenshots] = process.argv.slice(2).map((p) => p && resolve(p));
const browserPath = process.env.VARNOLIX_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();

let failures = 0;
const results = [];
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (e) {
    ++failures;
    results.push(`FAIL ${name}: ${e.message}`);
  }
  console.log(results[results.length - 1]);
}
function expectEqual(actual, expected, what) {
  if (actual !== expected) throw new Error(`${what}: got ${JSON.stringify(actual).slice(0, 300)}, expected ${JSON.stringify(expected).slice(0, 300)}`);
}

function native(args) {
  const dir = mkdtempSync(join(tmpdir(), 'varnolix-native-'));
  const r = spawnSync(nativeCli, args, { cwd: dir });
  const files = {};
  for (const f of readdirSync(dir)) files[f] = readFileSync(join(dir, f));
  rmSync(dir, { recursive: true, force: true });
  return { status: r.status, stdout: r.stdout.toString(), stderr: r.stderr.toString(), files };
}

const server = serve(webDir, 0);
await new Promise((r) => server.on('listening', r));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: browserPath,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1400, height: 860 }, locale: 'zh-CN' });
const page = await context.newPage();
const pageErrors = [];
page.on('pageerror', (e) => pageErrors.push(e.message));
// Nothing leaves the machine: every request is to the page's own server.
const foreign = [];
page.on('request', (r) => { if (!/^(blob:|data:|file:)/.test(r.url()) && !r.url().startsWith(base)) foreign.push(r.url()); });

async function open(hash = '') {
  await page.goto('about:blank');
  await page.goto(base + 'index.html' + hash);
  await page.evaluate(() => window.varnolixReady);
}
// A rectangle typed on its panel and generated.
async function typeRectangle(lowerLeft, upperRight) {
  await page.click('#tab-rect');
  await page.fill('#lower-left', lowerLeft);
  await page.fill('#upper-right', upperRight);
  await page.click('#generate');
}
async function shot(name) {
  if (!screenshots) return;
  await page.waitForTimeout(800);  // the map's zoom and grid settle
  await page.screenshot({ path: join(screenshots, name) });
}

await check('a sheet number typed and searched shows its extent, corners and neighbours as the desktop tool gives them', async () => {
  await open();
  await page.selectOption('#datum', 'cgcs2000');
  await page.click('#search');
  await page.keyboard.type('J50G003040');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#pick-sheet h3');
  expectEqual(await page.textContent('#pick-sheet h3'), 'J50G003040', 'sheet shown');
  const corners = await page.$$eval('#pick-sheet table.corners tbody td', (tds) => tds.map((t) => t.textContent));
  const row = native(['locate', '--scale', '1:1万', '--standard', 'new', '--datum', 'cgcs2000', '--zone', '3', '116.46875,39.895833333333336']).stdout.split('\n')[1].split(',');
  const expected = ['左上角', row[7], row[8], '右上角', row[9], row[10], '右下角', row[11], row[12], '左下角', row[13], row[14]];
  if (!sameButLastBits(corners.join(','), expected.join(','))) throw new Error(`corners ${corners} vs ${expected}`);
  const neighbours = await page.$$eval('#pick-neighbours td', (tds) => tds.map((t) => t.textContent).join(','));
  expectEqual(neighbours, native(['neighbours', '--table', 'J50G003040']).stdout.trim().replace(/\n/g, ','), 'neighbours');
  expectEqual(new URL(page.url()).hash, '#J50G003040', 'address');
  await shot('web-sheet.png');
});

await check('a refused number shows the desktop tool\'s message next to the search box', async () => {
  await page.fill('#search', 'J50X');
  await page.click('#search-button');
  await page.waitForFunction(() => document.querySelector('#search-message').textContent !== '');
  const expected = native(['parse', 'J50X']).stderr.replace(/^varnolix-cli: /gm, '').trim();
  expectEqual(await page.textContent('#search-message'), expected, 'message');
});

await check('an address with a point opens on the sheets of that point at every scale', async () => {
  await open('#116.45,39.92');
  await page.waitForSelector('#pick-scales tr');
  const names = await page.$$eval('#pick-scales tr td:nth-child(2)', (tds) => tds.map((t) => t.textContent));
  const scales = ['1:100万', '1:50万', '1:25万', '1:10万', '1:5万', '1:2.5万', '1:1万', '1:5000', '1:2000', '1:1000', '1:500'];
  const expected = scales.map((s) => native(['locate', '--scale', s, '--datum', 'cgcs2000', '116.45,39.92']).stdout.split('\n')[1].split(',')[2]);
  expectEqual(names.join(','), expected.join(','), 'sheets of the point');
});

await check('a map click lists the sheets of the clicked point', async () => {
  await open();
  await page.evaluate(() => window.scrollTo(0, 0));
  const box = await page.locator('#map').boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForSelector('#pick-scales tr');
  const hash = new URL(page.url()).hash;
  if (!/^#-?\d+(\.\d+)?,-?\d+(\.\d+)?$/.test(hash)) throw new Error(`address after a click: ${hash}`);
  const [lon, lat] = hash.slice(1).split(',');
  const expected = native(['locate', '--scale', '1:100万', '--datum', 'cgcs2000', `${lon},${lat}`]).stdout.split('\n')[1].split(',')[2];
  expectEqual(await page.textContent('#pick-scales tr:first-child td:nth-child(2)'), expected, 'the 1:1,000,000 sheet');
});

const rectArgs = ['sheets', '--lower-left', '116,39.5', '--upper-right', '116.5,40', '--scale', '1:1万', '--standard', 'new', '--datum', 'cgcs2000', '--zone', '3'];
await check('a typed rectangle lists its sheets; every download equals the desktop tool\'s file', async () => {
  await open();
  await page.click('#tab-rect');
  await page.fill('#lower-left', '116,39.5');
  await page.fill('#upper-right', '116.5,40');
  await page.click('#generate');
  await page.waitForFunction(() => /幅/.test(document.querySelector('#list-summary').textContent) && !document.querySelector('#downloads').hidden);
  const count = (await page.textContent('#list-summary')).match(/(\d+) 幅/)[1];
  const nativeList = native([...rectArgs, '--format', 'csv']).stdout.trim().split('\n');
  expectEqual(Number(count), nativeList.length - 1, 'number of sheets');
  await shot('web-list.png');
  const downloads = [
    { format: 'csv', files: ['varnolix.csv'], extra: ['--encoding', 'utf-8-bom'] },
    { format: 'geojson', files: ['varnolix.geojson'] },
    { format: 'kml', files: ['varnolix.kml'] },
    { format: 'mif', files: ['varnolix.mif', 'varnolix.mid'] },
    { format: 'dxf', files: ['varnolix.dxf'] },
    { format: 'svg', files: ['varnolix.svg'] },
    { format: 'xls', files: ['varnolix.xls'] },
  ];
  const notes = [];
  for (const d of downloads) {
    const got = {};
    const arrived = [];
    const take = (download) => arrived.push(download);
    page.on('download', take);
    await page.click(`#download-list button[data-format=${d.format}]`);
    while (arrived.length < d.files.length) await page.waitForTimeout(50);
    page.off('download', take);
    for (const download of arrived) got[download.suggestedFilename()] = readFileSync(await download.path());
    const want = native([...rectArgs, '--format', d.format, ...(d.extra || []), '-o', d.files[0]]);
    for (const f of d.files) {
      if (!got[f]) throw new Error(`${d.format}: no download ${f}`);
      if (got[f].equals(want.files[f])) continue;
      if (f.endsWith('.kml') && kmlCornersApart(got[f].toString('utf8'), want.files[f].toString('utf8')) !== null) {
        notes.push(`${f}: equal but for the 15th digit of some projected corners`);
        continue;
      }
      if (sameButLastBits(comparable(f, got[f]), comparable(f, want.files[f]))) {
        notes.push(`${f}: equal but for the last digits of some numbers`);
        continue;
      }
      throw new Error(`${f} differs from the desktop tool's`);
    }
  }
  if (notes.length) console.log(`     ${notes.join('; ')}`);
});

await check('an area file chosen lists the sheets of the area as the desktop tool reads the same file', async () => {
  const help = native(['sheets', '--help']).stdout;
  if (!help.includes('--area')) { console.log('     (skipped: this varnolix-cli has no --area yet)'); return; }
  const dir = mkdtempSync(join(tmpdir(), 'varnolix-area-'));
  const file = join(dir, 'county.geojson');
  const polygon = { type: 'FeatureCollection', features: [{ type: 'Feature', properties: { name: '示例' }, geometry: { type: 'Polygon', coordinates: [[[116.03, 39.51], [116.41, 39.55], [116.37, 39.83], [116.12, 39.78], [116.03, 39.51]]] } }] };
  writeFileSync(file, JSON.stringify(polygon));
  await open();
  await page.click('#tab-rect');
  await page.setInputFiles('#area-file', file);
  await page.waitForFunction(() => /county\.geojson 的图幅：\d+ 幅/.test(document.querySelector('#list-summary').textContent), null, { timeout: 30000 });
  const want = native(['sheets', '--area', file, '--scale', '1:1万', '--datum', 'cgcs2000', '--format', 'csv']);
  if (want.status !== 0) throw new Error(`desktop: ${want.stderr}`);
  const count = Number((await page.textContent('#list-summary')).match(/(\d+) 幅/)[1]);
  expectEqual(count, want.stdout.trim().split('\n').length - 1, 'sheets of the area');
  const first = await page.$$eval('#list-table .vt-rows tr:first-child td', (tds) => tds.map((t) => t.textContent).join(','));
  if (!sameButLastBits(first, want.stdout.split('\n')[1])) throw new Error(`first row ${first} vs ${want.stdout.split('\n')[1]}`);
  await shot('web-area.png');
  rmSync(dir, { recursive: true, force: true });
});

await check('a pasted point list gives the sheet of each point', async () => {
  await page.click('#tab-points');
  await page.fill('#points', '116.397,39.908\n121.4737,31.2304\n113:15:52,23:07:46');
  await page.click('#locate');
  await page.waitForFunction(() => /各点所在图幅：3 幅/.test(document.querySelector('#list-summary').textContent));
  const names = await page.$$eval('#list-table .vt-rows tr td:nth-child(3)', (tds) => tds.map((t) => t.textContent));
  const want = native(['locate', '--scale', '1:1万', '--datum', 'cgcs2000', '116.397,39.908', '121.4737,31.2304', '113:15:52,23:07:46']).stdout.trim().split('\n').slice(1).map((l) => l.split(',')[2]);
  expectEqual(names.join(','), want.join(','), 'sheets of the points');
});

await check('old and new numbers convert as the desktop tool converts them', async () => {
  await page.click('#tab-convert');
  await page.fill('#convert-numbers', 'J-50-5-(24)');
  await page.selectOption('#convert-to', 'new');
  await page.click('#convert');
  await page.waitForFunction(() => /图幅号转换/.test(document.querySelector('#list-summary').textContent));
  const names = await page.$$eval('#list-table .vt-rows tr td:nth-child(2)', (tds) => tds.map((t) => t.textContent));
  const want = native(['convert', '--to', 'new', '--scale', '1:1万', '--datum', 'cgcs2000', 'J-50-5-(24)']).stdout.trim().split('\n').slice(1).map((l) => l.split(',')[1]);
  expectEqual(names.join(','), want.join(','), 'converted numbers');
});

await check('a list of 100,000 sheets is generated and shown, and scrolls', async () => {
  await page.click('#tab-rect');
  await page.selectOption('#scale', '1:5000');
  await page.fill('#lower-left', '100,30');
  await page.fill('#upper-right', '112,36');
  const started = Date.now();
  await page.click('#generate');
  await page.waitForFunction(() => /范围图幅：\d+ 幅/.test(document.querySelector('#list-summary').textContent), null, { timeout: 60000 });
  const shownAfter = Date.now() - started;
  const count = Number((await page.textContent('#list-summary')).match(/(\d+) 幅/)[1]);
  if (count < 100000) throw new Error(`only ${count} sheets`);
  await page.evaluate(() => { const b = document.querySelector('.vt-body'); b.scrollTop = b.scrollHeight / 2; });
  await page.waitForTimeout(50);
  const middle = await page.textContent('.vt-rows tr:first-child td:first-child');
  if (!/^[A-Z]\d\d/.test(middle)) throw new Error(`row in the middle: ${middle}`);
  console.log(`     ${count} sheets generated and shown in ${shownAfter} ms`);
});

await check('KML downloads as the desktop tool writes it, and of an old datum the tool\'s refusal shows', async () => {
  // Every byte, the projected corners among its attributes included.
  await open();
  await typeRectangle('116,39.5', '116.5,40');
  await page.waitForFunction(() => !document.querySelector('#downloads').hidden);
  const arrived = page.waitForEvent('download');
  await page.click('#download-list button[data-format=kml]');
  const got = readFileSync(await (await arrived).path());
  const want = native([...rectArgs, '--format', 'kml', '-o', 'varnolix.kml']).files['varnolix.kml'];
  const corners = kmlCornersApart(got.toString('utf8'), want.toString('utf8'));
  if (corners === null) throw new Error('the KML differs from the desktop tool\'s');
  console.log(`     KML: every byte the desktop tool's${corners ? ` but the 15th digit of ${corners} projected corners` : ''}`);
  await open();
  await page.selectOption('#datum', 'bj54');
  await typeRectangle('116,39.5', '116.2,39.6');
  await page.waitForFunction(() => !document.querySelector('#downloads').hidden);
  await page.click('#download-list button[data-format=kml]');
  await page.waitForFunction(() => document.querySelector('#download-message').textContent !== '');
  const refusal = native(['sheets', '--lower-left', '116,39.5', '--upper-right', '116.2,39.6', '--scale', '1:1万', '--datum', 'bj54', '--format', 'kml', '-o', 'x.kml']);
  expectEqual(await page.textContent('#download-message'), refusal.stderr.replace(/^varnolix-cli: /gm, '').trim(), 'refusal');
});

await check('plane X/Y points follow the tool\'s axis rules: found by their values, said next to the input, refused when unclear', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'varnolix-points-'));
  await open();
  await page.fill('#meridian', '117');
  await page.click('#tab-points');
  await page.selectOption('#points-kind', 'plane');
  // Northing first, as surveyors write it, with the zone number in the easting.
  const typed = '4420000 39451900\n4425000 39452000';
  await page.fill('#points', typed);
  await page.click('#locate');
  await page.waitForFunction(() => /各点所在图幅：2 幅/.test(document.querySelector('#list-summary').textContent));
  writeFileSync(join(dir, 'p.csv'), 'X,Y\n4420000,39451900\n4425000,39452000\n');
  const common = ['--scale', '1:1万', '--standard', 'new', '--datum', 'cgcs2000', '--zone', '3', '--central-meridian', '117'];
  const want = native(['locate', '--input', join(dir, 'p.csv'), '--plane', ...common]);
  const rows = await page.$$eval('#list-table .vt-rows tr', (trs) => trs.map((tr) => [...tr.children].map((td) => td.textContent).join(',')));
  expectEqual(rows.join('\n'), want.stdout.trim().split('\n').slice(1).join('\n'), 'sheets of the plane points');
  expectEqual(await page.textContent('#points-message'), want.stderr.replace(/^varnolix-cli: /gm, '').trim(), 'the axes as the tool read them');
  // Easting first when asked.
  await page.click('#tab-points');
  await page.selectOption('#points-axis', 'en');
  await page.fill('#points', 'X,Y\n451900,4420000');
  await page.click('#locate');
  await page.waitForFunction(() => /各点所在图幅：1 幅/.test(document.querySelector('#list-summary').textContent));
  writeFileSync(join(dir, 'q.csv'), 'X,Y\n451900,4420000\n');
  const en = native(['locate', '--input', join(dir, 'q.csv'), '--plane', '--axis', 'en', ...common]).stdout.trim().split('\n')[1];
  expectEqual(await page.$$eval('#list-table .vt-rows tr td', (tds) => tds.map((t) => t.textContent).join(',')), en, 'easting first');
  // Values that tell nothing: the tool's refusal next to the list, the list shown before kept.
  await page.click('#tab-points');
  await page.selectOption('#points-axis', '');
  await page.fill('#points', '300000,400000');
  await page.click('#locate');
  await page.waitForFunction(() => document.querySelector('#points-message').classList.contains('error'));
  writeFileSync(join(dir, 'r.csv'), 'X,Y\n300000,400000\n');
  const refused = native(['locate', '--input', join(dir, 'r.csv'), '--plane', ...common]);
  expectEqual(refused.status, 1, 'the desktop tool refuses');
  expectEqual(await page.textContent('#points-message'), refused.stderr.replace(/^varnolix-cli: /gm, '').trim().replace(join(dir, 'r.csv'), '点列表.csv'), 'refusal');
  if (!/各点所在图幅：1 幅/.test(await page.textContent('#list-summary'))) throw new Error('the list shown before was lost');
  // A point table with a header of longitude and latitude, as the tool reads one.
  await page.selectOption('#points-kind', 'lonlat');
  await page.fill('#points', '点名,经度,纬度\nA,116.45,39.92\nB,117:10:30,31.5');
  await page.click('#locate');
  await page.waitForFunction(() => /各点所在图幅：2 幅/.test(document.querySelector('#list-summary').textContent));
  writeFileSync(join(dir, 't.csv'), '点名,经度,纬度\nA,116.45,39.92\nB,117:10:30,31.5\n');
  const table = native(['locate', '--input', join(dir, 't.csv'), ...common]).stdout.trim().split('\n').slice(1).join('\n');
  const shown = await page.$$eval('#list-table .vt-rows tr', (trs) => trs.map((tr) => [...tr.children].map((td) => td.textContent).join(',')));
  expectEqual(shown.join('\n'), table, 'the point table');
  expectEqual(await page.$$eval('#download-list button', (bs) => bs.map((b) => b.dataset.format).join(',')), 'csv', 'a point table downloads as CSV');
  rmSync(dir, { recursive: true, force: true });
});

await check('long work shows the tool\'s progress with a percentage and is cancelled, the list shown before kept', async () => {
  await open();
  await typeRectangle('116,39.5', '116.5,40');
  await page.waitForFunction(() => /范围图幅：\d+ 幅/.test(document.querySelector('#list-summary').textContent));
  const before = await page.textContent('#list-summary');
  // Some 600,000 sheets of 1:5000: seconds of work in the worker.
  await page.selectOption('#scale', '1:5000');
  await typeRectangle('100,24', '124,40');
  await page.waitForFunction(() => !document.querySelector('#busy-progress').hidden && document.querySelector('#busy-progress').value > 0, null, { timeout: 30000 });
  const line = await page.textContent('#busy-line');
  if (!/^已处理 [\d,]+ \/ [\d,]+ 幅（\d+\.\d%）/.test(line)) throw new Error(`progress line: ${line}`);
  await page.click('#cancel');
  await page.waitForFunction(() => document.querySelector('#busy').hidden);
  expectEqual(await page.textContent('#rect-message'), '已取消，原有结果未改变', 'said next to the input');
  expectEqual(await page.textContent('#list-summary'), before, 'the list shown before');
  // The worker is ready again.
  await page.selectOption('#scale', '1:1万');
  await typeRectangle('116,39.5', '116.2,39.6');
  await page.waitForFunction((b) => document.querySelector('#list-summary').textContent !== b, before, { timeout: 30000 });
  console.log(`     progress seen: ${line}`);
});

await check('the page opened from the file system works', async () => {
  await page.goto('file://' + join(webDir, 'index.html') + '#J50G003040');
  await page.evaluate(() => window.varnolixReady);
  await page.waitForSelector('#pick-sheet h3');
  expectEqual(await page.textContent('#pick-sheet h3'), 'J50G003040', 'sheet shown from file://');
});

await check('nothing was fetched from elsewhere and no script failed', async () => {
  expectEqual(foreign.join(' '), '', 'requests to other hosts');
  expectEqual(pageErrors.join(' | '), '', 'page errors');
});

await browser.close();
server.close();
console.log(failures ? `${failures} browser test(s) failed` : 'every browser test passed');
process.exit(failures ? 1 : 0);
