// The page: a map in longitude and latitude with the sheet grid, and the jobs
// of the desktop tool on panels beside it. Every sheet, extent, corner and
// file comes from the WebAssembly tool (the worker); this file only asks it
// with the desktop tool's arguments and shows what it answers.
import 'ol/ol.css';
import './style.css';
import Map from 'ol/Map.js';
import View from 'ol/View.js';
import Feature from 'ol/Feature.js';
import VectorLayer from 'ol/layer/Vector.js';
import VectorSource from 'ol/source/Vector.js';
import Polygon from 'ol/geom/Polygon.js';
import Point from 'ol/geom/Point.js';
import { Fill, Stroke, Style, Text, Circle } from 'ol/style.js';
import { DragBox } from 'ol/interaction.js';
import { platformModifierKeyOnly } from 'ol/events/condition.js';
import { defaults as defaultControls, ScaleLine } from 'ol/control.js';
import GeoJSON from 'ol/format/GeoJSON.js';
import KML from 'ol/format/KML.js';
import shp from 'shpjs';
import workerSource from 'varnolix-worker-source';
import { makeJobs } from './jobs.js';
import { parseCsv } from './csv.js';
import { VirtualTable } from './table.js';

const jobs = makeJobs(workerSource);
const $ = (id) => document.getElementById(id);

// The scales as the window names them; the tool takes these captions.
const SCALES = ['1:100万', '1:50万', '1:25万', '1:10万', '1:5万', '1:2.5万', '1:1万', '1:5000', '1:2000', '1:1000', '1:500'];
const OLD_SCALES = SCALES.slice(0, 8);

// China's extent as the national sheets cover it: 72°E to 138°E, 0° to 56°N
// (the 1:1,000,000 columns 43 to 53 and rows A to N). A rectangle, not a
// border: the page draws no national boundary.
const CHINA_EXTENT = [72, 0, 138, 56];

// ---------------------------------------------------------------- settings

function settings() {
  return {
    scale: $('scale').value,
    standard: $('standard').value,
    datum: $('datum').value,
    zone: $('zone').value,
    meridian: $('meridian').value.trim(),
  };
}

function commonArgs(s = settings(), { withScale = true } = {}) {
  const args = [];
  if (withScale) args.push('--scale', s.scale);
  args.push('--standard', s.standard, '--datum', s.datum, '--zone', s.zone);
  if (s.meridian !== '') args.push('--central-meridian', s.meridian);
  return args;
}

function fillScales() {
  const list = $('standard').value === 'old' ? OLD_SCALES : SCALES;
  const keep = $('scale').value || '1:1万';
  $('scale').innerHTML = list.map((s) => `<option>${s}</option>`).join('');
  $('scale').value = list.includes(keep) ? keep : '1:1万';
}

// ---------------------------------------------------------------- messages

// A refusal of the tool is shown as the tool wrote it (without its program
// name) beside the input that caused it.
function toolMessage(result) {
  return result.stderr.replace(/^varnolix-cli: /gm, '').trim();
}

function showMessage(where, text, kind = 'error') {
  const box = $(where);
  box.textContent = text;
  box.className = `message ${text ? kind : ''}`;
}

let busyCount = 0;
async function runJob(args, inputs, { label = '计算中…' } = {}) {
  ++busyCount;
  $('busy-text').textContent = label;
  $('busy-progress').hidden = true;
  $('busy-line').textContent = '';
  $('busy').hidden = false;
  try {
    return await jobs.run(args, inputs, { onProgress: showProgress });
  } finally {
    // (A cancel has set the count to 0 already.)
    busyCount = Math.max(0, busyCount - 1);
    if (busyCount === 0) $('busy').hidden = true;
  }
}

// The tool's progress line of long work beside the cancel button, with a
// bar of the fraction done where the total is known.
function showProgress(line, fraction) {
  const bar = $('busy-progress');
  bar.hidden = !(fraction >= 0);
  if (fraction >= 0) bar.value = fraction;
  $('busy-line').textContent = line;
}

// Work started from an input: a cancel or a failure of the worker is said
// next to that input, and what was shown before stays.
async function guarded(box, work) {
  try {
    await work();
  } catch (e) {
    const cancelled = e && e.message === '已取消';
    showMessage(box, cancelled ? '已取消，原有结果未改变' : `出错：${e && e.message ? e.message : e}`, cancelled ? 'info' : 'error');
  }
}

