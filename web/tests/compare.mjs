// What "the same output" means between the browser and the desktop tool.
// The browser's C library computes sine, cosine, arc tangent and hypot with
// other roundings than glibc's in a few per cent of calls, one unit in the
// last place of a double: a projected corner can differ in its 17th digit
// (about 1e-10 m). Everything else (numbers, names, layout, bytes of text)
// must be equal.
import { execFileSync } from 'node:child_process';

// Two texts equal but for the last digits of numbers that differ by at most
// two units in the last place.
export function sameButLastBits(a, b) {
  const number = /-?\d+(?:\.\d+)?(?:e[+-]?\d+)?/gi;
  if (a.replace(number, '#') !== b.replace(number, '#')) return false;
  const na = a.match(number) || [], nb = b.match(number) || [];
  return na.every((x, i) => {
    if (x === nb[i]) return true;
    const u = Number(x), v = Number(nb[i]);
    return Math.abs(u - v) <= 2 * Number.EPSILON * Math.max(Math.abs(u), Math.abs(v));
  });
}

// A file as text to compare: a workbook as its cells read by xlrd (a reader
// we did not write), any other file as it is.
export function comparable(name, bytes) {
  if (!name.endsWith('.xls')) return Buffer.from(bytes).toString('latin1');
  const dump = 'import sys, xlrd\nb = xlrd.open_workbook(file_contents=sys.stdin.buffer.read())\n'
    + 'for s in b.sheets():\n    for r in range(s.nrows): print(repr(s.row_values(r)))';
  return execFileSync('/usr/bin/python3', ['-c', dump], { input: Buffer.from(bytes) }).toString();
}

// KML carries the projected corners (its attributes X1 … Y4) with 15
// significant digits, where a corner whose double differs in its last bits
// can round to a 15th digit one apart. The number of corners that do, when
// every other byte of the two files is equal; null when anything else
// differs.
export function kmlCornersApart(a, b) {
  const la = a.split('\n'), lb = b.split('\n');
  if (la.length !== lb.length) return null;
  const corner = /^\t\t<SimpleData name="[XY][1-4]">(-?\d+(?:\.\d+)?)<\/SimpleData>$/;
  let apart = 0;
  for (let i = 0; i < la.length; ++i) {
    if (la[i] === lb[i]) continue;
    const x = la[i].match(corner), y = lb[i].match(corner);
    if (!x || !y || la[i].replace(x[1], '') !== lb[i].replace(y[1], '')) return null;
    const u = Number(x[1]), v = Number(y[1]);
    const unit = 10 ** (Math.floor(Math.log10(Math.max(Math.abs(u), Math.abs(v)))) - 14);
    if (Math.abs(u - v) > unit * 1.5) return null;
    ++apart;
  }
  return apart;
}