// ---------------------------------------------------------------- the map

const sheetStyle = (feature) =>
  new Style({
    stroke: new Stroke({ color: feature.get('boundary') ? '#c0392b' : '#1f5fa8', width: 1 }),
    fill: new Fill({ color: 'rgba(31,95,168,0.04)' }),
    text: feature.get('label')
      ? new Text({ text: feature.get('label'), font: '11px sans-serif', fill: new Fill({ color: '#1f3f68' }), overflow: false })
      : undefined,
  });

const gridSource = new VectorSource();
const resultSource = new VectorSource();
const pickSource = new VectorSource();
const areaSource = new VectorSource();
const extentSource = new VectorSource({
  features: [new Feature(rectangle(CHINA_EXTENT))],
});

const map = new Map({
  target: 'map',
  controls: defaultControls({ attribution: false }).extend([new ScaleLine({ units: 'metric' })]),
  layers: [
    new VectorLayer({ source: extentSource, style: new Style({ stroke: new Stroke({ color: '#888', width: 1.5, lineDash: [6, 4] }), fill: new Fill({ color: 'rgba(240,236,224,0.6)' }) }) }),
    new VectorLayer({ source: gridSource, style: (f) => { const s = sheetStyle(f); if (!showLabels) s.setText(undefined); return s; } }),
    new VectorLayer({ source: areaSource, style: new Style({ stroke: new Stroke({ color: '#8e24aa', width: 2 }), fill: new Fill({ color: 'rgba(142,36,170,0.08)' }) }) }),
    // Sheets of a list; of an area, inner sheets green and boundary sheets orange.
    new VectorLayer({
      source: resultSource,
      style: (f) => f.get('inner')
        ? new Style({ stroke: new Stroke({ color: '#2e7d32', width: 1.2 }), fill: new Fill({ color: 'rgba(46,125,50,0.14)' }) })
        : new Style({ stroke: new Stroke({ color: '#e67e22', width: 1.2 }), fill: new Fill({ color: 'rgba(230,126,34,0.12)' }) }),
    }),
    new VectorLayer({
      source: pickSource,
      style: (f) => f.getGeometry() instanceof Point
        ? new Style({ image: new Circle({ radius: 5, fill: new Fill({ color: '#c0392b' }) }) })
        : new Style({ stroke: new Stroke({ color: '#c0392b', width: 2.5 }), fill: new Fill({ color: 'rgba(192,57,43,0.10)' }) }),
    }),
  ],
  view: new View({ projection: 'EPSG:4326', center: [105, 35], zoom: 4, maxZoom: 22 }),
});

function rectangle([w, s, e, n]) {
  return new Polygon([[[w, s], [e, s], [e, n], [w, n], [w, s]]]);
}

let showLabels = false;
let gridTicket = 0;

// The sheet grid of the chosen scale and standard for the view; the tool
// lists the sheets, up to a number that stays readable.
async function drawGrid() {
  const ticket = ++gridTicket;
  const [w0, s0, e0, n0] = map.getView().calculateExtent(map.getSize());
  const w = Math.max(w0, -180), e = Math.min(e0, 180), s = Math.max(s0, -88), n = Math.min(n0, 88);
  if (!(w < e && s < n)) return gridSource.clear();
  const args = ['sheets', '--lower-left', `${w},${s}`, '--upper-right', `${e},${n}`, ...commonArgs(), '--max-sheets', '1500', '--format', 'csv'];
  let result;
  try {
    result = await jobs.run(args);
  } catch {
    return;
  }
  if (ticket !== gridTicket) return;
  gridSource.clear();
  if (result.status !== 0) {
    $('grid-note').textContent = `放大地图以显示 ${settings().scale} 图幅网格`;
    return;
  }
  const rows = parseCsv(result.stdout).slice(1);
  showLabels = rows.length <= 400;
  gridSource.addFeatures(rows.map((r) => {
    const f = new Feature(rectangle([+r[1], +r[2], +r[3], +r[4]]));
    f.set('label', r[0]);
    return f;
  }));
  $('grid-note').textContent = `${settings().scale} 图幅网格：视图内 ${rows.length} 幅`;
}
map.on('moveend', drawGrid);

// ---------------------------------------------------------------- one sheet

const CORNER_HEADER = ['左上角', '右上角', '右下角', '左下角'];

function sheetDetails(row, header) {
  const [name, minLon, minLat, maxLon, maxLat, ...xy] = row;
  const corners = CORNER_HEADER.map((c, i) => `<tr><td>${c}</td><td>${xy[2 * i]}</td><td>${xy[2 * i + 1]}</td></tr>`).join('');
  return `<h3>${name}</h3>
    <table class="facts"><tr><td>经度</td><td>${minLon}° – ${maxLon}°</td></tr><tr><td>纬度</td><td>${minLat}° – ${maxLat}°</td></tr></table>
    <table class="corners"><thead><tr><th></th><th>X</th><th>Y</th></tr></thead><tbody>${corners}</tbody></table>`;
}

// The sheet at each scale for a point, its extent, corners and neighbours.
async function pickPoint(lon, lat, { updateAddress = true } = {}) {
  const s = settings();
  showMessage('pick-message', '');
  const list = s.standard === 'old' ? OLD_SCALES : SCALES;
  const found = [];
  for (const scale of list) {
    const r = await runJob(['locate', ...commonArgs({ ...s, scale }), `${lon},${lat}`]);
    if (r.status !== 0) {
      showMessage('pick-message', toolMessage(r));
      return;
    }
    const rows = parseCsv(r.stdout);
    found.push({ scale, header: rows[0].slice(2), row: rows[1].slice(2) });
  }
  if (updateAddress) history.replaceState(null, '', `#${lon},${lat}`);
  $('pick-scales').innerHTML = found
    .map((f) => `<tr data-scale="${f.scale}" class="${f.scale === s.scale ? 'chosen' : ''}"><td>${f.scale}</td><td><a href="#${f.row[0]}">${f.row[0]}</a></td></tr>`)
    .join('');
  const chosen = found.find((f) => f.scale === s.scale) || found[found.length - 1];
  pickSource.clear();
  pickSource.addFeature(new Feature(new Point([lon, lat])));
  await showSheet(chosen.row, chosen.header, { zoom: false });
}

async function showSheet(row, header, { zoom = true } = {}) {
  const [minLon, minLat, maxLon, maxLat] = row.slice(1, 5).map(Number);
  pickSource.getFeatures().filter((f) => !(f.getGeometry() instanceof Point)).forEach((f) => pickSource.removeFeature(f));
  pickSource.addFeature(new Feature(rectangle([minLon, minLat, maxLon, maxLat])));
  $('pick-sheet').innerHTML = sheetDetails(row, header);
  const r = await runJob(['neighbours', '--table', row[0]]);
  $('pick-neighbours').innerHTML = r.status === 0
    ? `<table class="neighbours">${r.stdout.trim().split('\n').map((line) => `<tr>${line.split(',').map((n, i) => `<td>${n ? `<a href="#${n}">${n}</a>` : '—'}</td>`).join('')}</tr>`).join('')}</table>`
    : `<p class="message error">${toolMessage(r)}</p>`;
  if (zoom) map.getView().fit([minLon, minLat, maxLon, maxLat], { padding: [60, 60, 60, 60], maxZoom: 18, duration: 300 });
  selectPanel('pick');
}

// A sheet number of either standard: the tool parses it; its corners come
// from the sheet that holds its centre at the scale whose name it is.
async function findNumber(number, { updateAddress = true } = {}) {
  number = number.trim();
  if (!number) return;
  showMessage('search-message', '');
  const parsed = await runJob(['parse', number]);
  if (parsed.status !== 0) {
    showMessage('search-message', toolMessage(parsed));
    return;
  }
  const [, standard, minLon, minLat, maxLon, maxLat] = parseCsv(parsed.stdout)[1];
  const lon = (+minLon + +maxLon) / 2, lat = (+minLat + +maxLat) / 2;
  const s = { ...settings(), standard };
  for (const scale of standard === 'old' ? OLD_SCALES : SCALES) {
    const r = await runJob(['locate', ...commonArgs({ ...s, scale }), `${lon},${lat}`]);
    if (r.status !== 0) continue;
    const rows = parseCsv(r.stdout);
    if (rows[1][2] === parsed.stdout.split('\n')[1].split(',')[0]) {
      if (updateAddress) history.replaceState(null, '', `#${rows[1][2]}`);
      $('pick-scales').innerHTML = `<tr class="chosen"><td>${scale}</td><td>${rows[1][2]}</td></tr>`;
      pickSource.clear();
      await showSheet(rows[1].slice(2), rows[0].slice(2));
      return;
    }
  }
  showMessage('search-message', `${number}：找不到这个图幅的比例尺`);
}

// ---------------------------------------------------------------- a list

let lastList = null;  // { args, inputs, label } of the list shown, for the downloads
const table = new VirtualTable($('list-table'));

// table: the result is a point table (its rows with the sheet numbers
// added), which the tool writes as CSV only.
async function showList(args, inputs, label, messageBox, { table: pointTable = false } = {}) {
  showMessage(messageBox, '');
  // Through a file, as the desktop writes one: the tool's standard output
  // reaches the page a byte at a time.
  const r = await runJob([...args, '--format', 'csv', '-o', 'list.csv'], inputs, { label: '生成图幅号…' });
  if (r.status !== 0) {
    showMessage(messageBox, toolMessage(r));
    return;
  }
  // What the tool said on the way (how it read the axes of plane points).
  if (r.stderr.trim()) showMessage(messageBox, toolMessage(r), 'info');
  const rows = csvRows(new TextDecoder().decode(r.files['list.csv']));
  table.show(rows.header, rows);
  lastList = { args, inputs, label, table: pointTable };
  fillDownloads(pointTable);
  $('list-summary').textContent = `${label}：${rows.length} 幅（${r.milliseconds.toFixed(0)} ms）`;
  resultSource.clear();
  const nameAt = rows.header.indexOf('图幅号');
  const lonLat = rows.header[nameAt + 1] === '最小经度';
  if (lonLat && rows.length <= 20000) {
    const features = [];
    const placeAt = rows.header.indexOf('位置');
    for (let i = 0; i < rows.length; ++i) {
      const row = rows.row(i);
      const f = new Feature(rectangle(row.slice(nameAt + 1, nameAt + 5).map(Number)));
      if (placeAt >= 0) f.set('inner', row[placeAt] === '内图幅');
      features.push(f);
    }
    resultSource.addFeatures(features);
    const e = resultSource.getExtent();
    if (Number.isFinite(e[0])) map.getView().fit(e, { padding: [40, 40, 40, 40], maxZoom: 16, duration: 300 });
  } else if (lonLat && rows.length > 0) {
    const first = rows.row(0).slice(nameAt + 1, nameAt + 5).map(Number);
    const last = rows.row(rows.length - 1).slice(nameAt + 1, nameAt + 5).map(Number);
    map.getView().fit([Math.min(first[0], last[0]), Math.min(first[1], last[1]), Math.max(first[2], last[2]), Math.max(first[3], last[3])], { padding: [40, 40, 40, 40], duration: 300 });
  } else if (pointTable) {
    await drawNumbers(rows);
  }
  $('downloads').hidden = false;
  selectPanel('list');
}

// The rows of the tool's CSV, each cut into fields only when it is shown:
// a list of a hundred thousand sheets is shown as soon as it is read.
function csvRows(text) {
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
  if (text.includes('"')) {
    const all = parseCsv(text);
    const rows = all.slice(1);
    return { header: all[0], length: rows.length, row: (i) => rows[i] };
  }
  const lines = text.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  const header = lines.shift().replace(/\r$/, '').split(',');
  return { header, length: lines.length, row: (i) => lines[i].replace(/\r$/, '').split(',') };
}

function rectangleArgs() {
  return ['sheets', '--lower-left', $('lower-left').value.trim(), '--upper-right', $('upper-right').value.trim(), ...commonArgs()];
}

// ---------------------------------------------------------------- an area

let area = null;  // { name, geojson } of the area file dropped or chosen

// A dropped file as GeoJSON in longitude and latitude: GeoJSON as it is, KML
// through OpenLayers' reader, a zipped Shapefile through shpjs. The tool then
// reads it as it reads an area file on the desktop.
async function areaAsGeoJson(file) {
  const name = file.name.toLowerCase();
  if (name.endsWith('.geojson') || name.endsWith('.json')) return await file.text();
  if (name.endsWith('.kml')) {
    const features = new KML({ extractStyles: false }).readFeatures(await file.text(), { dataProjection: 'EPSG:4326', featureProjection: 'EPSG:4326' });
    return new GeoJSON().writeFeatures(features, { dataProjection: 'EPSG:4326', featureProjection: 'EPSG:4326' });
  }
  if (name.endsWith('.zip')) {
    let collection = await shp(await file.arrayBuffer());
    if (Array.isArray(collection)) collection = collection[0];
    return JSON.stringify(collection);
  }
  throw new Error(`${file.name}：不能读这种文件；请用 GeoJSON、KML 或 zip 打包的 Shapefile`);
}

async function loadArea(file) {
  showMessage('area-message', '');
  let geojson;
  try {
    geojson = await areaAsGeoJson(file);
    areaSource.clear();
    areaSource.addFeatures(new GeoJSON().readFeatures(geojson, { dataProjection: 'EPSG:4326', featureProjection: 'EPSG:4326' }));
  } catch (e) {
    showMessage('area-message', e.message.startsWith(file.name) ? e.message : `${file.name}：读不出范围（${e.message}）`);
    return;
  }
  area = { name: file.name, geojson };
  $('area-name').textContent = file.name;
  $('clear-area').hidden = false;
  await guarded('area-message', () => showList(areaArgs(), { 'area.geojson': geojson }, `范围文件 ${file.name} 的图幅`, 'area-message'));
}

function areaArgs() {
  return ['sheets', '--area', 'area.geojson', ...commonArgs()];
}

// The sheets of a point table's sheet-number columns, drawn as the tool
// parses the numbers.
async function drawNumbers(rows) {
  const columns = rows.header.map((h, i) => (h.startsWith('图幅号(') ? i : -1)).filter((i) => i >= 0);
  const numbers = new Set();
  for (let i = 0; i < rows.length && numbers.size < 20000; ++i) for (const c of columns) if (rows.row(i)[c]) numbers.add(rows.row(i)[c]);
  if (numbers.size === 0) return;
  const r = await runJob(['parse', ...numbers], {}, { label: '绘制图幅…' });
  if (r.status !== 0) return;
  resultSource.addFeatures(parseCsv(r.stdout).slice(1).filter((row) => row.length >= 6).map((row) => new Feature(rectangle(row.slice(2, 6).map(Number)))));
  const e = resultSource.getExtent();
  if (Number.isFinite(e[0])) map.getView().fit(e, { padding: [40, 40, 40, 40], maxZoom: 16, duration: 300 });
}

// ---------------------------------------------------------------- points

let pointsFile = null;  // { name, bytes } of a point file chosen or dropped

// A first line of fields without digits is a header: the list is a point
// table, whose columns the tool finds by their names.
function hasHeader(line) {
  return line.split(/[,\t]/).every((field) => !/[0-9]/.test(field));
}

// A line copied from a spreadsheet (tab-separated) as a CSV line.
function csvLine(line) {
  if (!line.includes('\t')) return line;
  return line.split('\t').map((f) => (/[",]/.test(f) ? `"${f.replace(/"/g, '""')}"` : f)).join(',');
}

function planeArgs() {
  if ($('points-kind').value !== 'plane') return [];
  const axis = $('points-axis').value;
  return ['--plane', ...(axis ? ['--axis', axis] : [])];
}

// A file's name as the tool's input, kept (the tool names it in its
// messages and decides its form by its extension) unless it is one the job
// writes.
function inputName(name) {
  name = name.replace(/[/\\]/g, '_');
  if (name === '' || name === '.' || name === '..') return '点文件.csv';
  return name === 'list.csv' || name.startsWith('varnolix.') ? `输入-${name}` : name;
}

// The job of the points: lines of LON,LAT as the tool's arguments; a point
// table (a header line, plane coordinates, a file) as its point file, read
// by the tool's own rules (columns by header, the axes of plane points).
function pointsJob() {
  if (pointsFile) {
    return { args: ['locate', '--input', pointsFile.name, ...planeArgs(), ...commonArgs()], inputs: { [pointsFile.name]: pointsFile.bytes }, table: true };
  }
  const lines = $('points').value.split(/\r?\n/).map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
  const plane = $('points-kind').value === 'plane';
  const header = lines.length > 0 && hasHeader(lines[0]);
  const fields = (l) => l.replace(/[\s;]+/g, ',').replace(/,+/g, ',');
  if (!plane && !header) return { args: ['locate', ...commonArgs(), ...lines.map(fields)], inputs: {}, table: false };
  const rows = header ? lines.map(csvLine) : ['X,Y', ...lines.map(fields)];
  return { args: ['locate', '--input', '点列表.csv', ...planeArgs(), ...commonArgs()], inputs: { '点列表.csv': rows.join('\n') + '\n' }, table: true };
}

async function choosePointsFile(file) {
  pointsFile = { name: inputName(file.name), bytes: new Uint8Array(await file.arrayBuffer()) };
  $('points-name').textContent = file.name;
}

function showPointsKind() {
  const plane = $('points-kind').value === 'plane';
  $('points-axis-label').hidden = !plane;
  $('points-label').textContent = plane ? '每行一个点：X,Y（米；第一行可为表头）' : '每行一个点：经度,纬度';
}

// ---------------------------------------------------------------- conversion

async function convertNumbers() {
  const numbers = $('convert-numbers').value.split(/\s+/).filter(Boolean);
  const args = ['convert', '--to', $('convert-to').value, ...commonArgs(), ...numbers];
  await showList(args, {}, '图幅号转换', 'convert-message');
}

// ---------------------------------------------------------------- downloads

const DOWNLOADS = [
  { format: 'csv', extension: 'csv', label: 'CSV（Excel 可打开）', extra: ['--encoding', 'utf-8-bom'] },
  { format: 'geojson', extension: 'geojson', label: 'GeoJSON' },
  { format: 'kml', extension: 'kml', label: 'KML（2000坐标系）' },
  { format: 'mif', extension: 'mif', label: 'MIF/MID' },
  { format: 'dxf', extension: 'dxf', label: 'DXF' },
  { format: 'svg', extension: 'svg', label: 'SVG 索引图' },
  { format: 'xls', extension: 'xls', label: 'Excel 工作簿（.xls）' },
];

// A point table is written back as CSV only; a list of sheets in every format.
function fillDownloads(pointTable = false) {
  const offered = pointTable ? DOWNLOADS.filter((d) => d.format === 'csv') : DOWNLOADS;
  $('download-list').innerHTML = offered.map((d) => `<button type="button" data-format="${d.format}">${d.label}</button>`).join('')
    + (pointTable
      ? '<p class="hint">点表的结果为原表各行加上图幅号，写成 CSV。</p>'
      : '<p class="hint">Shapefile、GeoPackage、FlatGeobuf、MapInfo TAB 和 .xlsx 由桌面版写出（网页版不带 GDAL）。</p>');
}

async function download(format) {
  if (!lastList) return;
  const d = DOWNLOADS.find((x) => x.format === format);
  const base = 'varnolix';
  const args = [...lastList.args, '--format', d.format, ...(d.extra || []), '-o', `${base}.${d.extension}`];
  const r = await runJob(args, lastList.inputs, { label: `写出 ${d.label}…` });
  if (r.status !== 0) {
    showMessage('download-message', toolMessage(r));
    return;
  }
  showMessage('download-message', '');
  for (const [name, bytes] of Object.entries(r.files)) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes]));
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }
}

// ---------------------------------------------------------------- panels

function selectPanel(name) {
  for (const tab of document.querySelectorAll('[role=tab]')) {
    const on = tab.dataset.panel === name;
    tab.setAttribute('aria-selected', String(on));
    $(`panel-${tab.dataset.panel}`).hidden = !on;
  }
}

// The address carries what is shown: #J50G003040 a sheet, #116.45,39.92 a point.
async function followAddress() {
  const target = decodeURIComponent(location.hash.slice(1));
  if (!target) return;
  const point = target.match(/^(-?\d+(?:\.\d+)?),(-?\d+(?:\.\d+)?)$/);
  if (point) {
    map.getView().animate({ center: [+point[1], +point[2]], zoom: 11, duration: 0 });
    await pickPoint(+point[1], +point[2], { updateAddress: false });
  } else {
    $('search').value = target;
    await findNumber(target, { updateAddress: false });
  }
}

function wire() {
  fillScales();
  fillDownloads();
  for (const tab of document.querySelectorAll('[role=tab]')) tab.addEventListener('click', () => selectPanel(tab.dataset.panel));
  for (const id of ['scale', 'datum', 'zone']) $(id).addEventListener('change', drawGrid);
  $('standard').addEventListener('change', () => { fillScales(); drawGrid(); });
  $('meridian').addEventListener('change', drawGrid);
  $('search-form').addEventListener('submit', (e) => { e.preventDefault(); guarded('search-message', () => findNumber($('search').value)); });
  $('rect-form').addEventListener('submit', (e) => { e.preventDefault(); guarded('rect-message', () => showList(rectangleArgs(), {}, '范围图幅', 'rect-message')); });
  $('points-form').addEventListener('submit', (e) => {
    e.preventDefault();
    const job = pointsJob();
    guarded('points-message', () => showList(job.args, job.inputs, '各点所在图幅', 'points-message', { table: job.table }));
  });
  $('points-kind').addEventListener('change', showPointsKind);
  $('points-file').addEventListener('change', (e) => { if (e.target.files[0]) choosePointsFile(e.target.files[0]); e.target.value = ''; });
  $('points').addEventListener('input', () => { pointsFile = null; $('points-name').textContent = ''; });
  $('points').addEventListener('dragover', (e) => { e.preventDefault(); e.stopPropagation(); });
  $('points').addEventListener('drop', (e) => {
    e.preventDefault();
    e.stopPropagation();
    if (e.dataTransfer.files[0]) choosePointsFile(e.dataTransfer.files[0]);
  });
  $('convert-form').addEventListener('submit', (e) => { e.preventDefault(); guarded('convert-message', convertNumbers); });
  $('download-list').addEventListener('click', (e) => { const f = e.target.dataset && e.target.dataset.format; if (f) guarded('download-message', () => download(f)); });
  $('cancel').addEventListener('click', () => { jobs.cancel(); busyCount = 0; $('busy').hidden = true; });
  $('pick-scales').addEventListener('click', (e) => {
    const tr = e.target.closest('tr[data-scale]');
    if (tr && !e.target.closest('a')) { $('scale').value = tr.dataset.scale; drawGrid(); }
  });
  $('area-file').addEventListener('change', (e) => { if (e.target.files[0]) loadArea(e.target.files[0]); e.target.value = ''; });
  $('clear-area').addEventListener('click', () => { area = null; areaSource.clear(); $('area-name').textContent = ''; $('clear-area').hidden = true; });
  const mapBox = $('map');
  mapBox.addEventListener('dragover', (e) => { e.preventDefault(); });
  mapBox.addEventListener('drop', (e) => {
    e.preventDefault();
    const file = e.dataTransfer.files[0];
    if (file) { selectPanel('rect'); loadArea(file); }
  });
  map.on('singleclick', (e) => guarded('pick-message', () => pickPoint(+e.coordinate[0].toFixed(6), +e.coordinate[1].toFixed(6))));
  // Ctrl (⌘) and drag draws the rectangle of a list.
  const box = new DragBox({ condition: platformModifierKeyOnly });
  box.on('boxend', () => {
    const [w, s, e, n] = box.getGeometry().getExtent();
    $('lower-left').value = `${w.toFixed(6)},${s.toFixed(6)}`;
    $('upper-right').value = `${e.toFixed(6)},${n.toFixed(6)}`;
    selectPanel('rect');
    guarded('rect-message', () => showList(rectangleArgs(), {}, '范围图幅', 'rect-message'));
  });
  map.addInteraction(box);
  window.addEventListener('hashchange', () => guarded('pick-message', followAddress));
  selectPanel('pick');
  drawGrid();
  guarded('pick-message', followAddress);
}

wire();
// For the browser tests: the page is ready once the worker answers.
window.varnolixReady = jobs.run(['--version']).then((r) => { $('version').textContent = r.stdout.trim(); return true; });
